#include "platform/printing/Printer.h"

#include "platform/core/Threads.h"
#include "platform/printing/PrintJob.h"
#include "platform/work/LongWork.h"
#include "platform/files/SafeFile.h"

#include "platform/core/RuntimeError.h"
#include "platform/core/Seam.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace plat {

namespace {

int g_lookups = 0;
// The print command under way: answers of the print system are kept for
// the command that asked them.
quint64 g_command = 1;
// A printer check has just opened a command that the next job belongs to.
bool g_commandPending = false;
int g_heldCommands = 0;

} // namespace

void beginPrintCommand()
{
    if (g_heldCommands > 0)
        return;
    ++g_command;
    g_commandPending = true;
}

namespace {

// A job starts: it belongs to the command a printer check has just
// opened, or to the command held around it; otherwise it is one of its own.
void beginJob()
{
    if (g_heldCommands > 0)
        return;
    if (g_commandPending) {
        g_commandPending = false;
        return;
    }
    ++g_command;
}

QFont defaultPrinterFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    return font;
}

SystemPrinter findOnSystem(const QString& name)
{
    QPrinterInfo info;
    if (!name.isEmpty())
        info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (!all.isEmpty())
            info = all.first();
    }
    SystemPrinter found;
    if (info.isNull())
        return found;
    found.name = info.printerName();
    QPrinter device(info, QPrinter::HighResolution);
    const QPageLayout layout = device.pageLayout();
    found.setup.pageSize = layout.pageSize();
    found.setup.orientation = layout.orientation();
    const QMarginsF m = layout.margins(QPageLayout::Point);
    found.setup.margins = QMarginsF(m.left() * 20, m.top() * 20, m.right() * 20, m.bottom() * 20);
    found.setup.dpi = device.resolution();
    found.handle = std::make_shared<const QPrinterInfo>(info);
    return found;
}

bool printOnSystem(const SystemPrinter& printer, const PrintDocument& document)
{
    const auto info = std::static_pointer_cast<const QPrinterInfo>(printer.handle);
    if (!info || info->isNull())
        return false;
    QPrinter device(*info, QPrinter::HighResolution);
    device.setCopyCount(document.copies);
    return printDocument(device, document);
}

} // namespace

// ---- the print system -----------------------------------------------------

int printSystemLookups() { return g_lookups; }

PrintSystemHandler setPrintSystemHandler(PrintSystemHandler h) { return detail::replaceSeam(std::move(h)); }

PrintCommand::PrintCommand()
{
    if (g_heldCommands++ == 0) {
        ++g_command;
        g_commandPending = false;
    }
}

PrintCommand::~PrintCommand() { --g_heldCommands; }

// ---- backends -------------------------------------------------------------

const SystemPrinter& SystemPrinterBackend::answer() const
{
    if (!m_answer || m_command != g_command) {
        ++g_lookups;
        const PrintSystemHandler& h = detail::seam<PrintSystemHandler>();
        const std::function<SystemPrinter(const QString&)> find = h.find ? h.find : findOnSystem;
        m_answer = askPrintSystem([find, name = m_name] { return find(name); });
        m_command = g_command;
    }
    return *m_answer;
}

QString SystemPrinterBackend::deviceName() const { return answer().name; }

bool SystemPrinterBackend::isAvailable() const { return answer().isInstalled(); }

PageSetup SystemPrinterBackend::defaultSetup() const
{
    const SystemPrinter& p = answer();
    return p.isInstalled() ? p.setup : PageSetup{};
}

bool SystemPrinterBackend::deliver(const PrintDocument& document)
{
    const SystemPrinter& p = answer();
    if (!p.isInstalled())
        return false;
    const PrintSystemHandler& h = detail::seam<PrintSystemHandler>();
    return h.print ? h.print(p, document) : printOnSystem(p, document);
}

bool PrinterBackend::deliverLaidOut(const PrintDocument& document, PageLayout& pages)
{
    LongWork* work = LongWork::current();
    while (!pages.laidOut()) {
        if (work && !work->progress(pages.thousandths()))
            return true;
        pages.layOutMore();
    }
    return pages.pageCount() == 0 || deliver(document);
}

PdfPrinterBackend::PdfPrinterBackend(QString path, PageSetup setup)
    : m_path(std::move(path))
    , m_setup(std::move(setup))
{
}

bool PdfPrinterBackend::deliver(const PrintDocument& document) { return writePdf(m_path, document, &m_error); }

MemoryPrinterBackend::MemoryPrinterBackend(PageSetup setup, QString name)
    : m_setup(std::move(setup))
    , m_name(std::move(name))
{
}

bool MemoryPrinterBackend::deliver(const PrintDocument& document)
{
    if (!m_available || m_refuse)
        return false;
    // Kept drawn: what the tests read stays as it was printed.
    m_documents.append(document.drawn());
    return true;
}

bool paintDocument(QPagedPaintDevice& device, const PrintDocument& document)
{
    device.setPageLayout(document.setup.pageLayout());
    // Items are placed on the paper: the document's own margins say where
    // its printable area starts, whatever margins the device took (a
    // printer may refuse the document's and keep its own). A printer paints
    // from the paper's corner; another device from where its layout starts.
    auto* printer = dynamic_cast<QPrinter*>(&device);
    if (printer)
        printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double sx = device.logicalDpiX() / kTwipsPerInch;
    const double sy = device.logicalDpiY() / kTwipsPerInch;
    const QMarginsF margins = document.setup.margins;
    const QPointF origin = printer ? QPointF() : device.pageLayout().paintRect(QPageLayout::Point).topLeft() * 20;
    const QPointF shift((margins.left() - origin.x()) * sx, (margins.top() - origin.y()) * sy);
    // A page drawn from a report's layout is let go once painted.
    for (int i = 0; i < document.pageCount(); ++i) {
        // Stopped by the user: the printer's job is dropped, not sent half
        // printed; a file's content is not kept.
        if (LongWork* work = LongWork::current(); work && !work->advance()) {
            if (auto* printer = dynamic_cast<QPrinter*>(&device))
                printer->abort();
            painter.end();
            return false;
        }
        if (i > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        painter.save();
        painter.translate(shift);
        paintPage(painter, document.page(i), sx, sy);
        painter.restore();
    }
    return painter.end();
}

bool printDocument(QPrinter& printer, const PrintDocument& document)
{
    printer.setDocName(document.name);
    return paintDocument(printer, document);
}

namespace {

// The pages of a PDF on their way from the thread that draws them from
// the document (the window's, where texts are measured and the measures
// kept) to the thread that paints them into the file, a few pages ahead:
// the window goes on answering while the file is painted and ended (its
// fonts and cross-references written), which took seconds without a
// single event.
struct PdfPages {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<PrintPage> waiting;
    bool closed = false;  // every page handed over
    bool stopped = false; // no more painting: the file is not kept
    bool ended = false;   // the painter has ended
    bool ok = false;      // and the file is whole
};

constexpr size_t kPagesAhead = 8;

std::function<void(int)> g_pdfHook;

// Waits until ready() (asked under the lock), the window answering
// meanwhile when long work is under way; false once that work is stopped.
bool waitAnswering(PdfPages& pages, const std::function<bool()>& ready, bool stoppable = true)
{
    std::unique_lock lock(pages.mutex);
    while (!ready()) {
        pages.changed.wait_for(lock, std::chrono::milliseconds(5));
        if (ready())
            break;
        lock.unlock();
        const bool going = LongWork::keepGoing();
        lock.lock();
        if (!going && stoppable)
            return false;
    }
    return true;
}

// The painter's side: a PDF writer on the device, each page painted as
// it comes, the file ended when the last has come.
void paintPdfPages(QIODevice& device, const QString& name, const PageSetup& setup, PdfPages& pages,
                   const std::function<void(int)>& hook)
{
    bool ok = false;
    {
        QPdfWriter writer(&device);
        writer.setTitle(name);
        writer.setCreator(QStringLiteral("Brontesa 2"));
        writer.setPageLayout(setup.pageLayout());
        QPainter painter;
        if (painter.begin(&writer)) {
            ok = true;
            const double sx = writer.logicalDpiX() / kTwipsPerInch;
            const double sy = writer.logicalDpiY() / kTwipsPerInch;
            // The writer paints from where its layout's margins start.
            const QPointF origin = writer.pageLayout().paintRect(QPageLayout::Point).topLeft() * 20;
            const QPointF shift((setup.margins.left() - origin.x()) * sx, (setup.margins.top() - origin.y()) * sy);
            for (int i = 0; ok; ++i) {
                PrintPage page;
                {
                    std::unique_lock lock(pages.mutex);
                    pages.changed.wait(lock, [&] { return pages.stopped || pages.closed || !pages.waiting.empty(); });
                    if (pages.stopped || pages.waiting.empty())
                        break;
                    page = std::move(pages.waiting.front());
                    pages.waiting.pop_front();
                }
                pages.changed.notify_all();
                if (hook)
                    hook(i);
                if (i > 0 && !writer.newPage()) {
                    ok = false;
                    break;
                }
                painter.save();
                painter.translate(shift);
                paintPage(painter, page, sx, sy);
                painter.restore();
            }
            if (hook)
                hook(-1);
            ok = painter.end() && ok;
        }
    }
    {
        const std::lock_guard lock(pages.mutex);
        pages.ended = true;
        pages.ok = ok && !pages.stopped;
    }
    pages.changed.notify_all();
}

// A document painted into a PDF on the device: its pages drawn here, each
// a step of the long work under way, and painted on a thread of their
// own. False when stopped or when the file could not be made.
bool paintPdf(QIODevice& device, const PrintDocument& document)
{
    PdfPages pages;
    // With no thread to be had the file is not made, and says so.
    std::optional<std::thread> painting =
        newThread([&, name = document.name, setup = document.setup, hook = g_pdfHook] {
            paintPdfPages(device, name, setup, pages, hook);
        });
    if (!painting)
        return false;
    // However the drawing here ends, the painter is done with the device
    // before it goes.
    const auto finish = [&](bool stop) {
        {
            const std::lock_guard lock(pages.mutex);
            pages.stopped = pages.stopped || stop;
            pages.closed = true;
        }
        pages.changed.notify_all();
        // The painter ends its file (stopped: at once) with the window
        // alive.
        waitAnswering(pages, [&] { return pages.ended; }, false);
        painting->join();
    };
    bool going = true;
    try {
        const int count = document.pageCount();
        for (int i = 0; i < count && going; ++i) {
            if (LongWork* work = LongWork::current(); work && !work->advance()) {
                going = false;
                break;
            }
            PrintPage page = document.page(i);
            page.measureTexts();
            going = waitAnswering(pages, [&] { return pages.waiting.size() < kPagesAhead || pages.ended; });
            {
                const std::lock_guard lock(pages.mutex);
                if (pages.ended || !going)
                    break;
                pages.waiting.push_back(std::move(page));
            }
            pages.changed.notify_all();
        }
        if (going) {
            {
                const std::lock_guard lock(pages.mutex);
                pages.closed = true;
            }
            pages.changed.notify_all();
            // The end of the file, its longest step, with the window alive.
            going = waitAnswering(pages, [&] { return pages.ended; });
        }
    } catch (...) {
        finish(true);
        throw;
    }
    finish(!going);
    return going && pages.ok;
}

} // namespace

std::function<void(int)> setPdfPaintingHook(std::function<void(int)> hook)
{
    return std::exchange(g_pdfHook, std::move(hook));
}

bool writePdf(const QString& path, const PrintDocument& document, QString* error)
{
    const QString failed = writeFile(path, [&](QIODevice& device) { return paintPdf(device, document); });
    if (error)
        *error = failed;
    return failed.isEmpty();
}

// ---- the printer object ---------------------------------------------------

namespace {

[[noreturn]] void refused()
{
    raise(ErrPrinter, QStringLiteral("Errore della stampante: il documento non è stato stampato."));
}

} // namespace

Printer::Printer(std::shared_ptr<PrinterBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_shared<SystemPrinterBackend>())
{
    installFontSubstitutes();
    reset();
}

std::shared_ptr<PrinterBackend> Printer::setBackend(std::shared_ptr<PrinterBackend> backend)
{
    auto old = std::exchange(m_backend, backend ? std::move(backend) : std::make_shared<SystemPrinterBackend>());
    m_open = false;
    m_document = {};
    m_setup.reset();
    return old;
}

void Printer::reset()
{
    m_open = false;
    m_document = {};
    m_setup.reset();
    m_scaleMode = vbTwips;
    m_drawWidth = 1;
    m_copies = 1;
    m_documentName.clear();
    m_currentX = m_currentY = 0;
    m_font = defaultPrinterFont();
    m_foreColor = Qt::black;
}

const PageSetup& Printer::pageSetup() const
{
    if (!m_setup)
        m_setup = m_backend->defaultSetup();
    return *m_setup;
}

PageSetup& Printer::setup()
{
    pageSetup();
    return *m_setup;
}

QString Printer::deviceName() const
{
    checkDevice();
    return m_backend->deviceName();
}

void Printer::setPageSize(const QPageSize& size)
{
    checkDevice();
    setup().pageSize = size;
}

double Printer::width() const { return pageSetup().sheetTwips().width(); }

double Printer::height() const { return pageSetup().sheetTwips().height(); }

int Printer::orientation() const
{
    return pageSetup().orientation == QPageLayout::Landscape ? vbPRORLandscape : vbPRORPortrait;
}

void Printer::setOrientation(int orientation)
{
    checkDevice();
    if (orientation != vbPRORPortrait && orientation != vbPRORLandscape)
        raise(ErrInvalidCall);
    const auto o = orientation == vbPRORLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    PageSetup& sheet = setup();
    if (o == sheet.orientation)
        return;
    // The unprintable margins turn with the sheet.
    const QMarginsF m = sheet.margins;
    sheet.margins = o == QPageLayout::Landscape ? QMarginsF(m.top(), m.right(), m.bottom(), m.left())
                                                  : QMarginsF(m.right(), m.bottom(), m.left(), m.top());
    sheet.orientation = o;
}

void Printer::setCopies(int copies)
{
    checkDevice();
    if (copies < 1)
        raise(ErrInvalidCall);
    m_copies = copies;
}

void Printer::setScaleMode(int mode)
{
    if (twipsPerUnit(mode, true, pageSetup().dpi) <= 0)
        raise(ErrInvalidCall);
    const double x = toTwipsX(m_currentX);
    const double y = toTwipsY(m_currentY);
    m_scaleMode = mode;
    m_currentX = fromTwipsX(x);
    m_currentY = fromTwipsY(y);
}

double Printer::scaleWidth() const { return fromTwipsX(pageSetup().printableTwips().width()); }

double Printer::scaleHeight() const { return fromTwipsY(pageSetup().printableTwips().height()); }

void Printer::setDrawWidth(int dots)
{
    if (dots < 1)
        raise(ErrInvalidCall);
    m_drawWidth = dots;
}

double Printer::toTwipsX(double v) const { return v * twipsPerUnit(m_scaleMode, true, pageSetup().dpi); }
double Printer::toTwipsY(double v) const { return v * twipsPerUnit(m_scaleMode, false, pageSetup().dpi); }
double Printer::fromTwipsX(double v) const { return v / twipsPerUnit(m_scaleMode, true, pageSetup().dpi); }
double Printer::fromTwipsY(double v) const { return v / twipsPerUnit(m_scaleMode, false, pageSetup().dpi); }

void Printer::checkDevice() const
{
    if (!m_backend->isAvailable())
        raise(ErrPrinter, kNoPrinter);
}

void Printer::openDocument()
{
    if (m_open)
        return;
    // A job starts: the printer may have been installed or removed since
    // the last one, so the print system is asked again (once).
    beginJob();
    checkDevice();
    m_document = {};
    m_document.name = m_documentName;
    m_document.setup = pageSetup();
    m_document.copies = m_copies;
    m_document.pages.append(PrintPage{});
    m_open = true;
}

PrintPage& Printer::currentPage()
{
    openDocument();
    return m_document.pages.last();
}

void Printer::startPage()
{
    m_document.pages.append(PrintPage{});
    m_currentX = m_currentY = 0;
}

void Printer::add(PrintItem item)
{
    currentPage().items.append(std::move(item));
}

void Printer::setFont(const QFont& font)
{
    checkDevice();
    Surface::setFont(font);
}

void Printer::pset(double x, double y, const QColor& color)
{
    PrintItem item;
    item.kind = PrintItem::Point;
    item.rect = QRectF(toTwipsX(x), toTwipsY(y), 0, 0);
    item.color = color;
    item.penWidth = m_drawWidth * kTwipsPerInch / pageSetup().dpi;
    add(std::move(item));
    m_currentX = x;
    m_currentY = y;
}

void Printer::line(double x1, double y1, double x2, double y2, const QColor& color)
{
    PrintItem item;
    item.kind = PrintItem::Line;
    item.rect = QRectF(QPointF(toTwipsX(x1), toTwipsY(y1)), QPointF(toTwipsX(x2), toTwipsY(y2)));
    item.color = color;
    item.penWidth = m_drawWidth * kTwipsPerInch / pageSetup().dpi;
    add(std::move(item));
    m_currentX = x2;
    m_currentY = y2;
}

void Printer::box(double x1, double y1, double x2, double y2, const QColor& color, bool filled)
{
    PrintItem item;
    item.kind = PrintItem::Box;
    item.rect = QRectF(QPointF(toTwipsX(x1), toTwipsY(y1)), QPointF(toTwipsX(x2), toTwipsY(y2))).normalized();
    item.color = color;
    item.filled = filled;
    item.penWidth = m_drawWidth * kTwipsPerInch / pageSetup().dpi;
    add(std::move(item));
    m_currentX = x2;
    m_currentY = y2;
}

void Printer::print(const QString& text, bool newLine)
{
    openDocument();
    const double lineHeight = twipsLineHeight(m_font);
    const double bottom = pageSetup().printableTwips().height();
    double x = toTwipsX(m_currentX);
    double y = toTwipsY(m_currentY);
    const double right = pageSetup().printableTwips().width();
    // A line too long for the rest of the page's width goes on below it:
    // nothing is printed past the right margin.
    QStringList lines;
    for (const QString& line : splitPrintLines(text)) {
        const QStringList pieces = line.isEmpty() ? QStringList{line}
                                                  : breakToWidth(m_font, line, right - (lines.isEmpty() ? x : 0), right);
        lines << pieces;
    }
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            x = 0;
            y += lineHeight;
        }
        if (y > 0 && y + lineHeight > bottom) {
            startPage();
            y = 0;
        }
        const QString& piece = lines[i];
        if (piece.isEmpty())
            continue;
        const double w = twipsTextWidth(m_font, piece);
        PrintItem item;
        item.kind = PrintItem::Text;
        item.rect = QRectF(x, y, w, lineHeight);
        item.text = piece;
        item.font = m_font;
        item.flags = Qt::AlignLeft | Qt::AlignTop;
        item.color = m_foreColor;
        add(std::move(item));
        x += w;
    }
    if (newLine) {
        x = 0;
        y += lineHeight;
    }
    m_currentX = fromTwipsX(x);
    m_currentY = fromTwipsY(y);
}

double Printer::textWidth(const QString& text) const
{
    checkDevice();
    double widest = 0;
    for (const QString& piece : splitPrintLines(text))
        widest = qMax(widest, twipsTextWidth(m_font, piece));
    return fromTwipsX(widest);
}

double Printer::textHeight(const QString& text) const
{
    checkDevice();
    return fromTwipsY(twipsLineHeight(m_font) * splitPrintLines(text).size());
}

void Printer::paintPicture(const QImage& picture, double x, double y, double w, double h)
{
    if (picture.isNull())
        raise(ErrInvalidCall);
    double tw = toTwipsX(w);
    double th = toTwipsY(h);
    if (w <= 0 || h <= 0) {
        const double dpmX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() : 96 / 0.0254;
        const double dpmY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() : 96 / 0.0254;
        if (w <= 0)
            tw = picture.width() / dpmX / 0.0254 * kTwipsPerInch;
        if (h <= 0)
            th = picture.height() / dpmY / 0.0254 * kTwipsPerInch;
    }
    PrintItem item;
    item.kind = PrintItem::Picture;
    item.rect = QRectF(toTwipsX(x), toTwipsY(y), tw, th);
    item.picture = picture;
    add(std::move(item));
}

void Printer::paintDrawing(const QPicture& drawing, const QImage& picture, double x, double y, double w, double h)
{
    paintPicture(picture, x, y, w, h);
    currentPage().items.last().drawing = drawing;
}

void Printer::cls()
{
    currentPage().items.clear();
    m_currentX = m_currentY = 0;
}

void Printer::drawText(const QRectF& box, int flags, const QString& text, bool clip)
{
    PrintItem item;
    item.kind = PrintItem::Text;
    item.rect = QRectF(QPointF(toTwipsX(box.left()), toTwipsY(box.top())),
                       QPointF(toTwipsX(box.right()), toTwipsY(box.bottom())));
    item.text = text;
    item.font = m_font;
    item.flags = flags;
    item.clip = clip;
    item.color = m_foreColor;
    add(std::move(item));
}

int Printer::page() const { return m_open ? int(m_document.pages.size()) : 1; }

void Printer::newPage()
{
    openDocument();
    startPage();
}

void Printer::endDoc()
{
    checkDevice();
    if (!m_open)
        return;
    PrintDocument done = std::move(m_document);
    m_document = {};
    m_open = false;
    m_currentX = m_currentY = 0;
    while (!done.pages.isEmpty() && done.pages.last().isEmpty())
        done.pages.removeLast();
    if (done.pages.isEmpty())
        return;
    if (!m_backend->deliver(done))
        refused();
}

void Printer::endDoc(const std::shared_ptr<PageLayout>& pages)
{
    openDocument();
    PrintDocument done = std::move(m_document);
    m_document = {};
    m_open = false;
    m_currentX = m_currentY = 0;
    done.pages.clear();
    done.source = pages;
    if (!m_backend->deliverLaidOut(done, *pages))
        refused();
}

void Printer::killDoc()
{
    m_document = {};
    m_open = false;
    m_currentX = m_currentY = 0;
}

Printer& printer()
{
    static Printer global;
    return global;
}

std::shared_ptr<PrinterBackend> setPrinterBackend(std::shared_ptr<PrinterBackend> backend)
{
    auto old = printer().setBackend(std::move(backend));
    printer().reset();
    return old;
}

} // namespace plat
