#include "previewer/PageLayout.h"

#include "platform/PictureBox.h"
#include "platform/RuntimeError.h"

#include <cmath>
#include <limits>

namespace stampiro {

int PageLayout::GetLineCount(int rowLines) const
{
    if (rowLines <= 0 || m_data.rowCount() == 0)
        return 0;
    // The true smallest count of all detail boxes; a box that holds less
    // than one row still gets one, or the document would print no lines.
    double limit = std::numeric_limits<double>::infinity();
    bool examined = false;
    for (int i = 1; i <= m_tpl.count(); ++i) {
        const report::TemplateField& f = m_tpl.Fields[i];
        if (f.List != 1 || f.Visible != 1)
            continue;
        attempt([&] {
            ref::setFont(f.Font.Name, f.Font.Size);
            if (f.H == 0)
                plat::raise(plat::ErrDivisionByZero);
            const double usable = std::nearbyint(ref::pageHeight() / (kDesignHeight / f.H)
                                                 - ref::textHeight(QStringLiteral("\r\n")));
            const double rows = std::nearbyint(usable / (ref::textHeight(QString()) * rowLines));
            limit = qMin(limit, rows);
            examined = true;
        });
    }
    if (!examined)
        return 0;
    int result = int(qMax(1.0, limit));
    return qMin(result, m_data.rowCount());
}

int PageLayout::GetPageCount() const
{
    if (RowsPerPage <= 0)
        return 1;
    const int pages = (m_data.rowCount() + RowsPerPage - 1) / RowsPerPage;
    return qMax(1, pages);
}

void PageLayout::DrawReport(int page, PrinterObject& device)
{
    QList<PrintField> columns = GetDetailColumns(m_tpl);
    QString measure = QStringLiteral("%1 %2 %3 %4").arg(m_data.serial()).arg(m_data.rowCount());
    attempt([&] { measure = measure.arg(ref::pageWidth()).arg(ref::pageHeight()); });
    for (const PrintField& c : columns)
        measure += QStringLiteral("|%1 %2 %3 %4 %5").arg(c.Name).arg(c.W).arg(c.H).arg(c.Font.Name).arg(c.Font.Size);
    if (measure != m_measuredFor) {
        m_rowLines = 0;
        attempt([&] { m_rowLines = MeasureDetailRows(columns, m_data); });
        // Measuring leaves the cells of the last row behind.
        columns = GetDetailColumns(m_tpl);
        m_rowsPerPage = RowsPerPage;
        attempt([&] { m_rowsPerPage = GetLineCount(m_rowLines); });
        m_measuredFor = measure;
    }
    const int rowLines = m_rowLines;
    RowsPerPage = m_rowsPerPage;
    if (zoom == 100)
        PageCount = GetPageCount();

    const int count = m_tpl.count();
    for (int i = 1; i <= count; ++i) {
        const report::TemplateField& f = m_tpl.Fields[i];
        if (f.Kind == 0 && f.Visible == 1 && f.List == 0) {
            PrintField p = printFieldOf(f);
            p.Value = m_data.GetRecordValue(f.Name);
            if (f.Image != 0) {
                attempt([&] {
                    const QImage picture = plat::LoadPicture(p.Value);
                    if (picture.isNull())
                        return;
                    qint16 x = p.X, y = p.Y, w = p.W, h = p.H;
                    DrawPictureField(device, x, y, w, h, picture);
                });
            } else {
                if (f.Numbering == 1)
                    p.Value = QString::number(page + 1) + QStringLiteral(" di ") + QString::number(PageCount);
                attempt([&] { DrawTextField(p, device, FontType{}); });
            }
        }
        if (progress)
            progress(i, count);
    }

    // This page's slice of the rows, each row padded to the same lines.
    QList<QString> texts(columns.size());
    const int first = RowsPerPage * page;
    for (int row = first; row < m_data.rowCount() && row < first + RowsPerPage; ++row) {
        FillRow(columns, m_data, row);
        PadDetailRows(columns, rowLines);
        for (int c = 0; c < columns.size(); ++c)
            texts[c] += columns[c].Value;
    }
    FontType rowFont;
    attempt([&] { rowFont = GetRowFont(columns); });
    for (int c = 0; c < columns.size(); ++c) {
        columns[c].Value = texts[c];
        attempt([&] { DrawTextField(columns[c], device, rowFont); });
    }
}

} // namespace stampiro
