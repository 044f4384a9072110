// A data report laid out into pages and drawn: bands placed a page at a
// time, drawn when a page is shown, printed or written.
#include "platform/printing/DataReport.h"
#include "platform/work/LongWork.h"
#include "platform/work/Clock.h"
#include "platform/printing/ReportPreview.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace plat {

namespace {

// A picture's own size in twips (96 dots per inch when it does not say).
QSizeF naturalTwips(const QImage& image)
{
    const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
    return {image.width() / dpmX / 0.0254 * kTwipsPerInch, image.height() / dpmY / 0.0254 * kTwipsPerInch};
}

} // namespace

// Lays out the report a page at a time: the report header on the first
// page, the page header on each, the rows one under the other, a band
// that does not fit going to the next page (unless it is the first band
// of its page: too tall for any page, it is cut), the page footer at the
// bottom margin of each page and the report footer after the last row.
class DataReport::Pager {
public:
    // feeding: rows are still coming (rowsEnded() says when they stop).
    Pager(const DataReport& report, double sheetHeight, bool feeding = false)
        : m_report(report)
        , m_feeding(feeding)
    {
        m_reportHeader = find(ReportSection::ReportHeader);
        m_pageHeader = find(ReportSection::PageHeader);
        m_detail = find(ReportSection::Detail);
        m_pageFooter = find(ReportSection::PageFooter);
        m_reportFooter = find(ReportSection::ReportFooter);
        m_footerTop = sheetHeight - report.bottomMargin - designed(m_pageFooter);
        m_noRows = m_detail < 0 || designed(m_detail) <= 0;
        startPage(rowCount() == 0 && !m_feeding ? -1 : 0);
    }

    bool atEnd() const { return m_done && m_ready.isEmpty(); }
    // Rows laid out so far.
    int rowsDone() const { return m_row; }
    int rowCount() const { return int(m_report.m_rows.size()); }
    // The next page waits for rows still to come.
    bool starved() const { return m_feeding && m_ready.isEmpty() && m_row >= rowCount(); }
    void rowsEnded() { m_feeding = false; }

    // The next page's bands, in the order they are drawn; none while it
    // waits for rows.
    QList<Band> next()
    {
        while (m_ready.isEmpty() && !m_done) {
            if (m_row < rowCount() && m_noRows) {
                // No band shows the rows: the last one is the footer's.
                m_row = rowCount();
                m_lastRow = m_row - 1;
                continue;
            }
            if (m_row < rowCount()) {
                put(m_detail, m_row);
                m_lastRow = m_row++;
                continue;
            }
            if (m_feeding)
                return {};
            if (m_reportFooter >= 0)
                put(m_reportFooter, m_lastRow);
            endPage();
            m_done = true;
        }
        return m_ready.isEmpty() ? QList<Band>{} : m_ready.takeFirst();
    }

private:
    int find(ReportSection::Kind kind) const
    {
        for (size_t i = 0; i < m_report.m_sections.size(); ++i)
            if (m_report.m_sections[i].kind == kind && m_report.m_sections[i].visible)
                return int(i);
        return -1;
    }
    double designed(int section) const { return section < 0 ? 0.0 : m_report.m_sections[size_t(section)].height; }

    // A band at the foot of what the page holds so far.
    void add(int section, int row)
    {
        if (section < 0)
            return;
        add(m_report.band(section, row));
    }
    void add(Band band)
    {
        band.where.top = m_y;
        m_y += band.height;
        m_page.append(std::move(band));
    }
    void startPage(int row)
    {
        m_page.clear();
        m_y = m_report.topMargin;
        if (m_first)
            add(m_reportHeader, row);
        m_first = false;
        add(m_pageHeader, row);
        m_bodyTop = m_y;
    }
    void endPage()
    {
        if (m_pageFooter >= 0) {
            Band footer = m_report.band(m_pageFooter, m_lastRow);
            footer.where.top = m_footerTop;
            m_page.append(std::move(footer));
        }
        m_ready.append(std::move(m_page));
        m_page.clear();
    }
    // A band measured once, on a new page when it does not fit this one.
    void put(int section, int row)
    {
        Band band = m_report.band(section, row);
        if (m_y + band.height > m_footerTop && m_y > m_bodyTop) {
            endPage();
            startPage(row);
        }
        add(std::move(band));
    }

    const DataReport& m_report;
    bool m_feeding = false;
    bool m_noRows = false; // no detail band
    int m_reportHeader = -1, m_pageHeader = -1, m_detail = -1, m_pageFooter = -1, m_reportFooter = -1;
    double m_footerTop = 0;
    double m_y = 0;
    double m_bodyTop = 0;  // where a page's rows start, below its headers
    int m_row = 0;
    int m_lastRow = -1;
    bool m_first = true;
    bool m_done = false;
    QList<Band> m_page;
    QList<QList<Band>> m_ready;
};

QList<ReportPageLayout> DataReport::layout(double sheetHeight) const
{
    Pager pager(*this, sheetHeight);
    QList<ReportPageLayout> pages;
    while (!pager.atEnd()) {
        ReportPageLayout page;
        for (const Band& band : pager.next())
            page.append(band.where);
        pages.append(page);
    }
    return pages;
}

QString DataReport::expandCodes(const QString& caption, int page, int pages) const
{
    if (!caption.contains(QLatin1Char('%')))
        return caption;
    const QLocale it(QLocale::Italian, QLocale::Italy);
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
        default: out += c; continue;  // not a code: keep the percent sign
        }
        ++i;
    }
    return out;
}

QList<DataReport::Placed> DataReport::place(const ReportSection& section, int row, int page, int pages,
                                            double* grown, bool measure, bool* asDesigned) const
{
    if (asDesigned)
        *asDesigned = true;
    QList<Placed> placed;
    // Texts that grew: from where a control counts as below them (its top
    // past their middle: designed boxes may overlap a little), and by how
    // much everything below moves.
    QList<std::pair<double, double>> growth;
    const auto shiftAt = [&](double top) {
        double shift = 0;
        for (const auto& [below, by] : growth)
            if (below <= top + 1)
                shift = std::max(shift, by);
        return shift;
    };
    QList<const ReportControl*> order;
    for (const ReportControl& c : section.controls)
        if (c.visible)
            order << &c;
    std::stable_sort(order.begin(), order.end(),
                     [](const ReportControl* a, const ReportControl* b) { return a->top < b->top; });
    double extra = 0;
    for (const ReportControl* c : order) {
        Placed p{c, c->rect(), {}, c->font, 0};
        p.box.translate(0, shiftAt(c->top));
        if (c->kind == ReportControl::Label || c->kind == ReportControl::TextBox) {
            p.text = c->kind == ReportControl::Label ? expandCodes(c->caption, page, pages)
                                                     : (row >= 0 ? value(row, c->dataField) : QString());
            if (!p.text.isEmpty() && !measure) {
                p.flags = int(c->alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
            } else if (!p.text.isEmpty()) {
                // A box two lines tall wraps at its own size first.
                const bool wraps = c->wordWrap && p.box.height() >= 2 * twipsLineHeight(c->font);
                const FittedText fitted = fitText(c->font, p.text, p.box.width(), wraps ? p.box.height() : 0);
                const QString text = p.text;
                p.font = fitted.font;
                p.text = fitted.lines.join(QLatin1Char('\n'));
                p.flags = int(c->alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
                const double needed = fitted.lines.size() * twipsLineHeight(fitted.font);
                if (asDesigned && (p.text != text || p.font != c->font || needed > p.box.height()))
                    *asDesigned = false;
                if (needed > p.box.height()) {
                    // The next control below starts where the grown text
                    // ends, however close to it it was drawn.
                    const double below = c->top + c->height / 2;
                    double room = c->height;
                    for (const ReportControl* other : order)
                        if (other != c && other->top + 1 >= below)
                            room = std::min(room, other->top - c->top);
                    growth.append({below, shiftAt(c->top) + needed - room});
                    p.box.setHeight(needed);
                }
            }
        }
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

DataReport::Band DataReport::band(int section, int row) const
{
    const ReportSection& s = m_sections[size_t(section)];
    Band b;
    b.where = {section, row, 0};
    double grown = 0;
    b.controls = place(s, row, 1, 1, &grown, true, &b.where.asDesigned);
    b.height = s.height + grown;
    return b;
}

bool DataReport::printsCode(const ReportSection& section, QChar code) const
{
    for (const ReportControl& c : section.controls) {
        if (!c.visible || c.kind != ReportControl::Label)
            continue;
        for (qsizetype i = 0; i + 1 < c.caption.size(); ++i) {
            if (c.caption[i] != QLatin1Char('%'))
                continue;
            if (c.caption[i + 1] == code)
                return true;
            if (c.caption[i + 1] == QLatin1Char('%'))
                ++i;
        }
    }
    return false;
}

// A band's controls placed again as the layout measured them, with the
// page's numbers.
void DataReport::drawBand(Printer& printer, const PlacedSection& where, bool pageCodes, int page, int pages) const
{
    const ReportSection& section = m_sections[size_t(where.section)];
    const double top = where.top;
    const QList<Placed> controls = place(section, where.row, page, pages, nullptr, pageCodes || !where.asDesigned);
    // The printer draws from its printable area; the report measures from the sheet.
    const double x0 = leftMargin - printer.pageSetup().margins.left();
    const double y0 = top - printer.pageSetup().margins.top();
    for (const Placed& p : controls) {
        const ReportControl& c = *p.control;
        const QRectF box = p.box.translated(x0, y0);
        switch (c.kind) {
        case ReportControl::Label:
        case ReportControl::TextBox:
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
                const QSizeF fitted = naturalTwips(c.picture).scaled(box.size(), Qt::KeepAspectRatio);
                printer.paintPicture(c.picture, box.left(), box.top(), fitted.width(), fitted.height());
            } else {
                // At its own size, cut at the control's edges.
                const QSizeF own = naturalTwips(c.picture);
                const double fx = own.width() > box.width() ? box.width() / own.width() : 1.0;
                const double fy = own.height() > box.height() ? box.height() / own.height() : 1.0;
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
            if (c.fillColor.isValid())
                printer.box(box.left(), box.top(), box.right(), box.bottom(), c.fillColor, true);
            if (c.borderVisible)
                printer.box(box.left(), box.top(), box.right(), box.bottom(), c.borderColor, false);
            break;
        }
    }
}

namespace {
qint64 g_pagesDrawn = 0;
} // namespace

qint64 reportPagesDrawn() { return g_pagesDrawn; }

// A report laid out a page at a time: only where each band of each page
// goes is kept, and a page is drawn from that when it is needed. A report
// that prints the number of pages has its pages drawn once it is laid out
// whole: its first page needs the last one's number.
class DataReport::Pages : public PageLayout {
public:
    // fed: the report whose rows its feed brings (a copy of its own).
    Pages(std::shared_ptr<const DataReport> report, PageSetup setup, DataReport* fed = nullptr)
        : m_report(std::move(report))
        , m_setup(std::move(setup))
        , m_fed(fed)
    {
        if (m_fed)
            m_feed = std::exchange(m_fed->m_feed, {});
        if (!m_feed)
            m_fed = nullptr;
        m_pager.emplace(*m_report, m_setup.sheetTwips().height(), m_feed != nullptr);
        m_rows = m_pager->rowCount();
        for (const ReportSection& s : m_report->m_sections) {
            const bool total = s.visible && m_report->printsCode(s, QLatin1Char('P'));
            m_pageCodes.append(total || (s.visible && m_report->printsCode(s, QLatin1Char('p'))));
            m_needsTotal = m_needsTotal || total;
        }
    }

    const PageSetup& setup() const { return m_setup; }
    bool needsTotal() const { return m_needsTotal; }
    bool laidOut() const override { return !m_pager; }
    bool showable() const override { return laidOut() || (!m_needsTotal && pageCount() > 0); }
    qint64 thousandths() const override { return thousandthsDrawn(0); }
    void layOutMore() override { layOutPage(); }
    // One page more laid out; or, when its rows have not come yet, a
    // slice of rows read.
    void layOutPage()
    {
        if (!m_pager)
            return;
        if (m_pager->starved()) {
            if (!m_feed->read(m_fed->m_rows, feedSlice())) {
                m_pager->rowsEnded();
                m_feed.reset();
            }
            m_rows = m_pager->rowCount();
            return;
        }
        const QList<Band> bands = m_pager->next();
        m_rowsDone = m_pager->rowsDone();
        // The page's rows ran out: the next slice first.
        if (bands.isEmpty() && m_pager->starved())
            return;
        ReportPageLayout page;
        for (const Band& band : bands)
            page.append(band.where);
        m_laid.append(page);
        if (m_pager->atEnd())
            m_pager.reset();
    }
    // How far the work is, in thousandths, with this many pages drawn
    // after the layout (a report that needs its page count).
    qint64 thousandthsDrawn(int drawn) const
    {
        double laid = laidOut() ? 1.0 : std::min(1.0, m_rowsDone / double(std::max(1, m_rows)));
        // Rows still coming: as far as they have come, their layout close
        // behind.
        if (m_feed)
            laid = std::min(laid, m_feed->thousandths() / 1000.0);
        if (!m_needsTotal || drawn == 0)
            return qint64((m_needsTotal ? 500 : 1000) * laid);
        return 500 + 500 * drawn / std::max(1, pageCount());
    }

    int pageCount() const override { return int(m_laid.size()); }
    PrintPage page(int index) const override
    {
        Printer sheet(std::make_shared<MemoryPrinterBackend>(m_setup));
        draw(sheet, index);
        return sheet.isPrinting() ? sheet.document().pages.value(0) : PrintPage{};
    }
    // A page drawn on the printer's current page.
    void draw(Printer& printer, int index) const
    {
        ++g_pagesDrawn;
        const int total = m_needsTotal ? pageCount() : 0;
        for (const PlacedSection& where : m_laid[index])
            m_report->drawBand(printer, where, m_pageCodes[where.section], index + 1, total);
    }

private:
    std::shared_ptr<const DataReport> m_report;
    PageSetup m_setup;
    DataReport* m_fed = nullptr;           // m_report, when a feed brings its rows
    std::shared_ptr<ReportRowFeed> m_feed; // none once every row has come
    std::optional<Pager> m_pager; // none once laid out
    int m_rows = 0, m_rowsDone = 0;
    QList<bool> m_pageCodes; // by section
    bool m_needsTotal = false;
    QList<ReportPageLayout> m_laid;
};

void DataReport::render(Printer& printer) const
{
    // The printer's font, colour and scale come back when the drawing ends,
    // however it ends.
    struct Restore {
        Printer& printer;
        int scaleMode = printer.scaleMode();
        QFont font = printer.font();
        QColor color = printer.foreColor();
        ~Restore()
        {
            printer.setFont(font);
            printer.setForeColor(color);
            printer.setScaleMode(scaleMode);
        }
    } restore{printer};
    printer.setScaleMode(vbTwips);
    // Laid out on this printer's sheet; the report is not copied.
    Pages pages(std::shared_ptr<const DataReport>(std::shared_ptr<void>(), this), printer.pageSetup());
    LongWork* work = LongWork::current();
    if (work)
        work->setTotal(1000);
    int drawn = 0;
    const auto drawNext = [&] {
        if (drawn > 0)
            printer.newPage();
        pages.draw(printer, drawn++);
    };
    while (!pages.laidOut() || drawn < pages.pageCount()) {
        if (work && !work->progress(pages.thousandthsDrawn(drawn)))
            break;
        if (!pages.laidOut()) {
            pages.layOutPage();
            if (!pages.needsTotal())
                drawNext();
        } else {
            drawNext();
        }
    }
}

PrintDocument DataReport::document(const PageSetup& setup) const
{
    auto memory = std::make_shared<MemoryPrinterBackend>(setup);
    Printer target(memory);
    target.setDocumentName(caption);
    render(target);
    if (target.isPrinting())
        return target.document();
    // Nothing at all was drawn: one blank page.
    PrintDocument empty;
    empty.name = caption;
    empty.setup = setup;
    empty.pages.append(PrintPage{});
    return empty;
}

void DataReport::show(bool modal) const
{
    if (m_loadStopped)
        return;
    QWidget* owner = workWindow(window);
    // The preview may outlive this report (modeless): its pages keep a
    // copy, which shares the rows read, and takes the rows still to come.
    auto copy = std::make_shared<DataReport>(*this);
    m_feed.reset();
    DataReport* fed = copy.get();
    auto pages = std::make_shared<Pages>(std::move(copy), PageSetup{}, fed);
    // The window the print was asked from waits for it, and can stop it.
    LongWork work(owner, QStringLiteral("Impaginazione in corso..."));
    work.setTotal(1000);
    // A report that prints its number of pages shows none before its
    // last: laid out whole here, in the window it was asked from.
    if (pages->needsTotal())
        while (!pages->laidOut()) {
            if (!work.progress(pages->thousandths()))
                return;
            pages->layOutPage();
        }
    PrintDocument document;
    document.name = caption;
    document.setup = pages->setup();
    document.source = pages;
    // The first page is shown at once; the others follow into the preview,
    // which shows how far they are and can stop them as well.
    QSize size;
    if (windowWidth > 0 && windowHeight > 0)
        size = QSize(qRound(windowWidth / 15), qRound(windowHeight / 15));
    ReportPreview* preview = ReportPreview::layOutShown(document, *pages, owner, work, size, modal);
    if (!preview)
        return;
    // Laid out: the bar goes before the preview is left to the user.
    work.end();
    ReportPreview::present(preview, modal);
}

} // namespace plat
