#pragma once
// The data reports' preview window: the pages of a finished document with
// zoom and page choice, printed through the printer dialog or saved as a
// PDF file. Showing it, the printer dialog and the save dialog go through
// the platform's dialog seams (platform/dialogs/Dialogs.h).
#include "platform/printing/PrintPage.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;

namespace plat {

class LongWork;

// "Salva PDF...": asks where (suggesting name + ".pdf"), writes the
// document there while window (the active one when none) shows the
// progress; a failure is reported. False when nothing was saved.
bool savePdfAs(const PrintDocument& document, const QString& name, QWidget* window = nullptr);

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(PrintDocument document, const QString& caption, QWidget* parent = nullptr);

    // The document with every page drawn (what a test reads).
    PrintDocument document() const { return m_document.drawn(); }
    // The document as held: a long report's pages are drawn from its
    // layout when shown, printed or saved.
    const PrintDocument& shownDocument() const { return m_document; }
    int pageCount() const { return m_document.pageCount(); }
    int currentPage() const { return m_page; }  // from 1
    void showPage(int page);
    int zoom() const { return m_zoom; }         // per cent
    void setZoom(int percent);
    // A page as shown at a zoom (100: the sheet at 96 dots per inch).
    QImage pageImage(int page, int zoom) const;
    // Any page of a sheet as the preview shows it at a zoom.
    static QImage pageImage(const PrintPage& page, const PageSetup& setup, int zoom);

    // "Stampa...": the printer dialog, then the document on the chosen
    // printer; what that printer's border would cut is named first and
    // printed only when the user says so. A failure is reported. False
    // when nothing was printed.
    bool printReport();
    // "Salva PDF...": the save dialog, then the PDF file; a failure is
    // reported. False when nothing was saved.
    bool savePdf();

    // The document's source has laid out more pages while the preview is
    // shown (a long report laid out a page at a time).
    void morePages();

    // Shows a document: modal waits until the window closes (through the
    // modal-window seam, so a test drives it); modeless returns at once and
    // the window deletes itself when closed.
    static void present(const PrintDocument& document, const QString& caption, const QSizeF& windowTwips,
                        bool modal);
    // The same for a preview made by the caller, which it takes over.
    static void present(ReportPreview* preview, bool modal);
    // A document whose pages are still being laid out: shown at once in a
    // preview (of that size when given), which paints before its first
    // page is laid out and work, the owner's, ends (one bar for one piece
    // of work); the pages are then laid out a slice a step of a bar of the
    // preview's own, each shown as it comes, the user free to look at the
    // pages, turn them, zoom and scroll; "Annulla", Esc or closing it
    // there stops them. Returns the preview, every page laid out, to
    // present (shown already when pages remained); none when stopped.
    // Modal: no other window takes input from its showing on.
    static ReportPreview* layOutShown(const PrintDocument& document, PageLayout& pages, QWidget* owner,
                                      LongWork& work, const QSize& size, bool modal);

private:
    void refresh();

    PrintDocument m_document;
    int m_page = 1;
    int m_zoom = 100;
    bool m_blank = false; // the page shown had not come yet
    QLabel* m_sheet = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pagesLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    // What shows the pages: the sheet, the arrows, the page and the zoom.
    QList<QWidget*> m_viewing;
};

} // namespace plat
