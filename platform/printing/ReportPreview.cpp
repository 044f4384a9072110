#include "platform/printing/ReportPreview.h"
#include "platform/files/SafeFile.h"

#include "platform/work/Clock.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/drawing/FlatScrollBar.h"
#include "platform/work/Guard.h"
#include "platform/work/LongWork.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/dialogs/OwnedWindow.h"
#include "platform/printing/PaperBorder.h"
#include "platform/printing/PrintJob.h"
#include "platform/printing/Printer.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace plat {

namespace {

constexpr int kZooms[] = {50, 75, 100, 150, 200};

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// A page arrow as wide as its caption needs: the style's least width of a
// push button would take the room the other captions need on a narrow
// screen.
class ArrowButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override
    {
        QSize size = QPushButton::sizeHint();
        const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this);
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        size.setWidth(std::min(size.width(), std::max(size.height(), fontMetrics().horizontalAdvance(text()) +
                                                                         2 * (margin + frame) + 8)));
        return size;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

QPushButton* arrow(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new ArrowButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The most pages a count is made room for: the toolbar keeps its width
// while a long report's pages arrive.
constexpr int kWidestPageCount = 999999;

} // namespace

ReportPreview::ReportPreview(PrintDocument document, const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_document(std::move(document))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    // The size a report asks for wins over the toolbar's natural width.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);

    QPushButton* print = button(this, "BtnStampa", QStringLiteral("Stampa..."));
    QPushButton* pdf = button(this, "BtnPdf", QStringLiteral("Salva PDF..."));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("CmbZoom"));
    for (int z : kZooms)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);
    QPushButton* back = arrow(this, "BtnPrecedente", QStringLiteral("<"));
    QPushButton* next = arrow(this, "BtnSuccessiva", QStringLiteral(">"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("SpinPagina"));
    // As wide as the widest count needs from the start.
    m_pageBox->setRange(1, kWidestPageCount);
    m_pageBox->setMinimumWidth(m_pageBox->sizeHint().width());
    m_pageBox->setRange(1, qMax(1, pageCount()));
    m_pagesLabel = new QLabel(QStringLiteral("di %1").arg(kWidestPageCount), this);
    m_pagesLabel->setObjectName(QStringLiteral("LblPagine"));
    m_pagesLabel->setMinimumWidth(m_pagesLabel->sizeHint().width());
    m_pagesLabel->setText(QStringLiteral("di %1").arg(pageCount()));
    QPushButton* close = button(this, "BtnChiudi", QStringLiteral("Chiudi"));
    bar->addWidget(print);
    bar->addWidget(pdf);
    bar->addWidget(new QLabel(QStringLiteral("Zoom:"), this));
    bar->addWidget(m_zoomBox);
    bar->addWidget(back);
    bar->addWidget(new QLabel(QStringLiteral("Pagina"), this));
    bar->addWidget(m_pageBox);
    bar->addWidget(m_pagesLabel);
    bar->addWidget(next);
    bar->addStretch();
    bar->addWidget(close);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("Foglio"));
    scroll->setAlignment(Qt::AlignHCenter);
    scroll->setBackgroundRole(QPalette::Dark);
    plat::useFlatScrollBars(scroll);
    m_sheet = new QLabel(scroll);
    scroll->setWidget(m_sheet);
    layout->addWidget(scroll, 1);
    m_viewing = {scroll, back, next, m_pageBox, m_zoomBox};

    m_zoomBox->setCurrentIndex(2);
    // Each asks in a modal window, then goes on with this one's pages.
    connect(print, &QPushButton::clicked, this, [this] { raiseEvent(this, [this] { printReport(); }); });
    connect(pdf, &QPushButton::clicked, this, [this] { raiseEvent(this, [this] { savePdf(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(back, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int p) { showPage(p); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this,
            [this](int i) { setZoom(m_zoomBox->itemData(i).toInt()); });
    // Never narrower than its toolbar, whatever size a report asks for,
    // so every caption shows whole; within the screen.
    setMinimumWidth(std::min(bar->minimumSize().width() + layout->contentsMargins().left() +
                                 layout->contentsMargins().right(),
                             screenSize().width()));
    resize(900, 700);
    // The window hears its first events before its first page is drawn
    // (a page full of text takes a tenth of a second and more): the sheet
    // shows blank until then.
    m_blank = true;
    m_sheet->setPixmap(QPixmap::fromImage(pageImage(PrintPage{}, m_document.setup, m_zoom)));
    m_sheet->adjustSize();
    QTimer::singleShot(0, this, [this] {
        if (m_blank)
            refresh();
    });
}

void ReportPreview::showPage(int page)
{
    page = qBound(1, page, qMax(1, pageCount()));
    if (page == m_page)
        return;
    m_page = page;
    m_pageBox->setValue(page);
    refresh();
}

void ReportPreview::setZoom(int percent)
{
    if (percent <= 0 || percent == m_zoom)
        return;
    m_zoom = percent;
    const int i = m_zoomBox->findData(percent);
    if (i >= 0)
        m_zoomBox->setCurrentIndex(i);
    refresh();
}

QImage ReportPreview::pageImage(int page, int zoom) const
{
    if (page < 1 || page > pageCount())
        return pageImage(PrintPage{}, m_document.setup, zoom);
    return pageImage(m_document.page(page - 1), m_document.setup, zoom);
}

QImage ReportPreview::pageImage(const PrintPage& page, const PageSetup& setup, int zoom)
{
    const double dpi = 96.0 * zoom / 100.0;
    const double perTwip = dpi / kTwipsPerInch;
    const QSizeF sheet = setup.sheetTwips();
    QImage image(qMax(1, qRound(sheet.width() * perTwip)), qMax(1, qRound(sheet.height() * perTwip)),
                 QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    if (!page.isEmpty()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QMarginsF m = setup.margins;
        painter.translate(m.left() * perTwip, m.top() * perTwip);
        paintPage(painter, page, perTwip, perTwip);
    }
    return image;
}

void ReportPreview::morePages()
{
    const QSignalBlocker quiet(m_pageBox);
    m_pageBox->setRange(1, qMax(1, pageCount()));
    m_pagesLabel->setText(QStringLiteral("di %1").arg(pageCount()));
    // The sheet shown blank until its page came.
    if (m_blank && m_page <= pageCount())
        refresh();
}

void ReportPreview::refresh()
{
    m_blank = m_page > pageCount();
    m_sheet->setPixmap(QPixmap::fromImage(pageImage(m_page, m_zoom)));
    m_sheet->adjustSize();
}

bool ReportPreview::printReport()
{
    PrinterChoice initial;
    initial.copies = qMax(1, m_document.copies);
    const std::optional<PrinterChoice> choice = ShowPrinterDialog(initial);
    if (!choice)
        return false;
    const int copies = qMax(1, choice->copies);
    // Each page drawn for the printer or the file is a step: the window
    // paints meanwhile, and a stop sends nothing and writes nothing.
    std::optional<LongWork> printing(std::in_place, this, QStringLiteral("Stampa in corso..."));
    LongWork& work = *printing;
    if (!choice->outputFileName.isEmpty()) {
        // Printing to a file writes it as every file is written, with
        // every copy in it; no printer is asked.
        PrintDocument all = m_document.repeated(copies);
        all.copies = 1;
        work.setTotal(all.pageCount());
        if (QString error; !writePdf(choice->outputFileName, all, &error)) {
            work.end();
            if (!work.stopped())
                MsgBox(saveFailedMessage(choice->outputFileName, error), vbCritical);
            return false;
        }
        return true;
    }
    // One question to the print system for this print.
    PrintCommand command;
    const std::shared_ptr<PrinterBackend> device = chosenPrinter(choice->printerName);
    if (!device->isAvailable()) {
        work.end();
        MsgBox(kNoPrinter, vbCritical);
        return false;
    }
    PrintDocument job = m_document;
    job.copies = copies;
    // What the printer's border would cut is named before anything goes
    // to paper (a file has no border); each page looked at is a step.
    work.setTotal(2 * qint64(job.pageCount()));
    const std::optional<QStringList> cut = cutOnPaper(job, device->defaultSetup());
    if (!cut)
        return false;
    if (!cut->isEmpty()) {
        work.end();
        if (!printDocumentCutAnyway(*cut, paperFor(job, device->defaultSetup())))
            return false;
        printing.reset();
        printing.emplace(this, QStringLiteral("Stampa in corso..."));
        printing->setTotal(job.pageCount());
    }
    LongWork& sending = *printing;
    if (!device->deliver(job)) {
        sending.end();
        if (!sending.stopped())
            MsgBox(QStringLiteral("Impossibile stampare, controllare le impostazioni della stampante..."),
                   vbCritical);
        return false;
    }
    return true;
}

bool savePdfAs(const PrintDocument& document, const QString& name, QWidget* window)
{
    // The dialog says which print it saves.
    const QString title = name.isEmpty() ? QStringLiteral("Salva la stampa come PDF")
                                         : QStringLiteral("Salva \"%1\" come PDF").arg(name);
    const QString path = chooseSaveFile({FileDialogKind::Save, title, QStringLiteral("Documenti PDF|*.pdf"), {},
                                         (name.isEmpty() ? QStringLiteral("Stampa") : name) + QStringLiteral(".pdf")});
    if (path.isEmpty())
        return false;
    // Each page written is a step; stopped, the file is not written and
    // one already there stays as it was.
    LongWork work(workWindow(window), QStringLiteral("Salvataggio del PDF in corso..."));
    work.setTotal(document.pageCount());
    if (QString error; !writePdf(path, document, &error)) {
        work.end();
        if (!work.stopped())
            MsgBox(saveFailedMessage(path, error), vbCritical);
        return false;
    }
    return true;
}

bool ReportPreview::savePdf()
{
    return savePdfAs(m_document, m_document.name, this);
}

void ReportPreview::present(const PrintDocument& document, const QString& caption, const QSizeF& windowTwips,
                            bool modal)
{
    QWidget* owner = workWindow();
    QPointer<ReportPreview> preview;
    {
        // Its first page is drawn while the window it was asked from goes
        // on painting; stopped there, no preview.
        LongWork work(owner, QStringLiteral("Anteprima in corso..."));
        preview = new ReportPreview(document, caption, owner);
        if (work.stopped() || !preview) {
            delete preview.data();
            return;
        }
    }
    // Twips of the screen: 15 a pixel.
    if (windowTwips.width() > 0 && windowTwips.height() > 0)
        preview->resize(qRound(windowTwips.width() / 15), qRound(windowTwips.height() / 15));
    present(preview, modal);
}

ReportPreview* ReportPreview::layOutShown(const PrintDocument& document, PageLayout& pages, QWidget* owner,
                                         LongWork& work, const QSize& size, bool modal)
{
    // Owned here until it is presented; its window may take it first.
    OwnedWindow<ReportPreview> preview(document, document.name, owner);
    if (work.stopped() || !preview)
        return nullptr;
    if (size.isValid())
        preview->resize(size);
    if (modal)
        preview->setWindowModality(Qt::ApplicationModal);
    if (pages.laidOut())
        return preview.release();
    // The preview shows, its sheet still blank, and paints before its
    // first page is laid out: from the click on the window never waits
    // for a page. From here the preview shows the work and stops it: the
    // window it was asked from keeps no bar and no "Annulla" of its own.
    preview->show();
    work.end();
    LongWork more(preview.get(), QStringLiteral("Impaginazione in corso..."));
    more.setTotal(1000);
    for (QWidget* viewing : preview->m_viewing)
        more.letThrough(viewing);
    if (!more.takeEvents() || !preview)
        return nullptr;
    while (!pages.laidOut()) {
        if (!more.progress(pages.thousandths()) || !preview)
            return nullptr;
        pages.layOutMore();
        if (!preview)
            return nullptr;
        // A report that prints its number of pages shows none before its
        // last one is laid out.
        if (pages.showable())
            preview->morePages();
    }
    if (more.stopped() || !preview)
        return nullptr;
    return preview.release();
}

void ReportPreview::present(ReportPreview* preview, bool modal)
{
    if (modal) {
        // It goes when the call ends, unless its window took it first.
        const QPointer<ReportPreview> owned(preview);
        showModal(preview);
        delete owned.data();
    } else {
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->show();
    }
}

} // namespace plat
