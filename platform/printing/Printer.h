#pragma once
// The runtime's printer object. Drawing collects the pages of one document
// (twips from the top left of the printable area); EndDoc hands the
// document to a backend: the system printer, a PDF file, or memory (the
// report preview and the tests). Without a printer every member that
// touches the device fails with error 482, as the runtime's did.
#include "platform/printing/PrintPage.h"
#include "platform/drawing/Surface.h"

#include <functional>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class QPrinter;

namespace plat {

enum PrinterOrientationConstants { vbPRORPortrait = 1, vbPRORLandscape = 2 };

constexpr int ErrPrinter = 482;

// Where finished documents go.
class PrinterBackend {
public:
    virtual ~PrinterBackend() = default;
    virtual QString deviceName() const = 0;
    // False when there is no printer: the printer's members then fail.
    virtual bool isAvailable() const { return true; }
    // The sheet, unprintable margins and resolution of a fresh printer.
    virtual PageSetup defaultSetup() const { return {}; }
    // Takes a finished document; false when the device refused it.
    virtual bool deliver(const PrintDocument& document) = 0;
    // Takes a document whose source, pages, is still laying its pages out:
    // by default they are laid out, each slice a step of the work under
    // way, and then the whole is delivered. Stopped on the way, nothing is
    // delivered, and that is no refusal; without pages nothing is either.
    virtual bool deliverLaidOut(const PrintDocument& document, PageLayout& pages);
};

// ---- the print system ------------------------------------------------------
// Each question to the print system may be a round trip to a print server
// that is slow or gone, so it is asked only for paper: once per print
// command (the printer check, the job, its copies), never to lay out,
// preview or write a PDF.

// One printer as the print system describes it; no name: none installed.
struct SystemPrinter {
    QString name;
    PageSetup setup;
    // The system's own description, for the job that goes to it.
    std::shared_ptr<const void> handle;

    bool isInstalled() const { return !name.isEmpty(); }
};

// The seam behind the system printer. find answers one question (the
// printer of that name, else the default one, else the first installed);
// print sends a finished document to a printer it found.
struct PrintSystemHandler {
    std::function<SystemPrinter(const QString& printerName)> find;
    std::function<bool(const SystemPrinter& printer, const PrintDocument& document)> print;
};
PrintSystemHandler setPrintSystemHandler(PrintSystemHandler handler);

// How many times the print system was asked for a printer.
int printSystemLookups();

// Has the print system's own thread read what the system offers once (its
// plugin loaded, its printers listed), so that a print's first question
// does not wait for that; a program calls it as it starts.
void startPrintSystem();
// A question to the print system, asked on its own thread: the calling
// window goes on painting and answering while it waits, as long work does.
// Stopped there ("Annulla", Esc), the answer is that no printer answered.
SystemPrinter askPrintSystem(std::function<SystemPrinter()> question);

// A print on paper is about to be decided (is there a printer?): the next
// question asks the print system afresh, and the job that follows keeps
// that answer.
void beginPrintCommand();

// One print command: while it lives the print system's answers hold for
// every job it sends (the copies of one print), and are asked afresh by
// the next command.
class PrintCommand {
public:
    PrintCommand();
    ~PrintCommand();
    PrintCommand(const PrintCommand&) = delete;
    PrintCommand& operator=(const PrintCommand&) = delete;
};

// The system's default printer, or the printer of that name (none
// installed: not available). Asks the print system at the first question
// of a print command and keeps the answer for that command.
class SystemPrinterBackend : public PrinterBackend {
public:
    explicit SystemPrinterBackend(QString printerName = {}) : m_name(std::move(printerName)) {}
    QString deviceName() const override;
    bool isAvailable() const override;
    PageSetup defaultSetup() const override;
    bool deliver(const PrintDocument& document) override;

private:
    const SystemPrinter& answer() const;

    QString m_name;
    mutable std::optional<SystemPrinter> m_answer;
    mutable quint64 m_command = 0;
};

// A PDF file, replaced by each document.
class PdfPrinterBackend : public PrinterBackend {
public:
    explicit PdfPrinterBackend(QString path, PageSetup setup = {});
    QString deviceName() const override { return m_path; }
    PageSetup defaultSetup() const override { return m_setup; }
    bool deliver(const PrintDocument& document) override;
    // Why the last document could not be written ("" when it was).
    QString lastError() const { return m_error; }

private:
    QString m_path;
    PageSetup m_setup;
    QString m_error;
};

// Keeps the documents in memory; can play a missing printer or a printer
// that refuses jobs.
class MemoryPrinterBackend : public PrinterBackend {
public:
    explicit MemoryPrinterBackend(PageSetup setup = {}, QString name = QStringLiteral("Memoria"));
    QString deviceName() const override { return m_name; }
    bool isAvailable() const override { return m_available; }
    PageSetup defaultSetup() const override { return m_setup; }
    bool deliver(const PrintDocument& document) override;

    void setAvailable(bool available) { m_available = available; }
    void setRefuseJobs(bool refuse) { m_refuse = refuse; }
    const QList<PrintDocument>& documents() const { return m_documents; }
    void clear() { m_documents.clear(); }

private:
    PageSetup m_setup;
    QString m_name;
    bool m_available = true;
    bool m_refuse = false;
    QList<PrintDocument> m_documents;
};

// Paints a document on a paged device (a QPrinter set up by the caller, a
// QPdfWriter); false when painting could not start.
bool paintDocument(QPagedPaintDevice& device, const PrintDocument& document);
// Prints on a QPrinter the caller chose (a printer dialog), with the
// document's sheet and the printer's copies.
bool printDocument(QPrinter& printer, const PrintDocument& document);
// Writes a document as a PDF file, replacing the file only when complete.
// Its pages are drawn on the calling thread, each a step of the long work
// under way, and painted into the file on a thread of their own; the
// caller's window answers until the file is whole, its end included.
bool writePdf(const QString& path, const PrintDocument& document, QString* error = nullptr);
// Tests: called on the thread that paints a PDF before each page (from 0)
// and with -1 before the file is ended, so that a test can hold the
// painting there. Returns the previous hook.
std::function<void(int page)> setPdfPaintingHook(std::function<void(int page)> hook);

class Printer : public Surface {
public:
    explicit Printer(std::shared_ptr<PrinterBackend> backend = {});

    std::shared_ptr<PrinterBackend> backend() const { return m_backend; }
    // Sends the following documents elsewhere; an open document is
    // dropped and the sheet becomes the backend's own. Returns the old one.
    std::shared_ptr<PrinterBackend> setBackend(std::shared_ptr<PrinterBackend> backend);
    // Back to a fresh printer on the same backend: default font, twips,
    // position, sheet, copies; an open document is dropped.
    void reset();

    QString deviceName() const;
    // The sheet; a printer on the print system asks it at the first need.
    const PageSetup& pageSetup() const;
    void setPageSize(const QPageSize& size);
    // The sheet, in twips, oriented.
    double width() const;
    double height() const;
    int orientation() const;
    void setOrientation(int orientation);
    int copies() const { return m_copies; }
    void setCopies(int copies);
    QString documentName() const { return m_documentName; }
    void setDocumentName(const QString& name) { m_documentName = name; }

    int scaleMode() const { return m_scaleMode; }
    void setScaleMode(int mode);
    // The printable area in the current scale units.
    double scaleWidth() const override;
    double scaleHeight() const override;
    // Width of lines and points in printer dots.
    int drawWidth() const { return m_drawWidth; }
    void setDrawWidth(int dots);

    void setFont(const QFont& font) override;
    void pset(double x, double y, const QColor& color) override;
    void line(double x1, double y1, double x2, double y2, const QColor& color) override;
    void box(double x1, double y1, double x2, double y2, const QColor& color, bool filled) override;
    // Prints at the current position; a line that would pass the bottom of
    // the printable area goes to the top of a new page first.
    void print(const QString& text, bool newLine = true) override;
    double textWidth(const QString& text) const override;
    double textHeight(const QString& text = QStringLiteral("W")) const override;
    // A width or height of 0 or less takes the picture's own size.
    void paintPicture(const QImage& picture, double x, double y, double w, double h) override;
    // The same picture also kept as its drawing commands, which paint it.
    void paintDrawing(const QPicture& drawing, const QImage& picture, double x, double y, double w, double h);
    // Clears the current page and returns to its top left.
    void cls() override;

    // Text laid out in a box (scale units), with Qt alignment and wrap
    // flags, cut at the box when clip is set; the position does not move.
    void drawText(const QRectF& box, int flags, const QString& text, bool clip = true);

    // The page being drawn, from 1.
    int page() const;
    void newPage();
    // Ends the document and hands it over; fails when the device refuses it.
    // Trailing empty pages are not sent; a document without any drawing
    // sends nothing.
    void endDoc();
    // Ends the document with the pages that pages lays out (a long text)
    // instead of what was drawn on it, handed over as endDoc hands one:
    // the device is asked once, and the pages are laid out as it takes
    // them (the preview shows the first ones meanwhile).
    void endDoc(const std::shared_ptr<PageLayout>& pages);
    // Drops the open document.
    void killDoc();
    bool isPrinting() const { return m_open; }
    // The open document as drawn so far.
    const PrintDocument& document() const { return m_document; }

private:
    void checkDevice() const;
    void openDocument();
    PrintPage& currentPage();
    void startPage();
    double toTwipsX(double v) const;
    double toTwipsY(double v) const;
    double fromTwipsX(double v) const;
    double fromTwipsY(double v) const;
    void add(PrintItem item);
    PageSetup& setup();

    std::shared_ptr<PrinterBackend> m_backend;
    // Taken from the backend when first needed, not when the printer is
    // made or reset: a preview never asks the print system.
    mutable std::optional<PageSetup> m_setup;
    int m_scaleMode = vbTwips;
    int m_drawWidth = 1;
    int m_copies = 1;
    QString m_documentName;
    bool m_open = false;
    PrintDocument m_document;
};

// The runtime's global printer, on the system printer unless a backend was
// set. Only the user-interface thread uses it.
Printer& printer();
// Sends the global printer's documents to another backend (tests, PDF
// output); resets the printer. Returns the previous backend.
std::shared_ptr<PrinterBackend> setPrinterBackend(std::shared_ptr<PrinterBackend> backend);

} // namespace plat
