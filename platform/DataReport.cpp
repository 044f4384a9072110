/*
 * Builds a banded report from sections and controls, fills it with rows of text and draws it on a
 * printer or into a preview. The rows come from setData, or from a SQLite table through loadTmp.
 * Rendering takes two passes: layout decides which section goes on which page, with which row and
 * at what height, then drawSection draws them. Both passes go through place, which fits texts into
 * their boxes and grows the boxes, so measuring and drawing follow the same rules. Positions are
 * in twips, and row -1 stands for no data.
 */
#include "platform/DataReport.h"
#include "platform/LongWork.h"
#include "platform/Clock.h"

#include "platform/ProgramFolder.h"
#include "platform/ReportPreview.h"
#include "platform/RuntimeError.h"

#include <QApplication>
#include <QDateTime>
#include <algorithm>
#include <QLocale>
#include <sqlite3.h>

namespace plat {

namespace {

// Section, control and data field names are all matched through here, so "Totale" finds "TOTALE";
// the lookups return the first match.
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QFont reportFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    return f;
}

// A picture's own size in twips (96 dots per inch when it does not say).
QSizeF naturalTwips(const QImage& image)
{
    const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
    // Pixels over dots per metre give metres, then inches, then twips: 192 pixels with no stated
    // density are 2 inches, or 2880 twips.
    return {image.width() / dpmX / 0.0254 * kTwipsPerInch, image.height() / dpmY / 0.0254 * kTwipsPerInch};
}

} // namespace

// ---- sections -------------------------------------------------------------

ReportControl* ReportSection::control(const QString& name)
{
    for (ReportControl& c : controls)
        if (sameName(c.name, name))
            return &c;
    return nullptr;
}

// The font is taken from the section at this moment; the other add methods come through here and
// then set only what is particular to their kind.
ReportControl& ReportSection::add(ReportControl::Kind kind, const QString& name, double left, double top,
                                  double width, double height)
{
    ReportControl& c = controls.emplace_back();
    c.kind = kind;
    c.name = name;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.font = m_font;
    return c;
}

ReportControl& ReportSection::addLabel(const QString& name, double left, double top, double width, double height,
                                       const QString& caption)
{
    ReportControl& c = add(ReportControl::Label, name, left, top, width, height);
    c.caption = caption;
    return c;
}

ReportControl& ReportSection::addTextBox(const QString& name, double left, double top, double width,
                                         double height, const QString& dataField)
{
    ReportControl& c = add(ReportControl::TextBox, name, left, top, width, height);
    c.dataField = dataField;
    return c;
}

ReportControl& ReportSection::addImage(const QString& name, double left, double top, double width, double height,
                                       const QImage& picture)
{
    ReportControl& c = add(ReportControl::Image, name, left, top, width, height);
    c.picture = picture;
    return c;
}

ReportControl& ReportSection::addLine(const QString& name, double x1, double y1, double x2, double y2)
{
    // The far end is stored as a signed offset from the first point: a line from (100, 500) to
    // (400, 200) gets width 300 and height -300.
    return add(ReportControl::Line, name, x1, y1, x2 - x1, y2 - y1);
}

ReportControl& ReportSection::addShape(const QString& name, double left, double top, double width, double height)
{
    return add(ReportControl::Shape, name, left, top, width, height);
}

// ---- the report -----------------------------------------------------------

DataReport::DataReport(QString name)
    : font(reportFont())
    , m_name(std::move(name))
{
    installFontSubstitutes();
}

ReportSection& DataReport::addSection(ReportSection::Kind kind, const QString& name, double height)
{
    ReportSection& s = m_sections.emplace_back();
    s.kind = kind;
    s.name = name;
    s.height = height;
    // The report's font reaches the controls by way of the section, so a change to it after this
    // call affects only sections added later.
    s.m_font = font;
    return s;
}

ReportSection* DataReport::section(const QString& name)
{
    for (ReportSection& s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

// Sections count from 1 in the order they were added; an index outside the range gives null.
ReportSection* DataReport::section(int index)
{
    return index >= 1 && index <= int(m_sections.size()) ? &m_sections[size_t(index - 1)] : nullptr;
}

// Gives the first section of the kind even when it is hidden, while layout looks only among the
// visible ones.
ReportSection* DataReport::section(ReportSection::Kind kind)
{
    for (ReportSection& s : m_sections)
        if (s.kind == kind)
            return &s;
    return nullptr;
}

ReportControl* DataReport::control(const QString& name)
{
    for (ReportSection& s : m_sections)
        if (ReportControl* c = s.control(name))
            return c;
    return nullptr;
}

void DataReport::setData(const QStringList& fields, const QList<QStringList>& rows)
{
    m_fields = fields;
    m_rows = rows;
}

// Reads the whole table into memory as text, from a database opened read-only. The report's data
// is replaced only through setData, once the reading has ended or the user has stopped it, so a
// failed read does not put half a table in the report.
void DataReport::loadTmp(const QString& databasePath)
{
    const QString path = databasePath.isEmpty() ? programPath(QStringLiteral("tmp.db")) : databasePath;
    sqlite3* db = nullptr;
    const auto fail = [&](const QString& why) {
        // The message belongs to the connection, so it is copied before the close. The fallback
        // text serves when there is no handle or the message is empty.
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : why;
        sqlite3_close(db);
        raise(ErrDatabase, text.isEmpty() ? why : text);
    };
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail(QStringLiteral("Impossibile aprire il database temporaneo."));
    // Waits up to five seconds for a lock held by another connection before a read fails as busy.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM Tmp", -1, &st, nullptr) != SQLITE_OK)
        fail(QStringLiteral("Tabella Tmp non trovata."));
    QStringList fields;
    for (int i = 0; i < sqlite3_column_count(st); ++i)
        fields << QString::fromUtf8(sqlite3_column_name(st, i));
    QList<QStringList> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Stopped by the user: the report gets no rows, and is not shown.
        if (!LongWork::keepGoing()) {
            sqlite3_finalize(st);
            sqlite3_close(db);
            setData(fields, {});
            return;
        }
        QStringList row;
        for (int i = 0; i < fields.size(); ++i) {
            // A NULL column comes back as a null pointer and is stored as an empty string, so the
            // report cannot tell NULL from empty text.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            row << (text ? QString::fromUtf8(text) : QString());
        }
        rows << row;
    }
    // The statement is finalized before the result is checked, because sqlite3_close refuses to
    // close a connection that still has one open, and fail closes it.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("Lettura della tabella Tmp non riuscita."));
    sqlite3_close(db);
    setData(fields, rows);
}

// An unknown field raises an error, but a row out of range, or one shorter than the field list,
// reads as empty text.
QString DataReport::value(int row, const QString& field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (sameName(m_fields[i], field))
            return row >= 0 && row < m_rows.size() && i < m_rows[row].size() ? m_rows[row][i] : QString();
    raise(ErrInvalidCall, QStringLiteral("Campo dati non trovato: %1").arg(field));
}

// Works out the pages without drawing: each entry holds a section's index, the row its text boxes
// read and its top measured from the sheet's edge. There is at least one page, even with no rows.
QList<ReportPageLayout> DataReport::layout(double sheetHeight) const
{
    const auto find = [&](ReportSection::Kind kind) -> int {
        for (size_t i = 0; i < m_sections.size(); ++i)
            if (m_sections[i].kind == kind && m_sections[i].visible)
                return int(i);
        return -1;
    };
    const int reportHeader = find(ReportSection::ReportHeader);
    const int pageHeader = find(ReportSection::PageHeader);
    const int detail = find(ReportSection::Detail);
    const int pageFooter = find(ReportSection::PageFooter);
    const int reportFooter = find(ReportSection::ReportFooter);
    const auto designed = [&](int i) { return i < 0 ? 0.0 : m_sections[size_t(i)].height; };

    const double bottom = sheetHeight - bottomMargin;
    // The page footer's place is reserved at its designed height on each page. With a sheet of
    // 16000, a bottom margin of 1000 and a footer of 500, rows may reach down to 14500.
    const double footerTop = bottom - designed(pageFooter);
    QList<ReportPageLayout> pages;
    double y = 0;
    double bodyTop = 0;  // where a page's rows start, below its headers
    int lastRow = -1;

    const auto place = [&](int section, int row) {
        if (section < 0)
            return;
        pages.last().append({section, row, y});
        // Moves down by the measured height, growth included, so a row with a long text pushes
        // down the ones after it.
        y += heightOf(section, row);
    };
    // The headers read the row that opens the page; the report header goes on the first page only,
    // above the page header.
    const auto startPage = [&](int row) {
        pages.append(ReportPageLayout{});
        y = topMargin;
        if (pages.size() == 1)
            place(reportHeader, row);
        place(pageHeader, row);
        bodyTop = y;
    };
    const auto endPage = [&] {
        // The footer reads the last row placed so far. When a row moves to a new page, lastRow
        // still names the one before it, which is why the loop updates lastRow only after placing.
        if (pageFooter >= 0)
            pages.last().append({pageFooter, lastRow, footerTop});
    };
    // A band that does not fit goes to the next page, unless it is the
    // first band of its page (too tall for any page: it is cut).
    const auto fit = [&](int section, int row) {
        // With footerTop at 14500, a band of 300 at 14300 would end at 14600 and moves on; one
        // ending exactly at 14500 stays. Without the test on bodyTop, a band taller than the page
        // would leave a page with no rows before it.
        if (y + heightOf(section, row) > footerTop && y > bodyTop) {
            endPage();
            startPage(row);
        }
    };

    startPage(m_rows.isEmpty() ? -1 : 0);
    // With no visible detail section, or one of zero height, the rows are not walked: the report
    // footer still reads the last row, or -1 when there are none.
    if (detail >= 0 && designed(detail) > 0) {
        for (int row = 0; row < m_rows.size(); ++row) {
            fit(detail, row);
            place(detail, row);
            lastRow = row;
        }
    } else {
        lastRow = int(m_rows.size()) - 1;
    }
    if (reportFooter >= 0) {
        fit(reportFooter, lastRow);
        place(reportFooter, lastRow);
    }
    endPage();
    return pages;
}

QString DataReport::expandCodes(const QString& caption, int page, int pages) const
{
    if (!caption.contains(QLatin1Char('%')))
        return caption;
    const QLocale it(QLocale::Italian, QLocale::Italy);
    // Read once, so a date and a time in the same caption belong to the same moment.
    const QDateTime now = plat::now();
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (c != QLatin1Char('%') || i + 1 >= caption.size()) {
            out += c;
            continue;
        }
        const QChar code = caption[i + 1];
        switch (code.unicode()) {
        case 'p': out += QString::number(page); break;
        case 'P': out += QString::number(pages); break;
        case 'd': out += now.date().toString(QStringLiteral("dd/MM/yyyy")); break;
        case 'D': out += it.toString(now.date(), QLocale::LongFormat); break;
        case 't': out += now.time().toString(QStringLiteral("HH:mm")); break;
        case 'T': out += now.time().toString(QStringLiteral("HH:mm:ss")); break;
        case 'i': out += title; break;
        case '%': out += QLatin1Char('%'); break;
        // The continue skips the extra step below, so the character after the percent sign is
        // handled on the next turn: "%x" stays "%x", while "%%p" gives "%p" and no page number.
        default: out += c; continue;  // not a code: keep the percent sign
        }
        ++i;
    }
    return out;
}

// Gives the visible controls with their final boxes and fitted texts, measured from the section's
// top. When grown is passed, it receives how much height the section needs beyond its design.
QList<DataReport::Placed> DataReport::place(const ReportSection& section, int row, int page, int pages,
                                            double* grown) const
{
    QList<Placed> placed;
    // Texts that grew: where their box ended as designed, and by how much
    // everything at or below that moves.
    QList<std::pair<double, double>> growth;
    const auto shiftAt = [&](double top) {
        double shift = 0;
        // The largest shift is taken, not the sum, because each entry already includes the shift
        // its own box received. The comparison uses designed positions, with one twip of tolerance
        // for boxes that touch.
        for (const auto& [bottom, by] : growth)
            if (bottom <= top + 1)
                shift = std::max(shift, by);
        return shift;
    };
    QList<const ReportControl*> order;
    for (const ReportControl& c : section.controls)
        if (c.visible)
            order << &c;
    // Going from top to bottom means the growth of the texts above is known before a lower control
    // asks for its shift. It is also the order of drawing, with controls at the same top kept in
    // the order they were added.
    std::stable_sort(order.begin(), order.end(),
                     [](const ReportControl* a, const ReportControl* b) { return a->top < b->top; });
    double extra = 0;
    for (const ReportControl* c : order) {
        Placed p{c, c->rect(), {}, c->font, 0};
        p.box.translate(0, shiftAt(c->top));
        if (c->kind == ReportControl::Label || c->kind == ReportControl::TextBox) {
            p.text = c->kind == ReportControl::Label ? expandCodes(c->caption, page, pages)
                                                     : (row >= 0 ? value(row, c->dataField) : QString());
            if (!p.text.isEmpty()) {
                // A box two lines tall wraps at its own size first.
                const bool wraps = c->wordWrap && p.box.height() >= 2 * twipsLineHeight(c->font);
                const FittedText fitted = fitText(c->font, p.text, p.box.width(), wraps ? p.box.height() : 0);
                p.font = fitted.font;
                p.text = fitted.lines.join(QLatin1Char('\n'));
                // Only the horizontal part of the alignment is kept: text starts at the top of its
                // box, which grows downwards.
                p.flags = int(c->alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
                const double needed = fitted.lines.size() * twipsLineHeight(fitted.font);
                if (needed > p.box.height()) {
                    // A box of 240 at top 0 that needs 480 records a growth of 240 at 240, so a
                    // control designed at 240 moves to 480. If that one also needs 240 more, it
                    // records 480 for what lies below it.
                    const double by = shiftAt(c->top) + needed - p.box.height();
                    growth.append({c->top + c->height, by});
                    p.box.setHeight(needed);
                }
            }
        }
        // In a section 300 high, a box designed to end at 240 that now ends at 480 adds 180. A
        // control designed to overhang the section counts only from its own designed bottom, so
        // the overhang alone adds nothing.
        extra = std::max(extra, p.box.bottom() - std::max(section.height, c->top + c->height));
        placed << p;
    }
    // A frame drawn round texts that grew or moved grows with them.
    for (Placed& frame : placed) {
        const ReportControl& f = *frame.control;
        if (f.kind != ReportControl::Shape)
            continue;
        double by = 0;
        for (const Placed& inner : placed) {
            const ReportControl& c = *inner.control;
            // What lies inside the frame is judged by designed vertical positions; the frame then
            // grows by the largest distance one of those bottoms has moved.
            if (&c != &f && c.top >= f.top && c.top + c.height <= f.top + f.height)
                by = std::max(by, inner.box.bottom() - (c.top + c.height));
        }
        frame.box.setHeight(frame.box.height() + by);
        extra = std::max(extra, frame.box.bottom() - std::max(section.height, f.top + f.height));
    }
    if (grown)
        *grown = std::max(0.0, extra);
    return placed;
}

double DataReport::heightOf(int section, int row) const
{
    if (section < 0)
        return 0;
    const ReportSection& s = m_sections[size_t(section)];
    double grown = 0;
    // Measured as page 1 of 1, since the number of pages is not known until layout has finished.
    place(s, row, 1, 1, &grown);
    return s.height + grown;
}

void DataReport::drawSection(Printer& printer, const ReportSection& section, int row, double top, int page,
                             int pages) const
{
    // The printer draws from its printable area; the report measures from the sheet.
    const double x0 = leftMargin - printer.pageSetup().margins.left();
    const double y0 = top - printer.pageSetup().margins.top();
    for (const Placed& p : place(section, row, page, pages)) {
        const ReportControl& c = *p.control;
        const QRectF box = p.box.translated(x0, y0);
        switch (c.kind) {
        case ReportControl::Label:
        case ReportControl::TextBox:
            // The background is filled before the test for empty text, so a box with nothing to
            // write still shows its colour.
            if (c.backColor.isValid())
                printer.box(box.left(), box.top(), box.right(), box.bottom(), c.backColor, true);
            if (p.text.isEmpty())
                break;
            printer.setFont(p.font);
            printer.setForeColor(c.foreColor);
            printer.drawText(box, p.flags, p.text, true);
            break;
        case ReportControl::Image: {
            if (c.picture.isNull())
                break;
            if (c.sizeMode == ReportControl::Stretch) {
                printer.paintPicture(c.picture, box.left(), box.top(), box.width(), box.height());
            } else if (c.sizeMode == ReportControl::Zoom) {
                // The whole picture is fitted with its proportions kept, from the box's top left
                // corner: 2880 by 1440 in a box of 1440 by 1440 is drawn 1440 by 720.
                const QSizeF fitted = naturalTwips(c.picture).scaled(box.size(), Qt::KeepAspectRatio);
                printer.paintPicture(c.picture, box.left(), box.top(), fitted.width(), fitted.height());
            } else {
                // At its own size, cut at the control's edges.
                const QSizeF own = naturalTwips(c.picture);
                const double fx = own.width() > box.width() ? box.width() / own.width() : 1.0;
                const double fy = own.height() > box.height() ? box.height() / own.height() : 1.0;
                // Pixels and drawn size are cut by the same fraction, so the scale does not
                // change: a picture 2880 wide in a box of 1440 gives its left half, drawn 1440
                // wide. At least one pixel is kept each way.
                const QImage part = c.picture.copy(0, 0, qMax(1, qRound(c.picture.width() * fx)),
                                                   qMax(1, qRound(c.picture.height() * fy)));
                printer.paintPicture(part, box.left(), box.top(), own.width() * fx, own.height() * fy);
            }
            break;
        }
        case ReportControl::Line:
            printer.line(box.left(), box.top(), box.right(), box.bottom(), c.borderColor);
            break;
        case ReportControl::Shape:
            // The fill goes first, so that it does not cover the border.
            if (c.fillColor.isValid())
                printer.box(box.left(), box.top(), box.right(), box.bottom(), c.fillColor, true);
            if (c.borderVisible)
                printer.box(box.left(), box.top(), box.right(), box.bottom(), c.borderColor, false);
            break;
        }
    }
}

void DataReport::render(Printer& printer) const
{
    const int oldMode = printer.scaleMode();
    const QFont oldFont = printer.font();
    const QColor oldColor = printer.foreColor();
    printer.setScaleMode(vbTwips);
    const QList<ReportPageLayout> pages = layout(printer.height());
    if (LongWork* work = LongWork::current())
        work->setTotal(pages.size());
    for (int p = 0; p < pages.size(); ++p) {
        // A stop leaves the loop and not the method, so the printer's font, colour and scale mode
        // are still put back below.
        if (LongWork* work = LongWork::current(); work && !work->progress(p))
            break;
        // A new page is asked for only between pages, so no blank one follows the last.
        if (p > 0)
            printer.newPage();
        for (const PlacedSection& placed : pages[p])
            drawSection(printer, m_sections[size_t(placed.section)], placed.row, placed.top, p + 1,
                        int(pages.size()));
    }
    printer.setFont(oldFont);
    printer.setForeColor(oldColor);
    printer.setScaleMode(oldMode);
}

// Draws through the same render as a real printer, but into a backend in memory whose pages can
// then be shown.
PrintDocument DataReport::document(const PageSetup& setup) const
{
    auto memory = std::make_shared<MemoryPrinterBackend>(setup);
    Printer target(memory);
    target.setDocumentName(caption);
    render(target);
    if (!target.isPrinting()) {
        // Nothing at all to draw: still one blank page to show.
        PrintDocument empty;
        empty.name = caption;
        empty.setup = setup;
        empty.pages.append(PrintPage{});
        return empty;
    }
    PrintDocument doc = target.document();
    return doc;
}

// A long report is laid out while the active window shows the progress;
// stopped there, nothing is shown.
void DataReport::show(bool modal) const
{
    PrintDocument doc;
    {
        // The inner block ends the progress before the preview opens; doc is declared outside it
        // so that the pages outlive it.
        LongWork work(QApplication::activeWindow(), QStringLiteral("Impaginazione in corso..."));
        doc = document();
        if (work.stopped())
            return;
    }
    ReportPreview::present(doc, caption, QSizeF(windowWidth, windowHeight), modal);
}

} // namespace plat
