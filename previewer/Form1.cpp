/*
 * Shows a report as a page on screen and sends it to a printer, a PDF or a bitmap, with m_layout
 * doing the drawing in all cases. load() sets the zoom, lists the templates and reads the data,
 * then TemplateSelection reads the chosen template, draws it and fills the page list. A change of
 * zoom or page ends in RefreshSheet, which draws the sheet again. Printing and exporting pass
 * readyToPrint, ask the user for a target and then hold a Job, which turns the window's actions
 * off and sets m_job. The window can be closed under a dialog, so the code after the printer, file
 * and folder dialogs checks m_unloaded before going on.
 */
#include "previewer/Form1.h"
#include "platform/text/CheckedNumbers.h"
#include "platform/files/DataFiles.h"
#include "platform/files/SafeFile.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/work/EndingErrors.h"
#include "platform/work/Guard.h"
#include "platform/controls/ListView.h"
#include "platform/work/LongWork.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/controls/PictureBox.h"
#include "platform/printing/PrintJob.h"
#include "platform/core/RuntimeError.h"
#include "shared/WindowPlacement.h"
#include "platform/work/Handlers.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <algorithm>
#include <cmath>

namespace stampiro {

namespace {

// Pixels at 15 twips each: 480 / 15 = 32, and for the list's width below 2895 / 15 = 193.
constexpr int kToolbarHeight = 32;   // 480 twips
constexpr int kListWidth = 193;      // 2895 twips
constexpr int kBarSize = 17;
// The order of the entries counts: ExportCommand takes position 2, counted from 1, as the bitmap
// and any other as PDF.
const QString kFilter = QStringLiteral("File PDF|*.pdf|Immagini bitmap (*.bmp)|*.bmp");

// Calls a function whenever the widget it filters is resized, so that widget needs no subclass to
// lay out its children. In both uses here the watched widget is also the parent, which owns the
// watcher and deletes it.
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QObject* parent, std::function<void()> onResize) : QObject(parent), m_on(std::move(onResize)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            m_on();
        // False lets the event go on to the widget, which still handles its own resize.
        return false;
    }

private:
    std::function<void()> m_on;
};

} // namespace

// While a print or an export runs, every action of its window (menus,
// toolbar, shortcuts) is off, so that no second job starts inside it;
// the actions come back as they were however the job ends.
class ActionsOff {
public:
    // Searches the whole tree of children, so menu and toolbar actions are both found. The action
    // in keep stays on: Job passes the one that holds the progress bar.
    ActionsOff(QWidget* window, const QAction* keep)
    {
        for (QAction* a : window->findChildren<QAction*>()) {
            // An action that is already off is not recorded, so the destructor does not turn on
            // something that was off before the job.
            if (a == keep || !a->isEnabled())
                continue;
            a->setEnabled(false);
            m_off << a;
        }
    }
    ~ActionsOff()
    {
        // The pointers turn null when an action is deleted during the job, hence the check before
        // it is used.
        for (const QPointer<QAction>& a : std::as_const(m_off))
            if (a)
                a->setEnabled(true);
    }
    ActionsOff(const ActionsOff&) = delete;
    ActionsOff& operator=(const ActionsOff&) = delete;

private:
    QList<QPointer<QAction>> m_off;
};

namespace {

// The printer's device for one job, its own one back when the job ends.
class BackendForJob {
public:
    // The current backend is stored by the initialiser, before the body replaces it. The shared
    // pointer also keeps it alive while the printer uses the other one.
    explicit BackendForJob(std::shared_ptr<plat::PrinterBackend> chosen)
        : m_own(plat::printer().backend())
    {
        plat::printer().setBackend(std::move(chosen));
    }
    ~BackendForJob() { plat::printer().setBackend(m_own); }
    BackendForJob(const BackendForJob&) = delete;
    BackendForJob& operator=(const BackendForJob&) = delete;

private:
    std::shared_ptr<plat::PrinterBackend> m_own;
};

} // namespace

// Only builds the widgets and sets a first size; the zoom entries, templates and data come with
// load().
Form1::Form1(const StartValues& start, QWidget* parent)
    : QMainWindow(parent)
    , m_start(start)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kPreviewTitle);
    build();
    resize(877, 626);  // 13155 x 9390 twips
}

// Its print data is emptied on the way out, as at a close; nothing of that
// may leave the window's end.
Form1::~Form1()
{
    // After a close this does nothing more, since closeEvent has already run unload() and
    // m_unloaded is set.
    plat::endingErrors([this] { unload(); });
}

// Creates the widgets and connects them; nothing is drawn yet. The sheet and the scroll bars must
// exist before the watcher on m_client is installed at the end, because ResizeStep uses them all
// and tests only m_client for null.
void Form1::build()
{
    auto* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* esci = file->addAction(QStringLiteral("&Esci"));
    esci->setObjectName(QStringLiteral("esci"));
    plat::onTriggered(esci, this, [this] { close(); });

    m_client = new QWidget(this);
    m_client->setAutoFillBackground(true);
    m_client->setBackgroundRole(QPalette::Dark);
    setCentralWidget(m_client);

    m_toolbar = new QToolBar(m_client);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    QAction* print = m_toolbar->addAction(QStringLiteral("Stampa..."));
    print->setObjectName(QStringLiteral("Stampa"));
    // A tool button drops a trailing "..." unless told otherwise.
    print->setIconText(print->text());
    m_toolbar->addSeparator();
    QAction* exportAction = m_toolbar->addAction(QStringLiteral("Esporta"));
    exportAction->setObjectName(QStringLiteral("Esporta"));
    m_toolbar->addSeparator();
    plat::onTriggered(print, this, [this] { PrintCommand(); });
    plat::onTriggered(exportAction, this, [this] { ExportCommand(); });

    auto* picture1 = new QWidget;
    picture1->setObjectName(QStringLiteral("Picture1"));
    auto* row = new QHBoxLayout(picture1);
    row->setContentsMargins(8, 0, 0, 0);
    auto* label1 = new QLabel(QStringLiteral("Zoom:"));
    label1->setObjectName(QStringLiteral("Label1"));
    m_zoom = new QComboBox;
    m_zoom->setObjectName(QStringLiteral("CmbZoom"));
    auto* label3 = new QLabel(QStringLiteral("Pagina:"));
    label3->setObjectName(QStringLiteral("Label3"));
    m_page = new QComboBox;
    m_page->setObjectName(QStringLiteral("CmbPage"));
    m_pageCount = new QLabel;
    m_pageCount->setObjectName(QStringLiteral("PCount"));
    for (QWidget* w : {static_cast<QWidget*>(label1), static_cast<QWidget*>(m_zoom), static_cast<QWidget*>(label3),
                       static_cast<QWidget*>(m_page), static_cast<QWidget*>(m_pageCount)})
        row->addWidget(w);
    m_toolbar->addWidget(picture1);
    connect(m_zoom, &QComboBox::activated, this, [this] { ZoomStep(); });
    connect(m_page, &QComboBox::activated, this, &Form1::PageStep);

    auto* picture3 = new QWidget;
    picture3->setObjectName(QStringLiteral("Picture3"));
    auto* progressRow = new QHBoxLayout(picture3);
    progressRow->setContentsMargins(8, 0, 0, 0);
    m_progressText = new QLabel;
    m_progressText->setObjectName(QStringLiteral("Label5"));
    // As wide as "100 %" from the start: a new percentage repaints the
    // label, not the whole toolbar laid out again.
    m_progressText->setMinimumWidth(m_progressText->fontMetrics().horizontalAdvance(QStringLiteral("100 %")));
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setTextVisible(false);
    progressRow->addWidget(m_progressText);
    progressRow->addWidget(m_progress);
    // The action, not the widget, is kept: a widget in a toolbar is shown and hidden through the
    // action that addWidget returns.
    m_progressAction = m_toolbar->addWidget(picture3);
    m_progressAction->setVisible(false);

    m_listCont = new QWidget(m_client);
    m_listCont->setObjectName(QStringLiteral("ListCont"));
    m_listCont->setAutoFillBackground(true);
    m_listCont->setBackgroundRole(QPalette::Window);
    m_docName = new QLabel(m_listCont);
    m_docName->setObjectName(QStringLiteral("LDocName"));
    m_docName->setAlignment(Qt::AlignCenter);
    QFont docFont(QStringLiteral("Arial"));
    docFont.setPointSizeF(9.75);
    docFont.setBold(true);
    m_docName->setFont(docFont);
    m_docName->setGeometry(0, 4, kListWidth, 20);
    auto* line2 = new QFrame(m_listCont);
    line2->setObjectName(QStringLiteral("Line2"));
    line2->setFrameShape(QFrame::HLine);
    line2->setGeometry(4, 26, kListWidth - 8, 2);
    m_list = new plat::ListView(m_listCont);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->addColumnHeader(QString(), kListWidth - 10);
    m_list->setHeaderHidden(true);
    m_list->move(0, 30);
    plat::on(m_list, &plat::ListView::itemClick, this, [this] { TemplateSelection(); });
    m_pathPanel = new QWidget(m_listCont);
    m_pathPanel->setObjectName(QStringLiteral("Picture2"));
    auto* pathRow = new QHBoxLayout(m_pathPanel);
    pathRow->setContentsMargins(4, 2, 4, 2);
    auto* label4 = new QLabel(QStringLiteral("Percorso:"));
    label4->setObjectName(QStringLiteral("Label4"));
    m_folder = new QLineEdit;
    m_folder->setObjectName(QStringLiteral("Label2"));
    m_folder->setReadOnly(true);
    auto* browse = new QPushButton(QStringLiteral("..."));
    browse->setObjectName(QStringLiteral("Command1"));
    browse->setFixedWidth(24);
    pathRow->addWidget(label4);
    pathRow->addWidget(m_folder);
    pathRow->addWidget(browse);
    m_pathPanel->resize(kListWidth, 30);
    connect(browse, &QPushButton::clicked, this, [this] { plat::raiseEvent(this, [&] { FolderChoice(); }); });
    m_listCont->installEventFilter(new ResizeWatcher(m_listCont, [this] {
        // The path panel at the bottom, the list filling the space above it.
        const int h = m_listCont->height();
        // The panel is placed first, because the list's height is worked out from the panel's new
        // top. In a very low window the height stops at 0 instead of going negative.
        m_pathPanel->setGeometry(0, h - m_pathPanel->height(), m_listCont->width(), m_pathPanel->height());
        m_list->setGeometry(0, m_list->y(), m_listCont->width(), qMax(0, m_pathPanel->y() - m_list->y()));
    }));

    m_sheet = new PictureBox(m_client);
    m_sheet->setObjectName(QStringLiteral("Sheet"));
    m_sheet->setBackColor(Qt::white);
    m_sheet->move(kRestingLeft, kRestingTop);
    m_vscroll = new QScrollBar(Qt::Vertical, m_client);
    m_vscroll->setObjectName(QStringLiteral("VScroll1"));
    m_hscroll = new QScrollBar(Qt::Horizontal, m_client);
    m_hscroll->setObjectName(QStringLiteral("HScroll1"));
    m_vscroll->resize(kBarSize, 100);
    m_hscroll->resize(100, kBarSize);
    // A bar's value is how far the sheet has moved up or left from its resting place, so value 0
    // is the sheet at rest. Each bar changes one coordinate and keeps the other.
    connect(m_vscroll, &QScrollBar::valueChanged, this, [this](int v) { m_sheet->move(m_sheet->x(), kRestingTop - v); });
    connect(m_hscroll, &QScrollBar::valueChanged, this, [this](int v) { m_sheet->move(kRestingLeft - v, m_sheet->y()); });
    m_corner = new QWidget(m_client);
    m_corner->setObjectName(QStringLiteral("Text1"));
    m_corner->resize(kBarSize, kBarSize);
    m_client->installEventFilter(new ResizeWatcher(m_client, [this] { ResizeStep(); }));
}

// The order matters: ZoomStep comes first, since without page measures nothing can be drawn and
// the rest is skipped with m_startFailed set. The data are read before TemplateSelection, which
// draws the first page.
void Form1::load()
{
    report::LoadWindowPlacement(this, kProgramTitle, objectName());
    // These texts also serve as keys: selectZoom finds "100%" and "150%" by their text, and
    // ZoomStep drops the last character to get the number. A changed entry must keep to both.
    for (const char* z : {"50%", "100%", "150%", "200%"})
        m_zoom->addItem(QString::fromLatin1(z));
    // Setting the index in code does not emit activated, so ZoomStep has to be called by hand.
    m_zoom->setCurrentIndex(1);
    if (!ZoomStep()) {
        m_startFailed = true;
        return;
    }
    m_folder->setText(m_start.TemplatePattern.left(m_start.TemplatePattern.size() - 5));
    fillTemplateList();
    m_data.LoadDB(m_start.DataFolder, m_start.ReportName);
    // Damaged data are reported, but loading goes on with what LoadDB has left in m_data.
    if (!m_data.damage().isEmpty())
        plat::MsgBox(m_data.damage(), plat::vbCritical, kProgramTitle);
    m_docName->setText(QStringLiteral("Modelli ") + m_start.ReportName);
    TemplateSelection();
}

// Fills the list from the folder and file pattern in m_start.TemplatePattern. A folder problem is
// kept in m_folderProblem as well as shown, so that readyToPrint can give it as the reason when no
// template is loaded.
void Form1::fillTemplateList()
{
    m_list->clearItems();
    const QString pattern = m_start.TemplatePattern;
    const QFileInfo info(pattern);
    // A folder on the way that is a pipe, a file or (where links are not
    // followed) a link lists nothing, and the user is told which.
    m_folderProblem = plat::folderProblem(info.path());
    if (!m_folderProblem.isEmpty()) {
        plat::MsgBox(m_folderProblem, plat::vbExclamation, kProgramTitle);
        return;
    }
    QDir dir(info.path());
    // A pipe, a folder or a link to nothing under a template's name is
    // listed too: choosing it says what it is and what to do.
    const QStringList files = dir.entryList({info.fileName()}, QDir::Files | QDir::System | QDir::Dirs |
                                                                   QDir::NoDotAndDotDot,
                                            QDir::Name | QDir::IgnoreCase);
    for (const QString& f : files)
        m_list->addItem(f);
    // The list counts its entries from 1, so this is the first file by name; TemplateSelection
    // treats an index under 1 as no selection.
    if (!files.isEmpty())
        m_list->selectIndex(1);
}

// The entry must be one of the texts added in load(). For any other, findText gives -1, the
// current text becomes empty and the zoom would be read as 0.
void Form1::selectZoom(const QString& entry)
{
    m_zoom->setCurrentIndex(m_zoom->findText(entry));
    ZoomStep();
}

// Sizes the sheet for the chosen zoom, draws the page again and adjusts the scroll bars. The zoom
// must be in m_layout before RefreshSheet draws, and ResizeStep comes last because the scroll
// ranges depend on the new sheet size. When the page measures fail it returns false and the sheet
// stays hidden.
bool Form1::ZoomStep()
{
    m_sheet->hide();
    m_sheet->cls();
    try {
        QString entry = m_zoom->currentText();
        entry.chop(1);
        m_layout.zoom = entry.toInt();
        // The sheet is 750 pixels wide at 100%: "150%" gives 150 * 750 / 100 = 1125, "50%" gives
        // 375. The height follows in the proportions of the reference page, so the preview keeps
        // the shape of the paper.
        const int width = m_layout.zoom * 750 / 100;
        const int height = plat::evenInt(width * ref::pageHeight() / ref::pageWidth());
        m_sheet->resize(width, height);
    } catch (const plat::RuntimeError&) {
        plat::MsgBox(plat::kNoPrinter, plat::vbCritical, kProgramTitle);
        return false;
    }
    RefreshSheet();
    m_sheet->show();
    ResizeStep();
    return true;
}

// Draws the selected page on the sheet, with the toolbar's bar following the drawing. It clears
// the sheet first, so it can be called again at any time for the same page.
void Form1::RefreshSheet()
{
    m_sheet->cls();
    PrinterObject device;
    device.SetDevice(m_sheet);
    // An empty page list has index -1, as when TemplateSelection has just cleared it; the first
    // page is drawn then.
    const int page = qMax(0, m_page->currentIndex());
    m_progress->setMinimum(1);
    m_progress->setMaximum(qMax(1, m_tpl.count()));
    m_progress->setValue(0);
    setProgressText(QStringLiteral("0 %"));
    m_progressAction->setVisible(true);
    // The share is 100 / (count / i): step 5 of 20 gives 100 / 4 = 25 %. The division is done in
    // double, so a count that is no multiple of i loses nothing.
    m_layout.progress = [this](int i, int count) {
        m_progress->setValue(i);
        setProgressText(QString::number(plat::evenInt(100.0 / (double(count) / i))) + QStringLiteral(" %"));
    };
    // A RuntimeError ends the drawing with what is already on the sheet; the bar is still taken
    // down below.
    try {
        m_layout.DrawReport(page, device);
    } catch (const plat::RuntimeError&) {
    }
    // Cleared because print and PDF jobs call DrawReport as well: left in place, it would move the
    // bar by steps within a page while drawPdf counts pages on it.
    m_layout.progress = nullptr;
    hideProgress();
    m_sheet->update();
}

void Form1::setProgressText(const QString& text) { m_progressText->setText(text); }

// Gone now, not at the toolbar's next layout: a message may follow.
void Form1::hideProgress()
{
    m_progressAction->setVisible(false);
    m_toolbar->layout()->activate();
}

// Loads the selected template and shows its first page at 100%. If ReadTemplate reports a failure,
// the template name, the page list and the zoom stay as they were.
void Form1::TemplateSelection()
{
    const int selected = m_list->selectedIndex();
    if (selected < 1)
        return;
    // Plain joining, which relies on the folder text ending in a separator.
    const QString path = m_folder->text() + m_list->itemText(selected);
    if (report::ReadTemplate(path, m_tpl, m_start.ReportName, m_start.ReportTitle, kProgramTitle) != 0)
        return;
    m_templateLoaded = true;
    m_templateName = m_list->itemText(selected);
    // Emptied before the drawing, so that RefreshSheet starts from the first page and not from the
    // number chosen for the previous template.
    m_page->clear();
    selectZoom(QStringLiteral("100%"));
    // PageCount is read after selectZoom has drawn the new template, not before.
    m_pageCount->setText(QStringLiteral("di ") + QString::number(m_layout.PageCount));
    for (int p = 1; p <= m_layout.PageCount; ++p)
        m_page->addItem(QString::number(p));
    // selectZoom has just drawn the first page, so PageStep is held off while that page is
    // selected; otherwise it would be drawn twice.
    m_pagesReady = false;
    m_page->setCurrentIndex(0);
    PageStep();
    m_pagesReady = true;
}

void Form1::PageStep()
{
    if (m_pagesReady)
        RefreshSheet();
}

// Lays out the client area by hand: toolbar on top, list at the left, a scroll bar at the right
// and one at the bottom. It runs when the window or the client area is resized and after each zoom
// change, so it must work from the current sizes alone.
void Form1::ResizeStep()
{
    if (!m_client)
        return;
    const int w = m_client->width();
    const int h = m_client->height();
    m_toolbar->setGeometry(0, 0, w, kToolbarHeight);
    m_listCont->setGeometry(0, kToolbarHeight, kListWidth, qMax(0, h - kToolbarHeight));
    const int hh = m_hscroll->height();
    const int vw = m_vscroll->width();
    m_hscroll->setGeometry(kListWidth, h - hh, qMax(0, w - vw - kListWidth + 1), hh);
    m_vscroll->setGeometry(w - vw, kToolbarHeight, vw, qMax(0, h - hh - kToolbarHeight));
    if (m_sheet->height() + hh + kRestingTop > h) {
        m_vscroll->setEnabled(true);
        // The 6 leaves a margin at the end of the scroll. With a client height of 600 and a bar of
        // 17, the full value puts the sheet's lower edge at 600 - 17 - 6 = 577, while the bar
        // starts at 583. The horizontal range below works the same way.
        m_vscroll->setMaximum(m_sheet->height() + hh + kRestingTop - h + 6);
        // A click on an arrow moves a hundredth of the bar's length, a page step half of it, and
        // never less than 1, so a very short bar still scrolls.
        m_vscroll->setSingleStep(qMax(1, plat::evenInt(m_vscroll->height() / 100.0)));
        m_vscroll->setPageStep(qMax(1, plat::evenInt(m_vscroll->height() / 2.0)));
    } else {
        // When the sheet fits, it goes back to rest before the bar is set to 0 and turned off, so
        // no earlier offset remains.
        m_sheet->move(m_sheet->x(), kRestingTop);
        m_vscroll->setValue(0);
        m_vscroll->setEnabled(false);
    }
    if (kRestingLeft + m_sheet->width() > w - vw) {
        m_hscroll->setEnabled(true);
        m_hscroll->setMaximum(kRestingLeft + m_sheet->width() - (w - vw) + 6);
        m_hscroll->setSingleStep(qMax(1, plat::evenInt(m_hscroll->width() / 100.0)));
        m_hscroll->setPageStep(qMax(1, plat::evenInt(m_hscroll->width() / 2.0)));
    } else {
        m_sheet->move(kRestingLeft, m_sheet->y());
        m_hscroll->setValue(0);
        m_hscroll->setEnabled(false);
    }
    m_corner->move(w - m_corner->width(), h - m_corner->height());
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    ResizeStep();
}

void Form1::FolderChoice()
{
    QString path = plat::BrowseForFolder(QStringLiteral("Nuovo percorso"));
    // An empty path is a cancelled dialog.
    if (path.isEmpty() || m_unloaded)
        return;
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    m_start.TemplatePattern = path + QStringLiteral("/*.tvr");
    m_folder->setText(path + QLatin1Char('/'));
    fillTemplateList();
}

// Tells whether there is something to print, with a message for the first reason against it. The
// order matters: the fields are counted once a template is known to be loaded, and the data are
// asked for last.
bool Form1::readyToPrint()
{
    // Nothing printed or exported in silence: say why there is nothing.
    if (!m_templateLoaded || m_layout.PageCount < 1) {
        plat::MsgBox(!m_templateLoaded && !m_folderProblem.isEmpty()
                         ? m_folderProblem
                         : QStringLiteral("Nessun modello di stampa caricato: scegliere un modello dall'elenco."),
                     plat::vbExclamation, kProgramTitle);
        return false;
    }
    // Counting starts after element 0, which holds no record, so Fields must have at least that
    // element. The two counts choose the message: with nothing but records of Kind 1, fields is 0
    // and the template has no fields; one record of Kind 0 with Visible 0 gives fields 1 and shown
    // 0, so the fields are there but hidden.
    const auto fields = std::count_if(m_tpl.Fields.cbegin() + 1, m_tpl.Fields.cend(),
                                      [](const report::TemplateField& f) { return f.Kind != 1; });
    const auto shown = std::count_if(m_tpl.Fields.cbegin() + 1, m_tpl.Fields.cend(),
                                     [](const report::TemplateField& f) { return f.Kind == 0 && f.Visible == 1; });
    if (shown == 0) {
        const QString name = QStringLiteral("\"") + m_templateName + QStringLiteral("\"");
        plat::MsgBox(fields == 0 ? QStringLiteral("Il modello %1 non contiene campi: non c'è nulla da stampare. "
                                                  "Scegliere un altro modello dall'elenco, oppure crearne uno "
                                                  "con \"Gestione stampa\".")
                                       .arg(name)
                                 : QStringLiteral("Nel modello %1 nessun campo è visibile: non c'è nulla da "
                                                  "stampare. Rendere visibili i campi con \"Gestione stampa\", "
                                                  "oppure scegliere un altro modello dall'elenco.")
                                       .arg(name),
                     plat::vbExclamation, kProgramTitle);
        return false;
    }
    if (!m_data.hasData()) {
        plat::MsgBox(QStringLiteral("Non ci sono dati da stampare: il documento non è stato trasmesso all'anteprima."),
                     plat::vbExclamation, kProgramTitle);
        return false;
    }
    return true;
}

// Asks for a printer, then either writes one PDF with all the copies or sends each copy as a
// document of its own. The checks come before the dialog, so the user is not asked for a printer
// when there is nothing to print.
void Form1::PrintCommand()
{
    if (m_job)
        return;
    // One print, its copies included, asks the print system once.
    plat::PrintCommand command;
    if (!plat::printerInstalled()) {
        plat::MsgBox(plat::kNoPrinter, plat::vbCritical, kProgramTitle);
        return;
    }
    if (!readyToPrint())
        return;
    const std::optional<plat::PrinterChoice> choice = plat::ShowPrinterDialog(plat::PrinterChoice{});
    // Closed under its dialog, the window prints nothing.
    if (!choice || m_unloaded)
        return;
    // Lives until the method returns, so the actions are still off while the closing message is
    // shown.
    const Job job(this);
    const int copies = qMax(1, choice->copies);
    if (!choice->outputFileName.isEmpty()) {
        // Printed to a file: one PDF holding every copy.
        drawPdf(choice->outputFileName, copies);
        return;
    }
    // This job goes where its dialog sent it; the printer returns to its
    // own device however the job ends.
    const BackendForJob chosen(plat::chosenPrinter(choice->printerName));
    RefreshSheet();
    PrinterObject device;
    bool delivered = true;
    {
        // Each page is drawn and then sent: the bar follows both. Stopped,
        // the copy under way is dropped whole; copies already sent stay.
        plat::LongWork work(this, QStringLiteral("Stampa in corso..."));
        // Two steps for each page of each copy: 2 copies of 3 pages make 12, of which the loop
        // below counts 6. The product is worked out in 64 bits, so many copies do not overflow an
        // int.
        work.setTotal(2 * qint64(copies) * m_layout.PageCount);
        try {
            device.SetDevice(&plat::printer());
            for (int copy = 0; copy < copies && !work.stopped(); ++copy) {
                // The page number is tested first, so advance() is not called past the last page.
                // Its false result ends the copy.
                for (int p = 0; p < m_layout.PageCount && work.advance(); ++p) {
                    m_layout.DrawReport(p, device);
                    device.NewPage();
                }
                // Each copy is closed separately. A false EndDoc after a stop is the user's doing
                // and not counted as a refusal by the printer.
                if (work.stopped())
                    plat::printer().killDoc();
                else if (!device.EndDoc() && !work.stopped())
                    delivered = false;
            }
        } catch (const plat::RuntimeError&) {
            // An error ends the remaining copies too, as the try surrounds the whole loop.
            delivered = false;
        }
        // Asked again because a stop can come during EndDoc, or an error can leave the loop before
        // its own check.
        if (work.stopped())
            plat::printer().killDoc();
    }
    // The block above has ended the LongWork, so the redraw and the message come after it is gone.
    RefreshSheet();
    if (!delivered)
        plat::MsgBox(QStringLiteral("Impossibile completare la stampa: la stampante non ha accettato il documento.\n"
                                    "Controllare che la stampante scelta sia accesa, collegata e con la carta, poi "
                                    "premere di nuovo \"Stampa...\"."),
                     plat::vbCritical, kProgramTitle);
}

// Saves either the whole document as a PDF or the page now selected as a bitmap.
void Form1::ExportCommand()
{
    if (m_job || !readyToPrint())
        return;
    // The chosen filter entry says the format, whatever the name's
    // extension.
    int filterIndex = 1;
    plat::FileDialogCall call{plat::FileDialogKind::Save, QStringLiteral("Esporta il documento"), kFilter, {}, {}};
    call.chosenFilter = &filterIndex;
    const QString path = plat::chooseSaveFile(call, {kProgramTitle});
    // Closed under its question, the window exports nothing.
    if (path.isEmpty() || m_unloaded)
        return;
    const Job job(this);
    if (filterIndex == 2) {
        // The bitmap is the sheet's own image, so the sheet is drawn at 150%, 1125 pixels wide,
        // saved and drawn again at the user's zoom. The zoom is put back before any error message,
        // so the preview behind it is as it was.
        const QString remembered = m_zoom->currentText();
        m_sheet->hide();
        selectZoom(QStringLiteral("150%"));
        const QString error =
            plat::writeFile(path, [&](QIODevice& device) { return m_sheet->image().save(&device, "BMP"); });
        selectZoom(remembered);
        if (!error.isEmpty())
            plat::MsgBox(plat::saveFailedMessage(path, error), plat::vbCritical, kProgramTitle);
        return;
    }
    drawPdf(path, 1);
}

// Draws all pages, repeated for each copy, into one PDF and returns whether the file was written.
// PrintCommand and ExportCommand call it with a Job held and readyToPrint passed, so there is at
// least one page.
bool Form1::drawPdf(const QString& path, int copies)
{
    const int pages = m_layout.PageCount;
    const int total = pages * copies;
    // The bar's value is the page index, so it ends at total - 1.
    m_progress->setRange(0, qMax(0, total - 1));
    // Declared before device, which is given its address, so it is destroyed after it.
    PdfBox pdf;
    pdf.Filename = path;
    PrinterObject device;
    if (!device.SetDevice(&pdf, m_start.ReportTitle))
        return false;
    // The pages are drawn, then written into the file: the bar follows
    // both, the window goes on painting and takes no other input.
    // Stopped, nothing is written and a file of that name stays as it was.
    plat::LongWork work(this, QStringLiteral("Esportazione in corso..."));
    work.setTotal(2 * qint64(total));
    m_progress->setValue(0);
    m_progressAction->setVisible(true);
    setProgressText(QStringLiteral("0 %"));
    emit progressShown(m_progressText->text());
    for (int i = 0; i < total && !work.stopped(); ++i) {
        try {
            // The remainder starts the pages over for each copy: 3 pages in 2 copies draw 0, 1, 2,
            // 0, 1, 2. New pages are begun between drawings and not after the last, which would
            // leave an empty one.
            m_layout.DrawReport(i % pages, device);
            if (i < total - 1)
                device.NewPage();
        } catch (const plat::RuntimeError&) {
        }
        m_progress->setValue(i);
        // An index above 0 means total is at least 2, so the division by total - 1 is never by
        // zero. With 5 pages the steps read 25, 50, 75 and 100 %.
        if (i > 0) {
            setProgressText(QString::number(plat::evenInt(100.0 * i / (total - 1))) + QStringLiteral(" %"));
            emit progressShown(m_progressText->text());
        }
        work.advance();
    }
    // EndDoc is not called after a stop.
    const bool written = !work.stopped() && device.EndDoc();
    // The bars and "Annulla" go before the message.
    hideProgress();
    work.end();
    // A stop returns false without a message, since the user asked for it.
    if (work.stopped())
        return false;
    if (!written)
        plat::MsgBox(plat::saveFailedMessage(path, pdf.error()), plat::vbCritical, m_start.ReportTitle);
    return written;
}

// The form must outlive the job, which keeps a plain pointer to it. On the way out m_job is
// cleared first, then the destruction of m_actions turns the actions on again.
Form1::Job::Job(Form1* form)
    : m_form(form)
    , m_actions(std::make_unique<ActionsOff>(form, form->m_progressAction))
{
    form->m_job = true;
}

Form1::Job::~Job() { m_form->m_job = false; }

void Form1::closeEvent(QCloseEvent* event)
{
    report::SaveWindowPlacement(this, kProgramTitle, objectName());
    unload();
    event->accept();
}

// Called by both closeEvent and the destructor; the flag lets the tables be emptied once. It is
// set before EmptyTables, so a failure there is not tried again, and it also tells code waiting on
// a dialog that the window has closed.
void Form1::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_data.EmptyTables();
}

} // namespace stampiro
