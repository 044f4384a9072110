/*
 * Splits a report into pages and draws one page at a time. DrawReport builds a key from the data,
 * the template and the reference sheet; when it differs from the last one, the fields are fitted,
 * the rows measured and the rows per page settled again. It then draws the single fields, followed
 * by the page's slice of rows as one block of text per column. The helpers read the cached results
 * through placed(), m_places and m_lines, so DrawReport must refresh these before it uses them.
 */
#include "previewer/PageLayout.h"

#include "platform/controls/PictureBox.h"
#include "platform/core/RuntimeError.h"

#include <cmath>
#include <limits>

namespace stampiro {

QList<PageLayout::BoxRoom> PageLayout::detailRoom() const
{
    QList<BoxRoom> room;
    const report::Template& tpl = placed();
    for (int i = 1; i <= tpl.count(); ++i) {
        const report::TemplateField& f = tpl.Fields[i];
        if (f.List != 1 || f.Visible != 1)
            continue;
        attempt([&] {
            ref::setFont(f.Font.Name, f.Font.Size);
            // The raise comes before the append, so a box of zero height adds no entry and has no
            // say in the smallest count.
            if (f.H == 0)
                plat::raise(plat::ErrDivisionByZero);
            // The box's share of the page is pageHeight * H / kDesignHeight, less the height of a
            // line break in the template's own font. It must be taken before setFontSize below
            // changes the font being measured.
            const double usable = std::nearbyint(ref::pageHeight() / (kDesignHeight / f.H)
                                                 - ref::textHeight(QStringLiteral("\r\n")));
            // A row's lines at the size the column's values print at.
            if (i < m_places.size() && m_places[i].Size != 0)
                ref::setFontSize(m_places[i].Size);
            room.append({usable, ref::textHeight(QString())});
        });
    }
    return room;
}

int PageLayout::GetLineCount(int rowLines) const
{
    if (rowLines <= 0 || m_data.rowCount() == 0)
        return 0;
    // The true smallest count of all detail boxes; a box that holds less
    // than one row still gets one, or the document would print no lines.
    const QList<BoxRoom> room = detailRoom();
    if (room.isEmpty())
        return 0;
    double limit = std::numeric_limits<double>::infinity();
    for (const BoxRoom& box : room)
        limit = qMin(limit, std::nearbyint(box.usable / (box.line * rowLines)));
    int result = int(qMax(1.0, limit));
    return qMin(result, m_data.rowCount());
}

int PageLayout::linesPerPage() const
{
    double lines = std::numeric_limits<double>::infinity();
    for (const BoxRoom& box : detailRoom())
        lines = qMin(lines, std::floor(box.usable / box.line));
    // With no box to measure the limit stays infinite; the 0 returned then keeps DrawReport from
    // splitting rows.
    return std::isfinite(lines) ? int(lines) : 0;
}

int PageLayout::GetPageCount() const
{
    if (RowsPerPage <= 0)
        return 1;
    // Rounds up: 25 rows at 10 a page give 34 / 10 = 3 pages. When each row spans 2 pages
    // RowsPerPage is 1, so 5 rows give 10 pages.
    const int pages = (m_data.rowCount() + RowsPerPage - 1) / RowsPerPage;
    return qMax(1, pages * m_pagesPerRow);
}

QString PageLayout::linesOfPart(const QString& cell, int part) const
{
    const QStringList lines = cell.split(QStringLiteral("\r\n"));
    QString out;
    for (int i = part * m_lines; i < (part + 1) * m_lines && i < lines.size(); ++i)
        out += lines[i] + QStringLiteral("\r\n");
    return out;
}

QList<PrintField> PageLayout::detailColumns() const
{
    QList<PrintField> columns = GetDetailColumns(placed());
    // The columns come in template order: the records with List set.
    int c = 0;
    // This test must pick the same records as GetDetailColumns, or a fitted size lands on the
    // wrong column. m_places is indexed by record number like Fields; while it is empty the
    // columns keep the sizes they came with.
    for (int i = 1; i <= m_placed.count() && i < m_places.size() && c < columns.size(); ++i) {
        const report::TemplateField& f = m_placed.Fields[i];
        if (f.Visible == 1 && f.Kind == 0 && f.List == 1)
            columns[c++].ValueSize = m_places[i].Size;
    }
    return columns;
}

void PageLayout::DrawReport(int page, PrinterObject& device)
{
    QString measure = QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(m_data.serial())
                          .arg(m_data.rowCount())
                          .arg(qHash(report::encodeTemplate(m_tpl)));
    // If the sheet cannot be measured the text keeps its last two placeholders. That is still a
    // usable key, and it changes once the sizes can be read, which forces a new measuring.
    attempt([&] { measure = measure.arg(ref::pageWidth()).arg(ref::pageHeight()); });
    if (measure != m_measuredFor) {
        m_places.clear();
        attempt([&] { m_places = FitFields(m_tpl, m_data); });
        m_placed = PlacedTemplate(m_tpl, m_places);
        // Set before detailColumns and GetLineCount run: while m_measuredFor is empty, placed()
        // returns the unfitted template, and the first measuring would work on that.
        m_measuredFor = measure;
        QList<PrintField> measured = detailColumns();
        m_rowLines = 0;
        attempt([&] { m_rowLines = MeasureDetailRows(measured, m_data); });
        m_rowsPerPage = RowsPerPage;
        attempt([&] { m_rowsPerPage = GetLineCount(m_rowLines); });
        // A row taller than the lines' boxes goes on over as many pages
        // as it needs, rather than losing its last lines.
        m_pagesPerRow = 1;
        m_lines = 0;
        attempt([&] { m_lines = linesPerPage(); });
        if (m_lines >= 1 && m_rowLines > m_lines) {
            m_rowsPerPage = 1;
            // Rounds up: a row of 25 lines at 10 lines a page takes 34 / 10 = 3 pages.
            m_pagesPerRow = (m_rowLines + m_lines - 1) / m_lines;
        }
    }
    QList<PrintField> columns = detailColumns();
    const int rowLines = m_rowLines;
    RowsPerPage = m_rowsPerPage;
    // Comes before the fields are drawn because the page number text includes PageCount, and after
    // the measuring because GetPageCount needs RowsPerPage and m_pagesPerRow.
    if (zoom == 100)
        PageCount = GetPageCount();

    const report::Template& tpl = placed();
    const int count = tpl.count();
    for (int i = 1; i <= count; ++i) {
        const report::TemplateField& f = tpl.Fields[i];
        if (f.Kind == 0 && f.Visible == 1 && f.List == 0) {
            PrintField p = printFieldOf(f);
            if (i < m_places.size())
                p.ValueSize = m_places[i].Size;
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
    // At 10 rows a page, page 2 starts at row 20. When a row spans 3 pages, page 7 shows row 7 / 3
    // = 2 and, below, its part 7 % 3 = 1.
    const int first = RowsPerPage * (page / m_pagesPerRow);
    for (int row = first; row < m_data.rowCount() && row < first + RowsPerPage; ++row) {
        FillRow(columns, m_data, row);
        PadDetailRows(columns, rowLines);
        for (int c = 0; c < columns.size(); ++c)
            texts[c] += m_pagesPerRow > 1 ? linesOfPart(columns[c].Value, page % m_pagesPerRow) : columns[c].Value;
    }
    FontType rowFont;
    attempt([&] { rowFont = GetRowFont(columns); });
    for (int c = 0; c < columns.size(); ++c) {
        columns[c].Value = texts[c];
        attempt([&] { DrawTextField(columns[c], device, rowFont); });
    }
}

} // namespace stampiro
