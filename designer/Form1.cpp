/*
 * Runs the template editor's main window: menus and toolbar, the field tree on the left and the
 * sheet with a FieldBox for each field. LoadDocument reads a template, clears the old one and adds
 * a check box and a box for each record, so m_checks, m_boxes and m_tpl.Fields share one index,
 * with slot 0 kept for a hidden model. The template holds places at zoom 100; DispField scales
 * them to the screen and storeGeometry scales a drag back. Zooming and window resizes both end in
 * layoutWindow, and SalvaConNome writes the template as it stands.
 */
#include "designer/Form1.h"
#include "platform/files/SafeFile.h"

#include "designer/FieldBox.h"
#include "designer/Form2.h"
#include "platform/text/Italian.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/work/Guard.h"
#include "platform/dialogs/MsgBox.h"
#include "shared/WindowPlacement.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <limits>

namespace formaro {

namespace {

const QString kFilter = QStringLiteral("File di Tarvek report (*.tvr)|*.tvr");
const QString kPlacementSection = QStringLiteral("Formaro");
const QString kPropertySection = QStringLiteral("Proprietà");
constexpr int kRowHeight = 17;
constexpr int kIndent = 32;
// The group's folder picture, as wide as the indent column it stands in.
constexpr int kFolderSize = 32;
constexpr int kPanelWidth = 257;
constexpr int kBandHeight = 34;

// LoadDocument takes this path as a request for an empty editor and opens no file for it.
QString emptyModelFile() { return QStringLiteral("/.def"); }

} // namespace

// Converts by proportion and rounds to hundredths: 323 pixels of a 646 pixel drawing on a page of
// 21 cm give 10.5. A drawing size of zero or less gives "0" rather than a division by zero.
QString centimetres(double pixels, double drawingSize, double pageCm)
{
    if (pixels == 0 || drawingSize <= 0)
        return QStringLiteral("0");
    const double v = std::nearbyint(pixels * pageCm / drawingSize * 100) / 100;
    // A tiny value rounds to zero here, and a tiny negative one to minus zero; both must read "0".
    if (v == 0)
        return QStringLiteral("0");
    // Italian whatever the machine's language: "3,25", "3,2", "3".
    return plat::formatNumber(v, QStringLiteral("0.##"));
}

// Returns false, leaving both outputs untouched, only when the text is not a number. Otherwise
// computed tells whether the result can be used: a page size of zero gives infinity or NaN, and
// storeGeometry keeps places in 16 bits, so 32767 and beyond sets it false.
bool pixelsFromCentimetres(const QString& text, double drawingSize, double pageCm, double& pixels, bool& computed)
{
    const std::optional<double> v = plat::parseNumber(text);
    if (!v)
        return false;
    pixels = *v * drawingSize / pageCm;
    computed = std::isfinite(pixels) && std::abs(pixels) < 32767;
    return true;
}

// The order matters: buildPieces creates the model widgets and labels used below, and the property
// window is placed beside the main window only after that one has its saved place.
// LoadWindowPlacement follows placePropertyWindow so that a stored place wins over the default.
Form1::Form1(const StartTexts& start, QWidget* parent)
    : QMainWindow(parent), m_start(start), m_currentModel(start.CurrentModel)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kProgramTitle);
    buildMenus();
    buildPieces();
    m_form2 = new Form2(this);

    // Load step.
    report::LoadMainWindowPlacement(this, kProgramTitle, kPlacementSection);
    placePropertyWindow();
    report::LoadWindowPlacement(m_form2, kProgramTitle, kPropertySection);
    m_form2->show();
    LayoutZoom = 50;
    m_docName->setText(m_currentModel);
    QPalette pal = m_checks[0]->palette();
    pal.setColor(QPalette::Window, ShiftSystemColor(m_fieldCont, -10));
    m_checks[0]->setPalette(pal);
    zoom(100);
}

Form1::~Form1() = default;

void Form1::placePropertyWindow()
{
    // Until the user moves it, the property window stands beside the main
    // window (inside the screen's work area), not over the sheet.
    QRect area(0, 0, 1024, 768);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    const QRect main = frameGeometry();
    int x = main.right() + 1;
    if (x + m_form2->width() > area.right())
        x = area.right() - m_form2->width() - 8;
    // The inner qMax keeps the upper bound from falling below the lower one when the window is
    // taller than the work area, which qBound does not allow.
    const int y = qBound(area.top(), main.top() + 80, qMax(area.top(), area.bottom() - m_form2->height()));
    m_form2->move(qMax(area.left(), x), y);
}

void Form1::buildMenus()
{
    auto* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("file"));
    auto add = [this](QMenu* menu, const QString& name, const QString& text, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        plat::onTriggered(a, this, slot);
        return a;
    };
    add(file, QStringLiteral("Nuovo"), QStringLiteral("&Nuovo"), [this] { Nuovo(); });
    add(file, QStringLiteral("Apri"), QStringLiteral("&Apri"), [this] { Apri(); });
    add(file, QStringLiteral("SalvaConNome"), QStringLiteral("Sa&lva con nome..."), [this] { SalvaConNome(); });
    file->addSeparator();
    add(file, QStringLiteral("esci"), QStringLiteral("&Esci"), [this] { close(); });

    auto* view = menuBar()->addMenu(QStringLiteral("&Visualizza"));
    view->setObjectName(QStringLiteral("Visualizza"));
    m_fprop = view->addAction(QStringLiteral("&Finestra proprietà"));
    m_fprop->setObjectName(QStringLiteral("fprop"));
    m_fprop->setCheckable(true);
    m_fprop->setChecked(true);
    plat::onTriggered(m_fprop, this, [this] {
        if (m_fprop->isChecked())
            m_form2->show();
        else
            m_form2->hide();
    });
    view->addSeparator();
    auto* zoomMenu = view->addMenu(QStringLiteral("&Zoom"));
    zoomMenu->setObjectName(QStringLiteral("zoom"));
    // The object name carries the percentage, and zoom() finds the item to tick by it. Clicking a
    // checkable item toggles it, so zoom() setting all the ticks again also keeps the current one
    // on when it is clicked twice.
    for (int z : {50, 100, 150, 200}) {
        QAction* a = add(zoomMenu, QStringLiteral("zoom%1").arg(z), QStringLiteral("Zoom %1%").arg(z), [this, z] { zoom(z); });
        a->setCheckable(true);
        m_zoomItems << a;
    }
}

void Form1::buildPieces()
{
    m_central = new QWidget(this);
    setCentralWidget(m_central);
    m_central->installEventFilter(this);

    m_coolBar = new QWidget(m_central);
    m_coolBar->setObjectName(QStringLiteral("CoolBar1"));
    m_coolBar->setGeometry(0, 0, 407, kBandHeight);
    m_coolBar->installEventFilter(this);
    auto* toolbar = new QToolBar(m_coolBar);
    toolbar->setObjectName(QStringLiteral("Toolbar"));
    toolbar->setGeometry(0, 0, 230, 30);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto tool = [this, toolbar](const QString& text, QStyle::StandardPixmap icon, auto slot) {
        QAction* a = toolbar->addAction(style()->standardIcon(icon), text);
        plat::onTriggered(a, this, slot);
    };
    tool(QStringLiteral("Nuovo"), QStyle::SP_FileIcon, [this] { Nuovo(); });
    tool(QStringLiteral("Apri"), QStyle::SP_DialogOpenButton, [this] { Apri(); });
    tool(QStringLiteral("Salva"), QStyle::SP_DialogSaveButton, [this] { SalvaConNome(); });
    // Wide enough for its three buttons with their captions, so none is
    // pushed into the overflow menu.
    const int toolbarWidth = qMax(230, toolbar->sizeHint().width());
    toolbar->setGeometry(0, 0, toolbarWidth, 30);

    auto* optionBar = new QToolBar(m_coolBar);
    optionBar->setObjectName(QStringLiteral("OptionBar"));
    optionBar->setGeometry(toolbarWidth, 0, 177, 30);
    m_zoomButton = new QToolButton(optionBar);
    m_zoomButton->setObjectName(QStringLiteral("ZoomButton"));
    m_zoomButton->setText(QStringLiteral("Zoom: Avanti"));
    m_zoomButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto* zoomSteps = new QMenu(m_zoomButton);
    // The entry's text is also the direction: optionMenu writes it on the button, and optionPress
    // reads it back from there.
    for (const QString& entry : {QStringLiteral("Avanti"), QStringLiteral("Indietro")})
        plat::onTriggered(zoomSteps->addAction(entry), this, [this, entry] { optionMenu(entry); });
    m_zoomButton->setMenu(zoomSteps);
    connect(m_zoomButton, &QToolButton::clicked, this, [this] { optionPress(); });
    optionBar->addWidget(m_zoomButton);
    optionBar->resize(qMax(177, optionBar->sizeHint().width()), 30);
    m_coolBar->resize(qMax(m_coolBar->width(), optionBar->geometry().right() + 1), kBandHeight);

    // The field panel.
    m_fieldCont = new QFrame(m_central);
    m_fieldCont->setObjectName(QStringLiteral("FieldCont"));
    m_fieldCont->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_fieldCont->setLineWidth(2);
    m_fieldCont->installEventFilter(this);
    auto* docCont = new QWidget(m_fieldCont);
    docCont->setObjectName(QStringLiteral("LDocCont"));
    docCont->setGeometry(2, 2, 249, 33);
    m_docName = new QLabel(docCont);
    m_docName->setObjectName(QStringLiteral("LDocName"));
    m_docName->setGeometry(8, 0, 233, 33);
    QFont bold = m_docName->font();
    bold.setBold(true);
    m_docName->setFont(bold);
    m_fieldList = new QWidget(m_fieldCont);
    m_fieldList->setObjectName(QStringLiteral("FieldList"));
    m_fieldList->setGeometry(2, 2 + 33, 249, kRowHeight);
    m_fieldList->installEventFilter(this);
    m_vscroll2 = new QScrollBar(Qt::Vertical, m_fieldCont);
    m_vscroll2->setObjectName(QStringLiteral("VScroll2"));
    m_vscroll2->hide();
    // The list's resting top is 35, below the document name; scrolling by v moves it up by v.
    connect(m_vscroll2, &QScrollBar::valueChanged, this, [this](int v) {
        m_fieldList->move(m_fieldList->x(), 2 + 33 - v);
    });

    // Hidden models of the tree and the sheet.
    auto* cfield = new QCheckBox(m_fieldList);
    cfield->setObjectName(QStringLiteral("CField"));
    cfield->setAutoFillBackground(true);
    cfield->setGeometry(0, 0, 185, kRowHeight);
    cfield->hide();
    // Slot 0 stays hidden and is not a field. Its widgets give later ones their width, palette,
    // font or starting geometry, and ClearFields keeps them.
    m_checks << cfield;
    auto* group = new QLabel(m_fieldList);
    group->setObjectName(QStringLiteral("LGroup"));
    group->setFont(bold);
    group->setGeometry(0, 0, 185, kRowHeight);
    group->hide();
    m_groups << group;
    auto* folder = new QLabel(m_fieldList);
    folder->setObjectName(QStringLiteral("FolderPic"));
    folder->setGeometry(0, 0, kFolderSize, kFolderSize);
    folder->hide();
    m_folders << folder;

    m_sheet = new QFrame(m_central);
    m_sheet->setObjectName(QStringLiteral("Sheet"));
    static_cast<QFrame*>(m_sheet)->setFrameStyle(QFrame::Box | QFrame::Plain);
    static_cast<QFrame*>(m_sheet)->setLineWidth(1);
    m_area = new QWidget(m_sheet);
    m_area->setObjectName(QStringLiteral("SheetArea"));
    m_area->move(1, 1);
    m_area->installEventFilter(this);
    auto* model = new FieldBox(this, 0, m_area);
    model->hide();
    m_boxes << model;

    m_hscroll = new QScrollBar(Qt::Horizontal, m_central);
    m_hscroll->setObjectName(QStringLiteral("HScroll1"));
    m_hscroll->resize(100, 17);
    m_vscroll = new QScrollBar(Qt::Vertical, m_central);
    m_vscroll->setObjectName(QStringLiteral("VScroll1"));
    m_vscroll->resize(17, 100);
    connect(m_hscroll, &QScrollBar::valueChanged, this, [this](int v) { m_sheet->move(m_x1 - v, m_sheet->y()); });
    connect(m_vscroll, &QScrollBar::valueChanged, this, [this](int v) { m_sheet->move(m_sheet->x(), m_y1 - v); });
    m_text1 = new QTextEdit(m_central);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setFrameStyle(QFrame::NoFrame);
    m_text1->resize(17, 17);
}

// QAction::setChecked emits toggled but not triggered, so this only moves the tick and does not
// show or hide the property window again.
void Form1::setPropertyCheck(bool checked) { m_fprop->setChecked(checked); }

// The size inside the sheet's frame at the present zoom, not at 100; FieldBox limits its drags by
// it.
int Form1::drawingWidth() const { return m_area->width(); }
int Form1::drawingHeight() const { return m_area->height(); }

// ---- Document commands ------------------------------------------------------

void Form1::Nuovo()
{
    if (!m_start.CurrentModel.isEmpty()) {
        LoadDocument(m_start.ModelFile);
        return;
    }
    plat::MsgBox(QStringLiteral("In questa modalità è possibile solo creare modelli di documento partendo da un "
                                "modello esistente."),
                 plat::vbInformation | plat::vbOKOnly, kProgramTitle);
}

void Form1::Apri()
{
    const QString path = plat::GetOpenFileName(QStringLiteral("Apri modello"), kFilter, m_start.TemplateFolder, m_lastFileName);
    if (path.isEmpty())
        return;
    // Only a file that opened is proposed again by the save dialog.
    if (LoadDocument(path))
        m_lastFileName = GetFileName(path);
}

// Kind 1 marks a group heading and slot 0 holds no record, so a template with headings alone also
// counts as having no fields and gets the question with the warning.
void Form1::SalvaConNome()
{
    // A sheet without fields would print nothing: before it replaces a file
    // the question says what would be lost. The previewer lists "*.tvr"
    // files only, so a name typed without the suffix gets it.
    const bool noFields = std::none_of(m_tpl.Fields.cbegin() + 1, m_tpl.Fields.cend(),
                                       [](const report::TemplateField& f) { return f.Kind != 1; });
    plat::ReplaceQuestion question{kProgramTitle};
    if (noFields) {
        question.prompt = QStringLiteral("Il modello da salvare non contiene campi. Sostituire il file \"%1\" con un "
                                         "modello vuoto? Il suo contenuto andrebbe perso; per conservarlo "
                                         "rispondere No e salvare con un altro nome.");
        question.icon = plat::vbExclamation;
    }
    const QString path = plat::chooseSaveFile(
        {plat::FileDialogKind::Save, QStringLiteral("Salva modello con nome"), kFilter, m_start.TemplateFolder,
         m_lastFileName},
        question);
    if (path.isEmpty())
        return;
    // The name is remembered before the write, so after a failure the dialog proposes it again;
    // the window title changes only on success.
    m_lastFileName = GetFileName(path);
    m_tpl.Header = report::TemplateHeader{};
    m_tpl.Header.ModelName = m_currentModel;
    // A failed write keeps the old file; say so instead of looking saved.
    if (const QString error = report::writeTemplateFile(path, m_tpl); !error.isEmpty()) {
        plat::MsgBox(plat::saveFailedMessage(path, error), plat::vbCritical, kProgramTitle);
        return;
    }
    setWindowTitle(kProgramTitle + QStringLiteral(" - ") + GetFileName(path));
}

// Returns true only when a template was loaded. The empty model clears the editor and still
// returns false, so Apri does not remember it as a file name.
bool Form1::LoadDocument(const QString& path)
{
    if (path == emptyModelFile()) {
        clearDocument();
        return false;
    }
    // The file is read and checked before anything is cleared: a file
    // refused leaves the template open before as it was, so a save cannot
    // write an empty sheet over the name the user hoped to recover.
    report::ReadResult r = report::readTemplateFile(path, m_start.CurrentModel);
    if (r.status != report::ReadStatus::Ok) {
        QString message = report::readFailureMessage(r, path, m_start.CurrentModel);
        if (m_tpl.count() > 0)
            message += QStringLiteral(" Il modello aperto finora resta com'era.");
        else
            clearDocument();
        plat::MsgBox(message, plat::vbCritical, kProgramTitle);
        return false;
    }
    // clearDocument also returns to zoom 100, which LoadFields relies on when it places boxes at
    // their stored coordinates unscaled.
    clearDocument();
    if (m_start.CurrentModel.isEmpty()) {
        m_currentModel = r.read.Header.ModelName;
        m_docName->setText(m_currentModel);
    }
    quadrel::Quadrel* grid = m_form2->grid();
    const int read = r.read.count();
    for (int i = 1; i <= read; ++i) {
        const report::TemplateField& rec = r.read.Fields[i];
        // The record goes in first because LoadFields and LoadGroup take their index from
        // m_checks.size(), which equals i here, and LoadFields reads m_tpl.Fields at that index.
        // Both add exactly one check and one box, which keeps the three lists in step.
        m_tpl.Fields.append(rec);
        if (rec.Kind == 1) {
            LoadGroup(rec.Name, rec.Level + 1);
        } else {
            m_currentField = rec;
            LoadFields(rec.Name, rec.Level + 1);
            m_form2->AddProperty();
        }
    }
    grid->Refresh();
    grid->show();
    // NextTop is the top of the next free row: a group followed by two fields leaves it at 60, and
    // the list becomes 94 high.
    m_fieldList->resize(m_fieldList->width(), 2 * kRowHeight + NextTop);
    m_fieldList->show();
    fieldContResize();
    // The grid refuses an index it has no group for.
    if (std::any_of(m_tpl.Fields.cbegin() + 1, m_tpl.Fields.cend(), [](const report::TemplateField& f) { return f.Kind != 1; }))
        grid->SelectGroup(0);
    setWindowTitle(path.endsWith(QStringLiteral(".def")) ? kProgramTitle + QStringLiteral(" - Nuovo modello")
                                                         : kProgramTitle + QStringLiteral(" - ") + GetFileName(path));
    return true;
}

// The zoom is reset while the old boxes and their records still match; the widgets go afterwards.
// Only the slot 0 models remain in the tree and on the sheet, so a load can start adding at index
// 1.
void Form1::clearDocument()
{
    zoom(100);
    setWindowTitle(kProgramTitle);
    m_tpl.clear();
    quadrel::Quadrel* grid = m_form2->grid();
    grid->hide();
    m_fieldList->hide();
    ClearFields();
    grid->Clear();
}

// ---- Sheet ----------------------------------------------------------------------

void Form1::zoom(int percent)
{
    // At zoom 100 the sheet is 646 wide and 646 / 0.70707 = 913.6, rounded to 914, high; the area
    // inside the frame is then 644 by 912.
    const int width = 646 * percent / 100;
    m_sheet->hide();
    m_sheet->resize(width, plat::evenInt(width / 0.70707));
    m_area->resize(m_sheet->width() - 2, m_sheet->height() - 2);
    ZoomPercent = percent;
    DispField();
    m_sheet->show();
    for (QAction* a : std::as_const(m_zoomItems))
        a->setChecked(a->objectName() == QStringLiteral("zoom%1").arg(percent));
}

// Draws the grid once into m_sheetImage, which eventFilter copies on each paint. step must be
// above zero or the loops would not end; the smallest zoom offered, 50, gives 5.
void Form1::DrawGrid(int step)
{
    const int w = m_area->width(), h = m_area->height();
    m_sheetImage = QPixmap(w, h);
    m_sheetImage.fill(Qt::white);
    QPainter p(&m_sheetImage);
    p.setPen(Qt::black);
    for (int y = 0; y <= h; y += step)
        for (int x = 0; x <= w; x += step)
            p.drawPoint(x, y);
    // The same step snaps FieldBox drags, so boxes land on the drawn points.
    GridStep = step;
    p.setPen(QColor(150, 150, 150));
    for (int y = 0; y <= h; y += 4 * step)
        p.drawLine(0, y, w, y);
    for (int x = 0; x <= w; x += 4 * step)
        p.drawLine(x, 0, x, h);
    m_area->update();
}

void Form1::DispField()
{
    DrawGrid(ZoomPercent / 10);
    GripSize = plat::evenInt(ZoomPercent / 7.5);
    // Every box from its stored place, never from its place at the zoom
    // before: the roundings of one zoom never reach the template.
    const double r = ZoomPercent / 100.0;
    // Cleared before the loop, so the boxes repainted there come out without a grip.
    FieldFocused = false;
    for (int i = 1; i < m_boxes.size() && i < m_tpl.Fields.size(); ++i) {
        FieldBox* b = m_boxes[i];
        const report::TemplateField& rec = m_tpl.Fields[i];
        const QSize old = b->size();
        // The size scales without its last pixel: a W of 81 becomes 80 * 2 + 1 = 161 at zoom 200,
        // and storeGeometry turns 161 back into 81.
        b->setGeometry(plat::evenInt(rec.X * r), plat::evenInt(rec.Y * r), plat::evenInt((rec.W - 1) * r + 1), plat::evenInt((rec.H - 1) * r + 1));
        // A box that only moved keeps its picture. One whose size changed is painted explicitly,
        // because Qt holds back the resize event of a hidden widget until it is shown.
        if (b->size() == old)
            continue;
        b->paintBox();
    }
    LayoutZoom = ZoomPercent;
    layoutWindow();
}

// Writes the chosen parts of a box's place back in zoom 100 units: x 40 at zoom 200 is stored as
// 20. Parts left out keep their exact stored value, and index 0, the model, is refused.
void Form1::storeGeometry(int index, int parts)
{
    if (index < 1 || index >= m_boxes.size() || index >= m_tpl.Fields.size())
        return;
    const double f = 100.0 / ZoomPercent;
    const QRect g = m_boxes[index]->geometry();
    report::TemplateField& rec = m_tpl.Fields[index];
    if (parts & PartX)
        rec.X = qint16(plat::evenInt(g.x() * f));
    if (parts & PartY)
        rec.Y = qint16(plat::evenInt(g.y() * f));
    // The inverse of the zoom's rescaling, which keeps the last pixel.
    if (parts & PartW)
        rec.W = qint16(plat::evenInt((g.width() - 1) * f + 1));
    if (parts & PartH)
        rec.H = qint16(plat::evenInt((g.height() - 1) * f + 1));
}

// Places the pieces by hand from the central widget's size. Resizing the tool strip can bring
// eventFilter back in here, but the nested call finds the strip already at its width, so it goes
// no deeper.
void Form1::layoutWindow()
{
    const int innerW = m_central->width(), innerH = m_central->height();
    const int band = m_coolBar->height();
    m_coolBar->resize(innerW, band);
    m_y1 = band + 6;
    m_fieldCont->setGeometry(0, band, kPanelWidth, std::max(0, innerH - band));
    const int panelW = m_fieldCont->width();
    m_hscroll->setGeometry(panelW, innerH - m_hscroll->height(), innerW - m_vscroll->width() - panelW + 1,
                           m_hscroll->height());
    m_vscroll->setGeometry(innerW - m_vscroll->width(), band, m_vscroll->width(),
                           innerH - m_hscroll->height() - band);
    const int sheetH = m_sheet->height(), sheetW = m_sheet->width();
    // In a central area 600 high, with the 34 pixel strip, m_y1 is 40; a 914 sheet and a 17 pixel
    // scroll bar give a maximum of 377. Scrolled to the end, the sheet's bottom is at 577, six
    // pixels above the bar.
    if (sheetH + m_hscroll->height() + m_y1 + 6 > innerH) {
        m_vscroll->setEnabled(true);
        m_vscroll->setMaximum(sheetH + m_hscroll->height() + m_y1 - innerH + 6);
        m_vscroll->setSingleStep(std::max(1, plat::evenInt(m_vscroll->height() / 100.0)));
        m_vscroll->setPageStep(std::max(1, plat::evenInt(m_vscroll->height() / 2.0)));
        // Moved here as well as in the valueChanged handler, since that signal does not come when
        // the value stays the same.
        m_sheet->move(m_sheet->x(), m_y1 - m_vscroll->value());
    } else {
        m_sheet->move(m_sheet->x(), m_y1);
        m_vscroll->setValue(0);
        m_vscroll->setEnabled(false);
    }
    if (m_x1 + sheetW > innerW - m_vscroll->width()) {
        m_hscroll->setEnabled(true);
        m_hscroll->setMaximum(m_x1 + sheetW - (innerW - m_vscroll->width()) + 6);
        m_hscroll->setSingleStep(std::max(1, plat::evenInt(m_hscroll->width() / 100.0)));
        m_hscroll->setPageStep(std::max(1, plat::evenInt(m_hscroll->width() / 2.0)));
        m_sheet->move(m_x1 - m_hscroll->value(), m_sheet->y());
    } else {
        m_sheet->move(m_x1, m_sheet->y());
        m_hscroll->setValue(0);
        m_hscroll->setEnabled(false);
    }
    m_text1->move(innerW - m_text1->width(), innerH - m_text1->height());
    fieldContResize();
}

void Form1::optionPress()
{
    static const QList<int> zooms{50, 100, 150, 200};
    const int at = int(zooms.indexOf(ZoomPercent));
    if (at < 0)
        return;
    // From 100 "Avanti" goes to 150; at 200 next is 4, past the end, and nothing happens.
    const int next = m_zoomButton->text() == QStringLiteral("Zoom: Avanti") ? at + 1 : at - 1;
    if (next >= 0 && next < zooms.size())
        zoom(zooms[next]);
}

void Form1::optionMenu(const QString& entry)
{
    m_zoomButton->setText(QStringLiteral("Zoom: ") + entry);
    optionPress();
}

// ---- Field tree --------------------------------------------------------------------

void Form1::ClearFields()
{
    while (m_checks.size() > 1)
        delete m_checks.takeLast();
    while (m_boxes.size() > 1)
        delete m_boxes.takeLast();
    while (m_groups.size() > 1)
        delete m_groups.takeLast();
    while (m_folders.size() > 1)
        delete m_folders.takeLast();
    // One row above the top: LoadGroup adds a row before placing its label, so a group that comes
    // first lands at 0.
    NextTop = -kRowHeight;
}

void Form1::LoadFields(const QString& name, int dispLevel)
{
    const int k = int(m_checks.size());
    auto* c = new QCheckBox(name, m_fieldList);
    c->setObjectName(QStringLiteral("CField"));
    c->setPalette(m_checks[0]->palette());
    c->setAutoFillBackground(true);
    c->setGeometry(kIndent * dispLevel, NextTop, m_checks[0]->width(), kRowHeight);
    c->show();
    NextTop += kRowHeight + 1;
    m_checks << c;
    connect(c, &QCheckBox::clicked, this, [this, k] { checkClicked(k); });

    auto* b = new FieldBox(this, k, m_area);
    m_boxes << b;
    connect(b, &FieldBox::clicked, m_form2, &Form2::boxClicked);
    if (k < m_tpl.Fields.size()) {
        const report::TemplateField& rec = m_tpl.Fields[k];
        b->setGeometry(rec.X, rec.Y, rec.W, rec.H);
        if (rec.List == 1)
            b->Background = QColor(240, 240, 240);
        b->paintBox();
        // setChecked does not emit clicked, so checkClicked is called by hand to show or hide the
        // box.
        c->setChecked(rec.Visible != 0);
        checkClicked(k);
    }
}

// A group takes a hidden check and box so the indexes stay in step with the template. The check
// has no text, so fieldIndexOf does not find a group by its name.
void Form1::LoadGroup(const QString& name, int dispLevel)
{
    const int k = int(m_checks.size());
    auto* c = new QCheckBox(m_fieldList);
    c->setObjectName(QStringLiteral("CField"));
    c->hide();
    m_checks << c;
    auto* b = new FieldBox(this, k, m_area);
    b->setGeometry(m_boxes[0]->geometry());
    m_boxes << b;

    auto* label = new QLabel(name, m_fieldList);
    label->setObjectName(QStringLiteral("LGroup"));
    label->setFont(m_groups[0]->font());
    auto* folder = new QLabel(m_fieldList);
    folder->setObjectName(QStringLiteral("FolderPic"));
    folder->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(kFolderSize, kFolderSize));
    // The first group's label covers 0 to 16, its rule lies at 17 and the next row starts at 24;
    // after a field, the added row leaves a gap above the heading.
    NextTop += kRowHeight;
    label->setGeometry(kIndent * dispLevel, NextTop, m_groups[0]->width(), kRowHeight);
    folder->setGeometry(label->x() - kFolderSize, NextTop, kFolderSize, kFolderSize);
    NextTop += kRowHeight + 7;
    label->show();
    folder->show();
    m_groups << label;
    m_folders << folder;
}

void Form1::checkClicked(int k)
{
    QCheckBox* c = check(k);
    FieldBox* b = box(k);
    if (!c || !b)
        return;
    const bool on = c->isChecked();
    if (on) {
        b->paintBox();
        b->show();
        b->raise();
    } else {
        b->hide();
    }
    // The tick is written to the template at once, so a save stores what the tree shows.
    if (k < m_tpl.Fields.size())
        m_tpl.Fields[k].Visible = on ? 1 : 0;
}

void Form1::fieldContResize()
{
    const QRect inner = m_fieldCont->contentsRect();
    m_vscroll2->setGeometry(inner.right() + 1 - m_vscroll2->width() + 2, inner.top(), 17, inner.height());
    if (inner.height() - kRowHeight >= m_fieldList->height()) {
        m_vscroll2->hide();
        // When the list fits, a maximum of 0 also forces the value to 0, and valueChanged puts a
        // scrolled list back at its top.
        m_vscroll2->setMaximum(0);
    } else {
        m_vscroll2->show();
        m_vscroll2->setMaximum(plat::evenInt(m_fieldList->height() + kRowHeight - inner.height()));
        m_vscroll2->setSingleStep(std::max(1, plat::evenInt(m_vscroll2->height() / 100.0)));
        m_vscroll2->setPageStep(std::max(1, plat::evenInt(m_vscroll2->height() / 2.0)));
    }
}

// Must run inside the list's paint event, as eventFilter calls it; Qt does not allow a QPainter on
// a widget at other times. The loop skips the hidden model at 0.
void Form1::drawGroupRules()
{
    QPainter p(m_fieldList);
    p.setPen(ShiftSystemColor(m_fieldList, -90));
    for (int j = 1; j < m_groups.size(); ++j) {
        const QLabel* l = m_groups[j];
        const int y = l->y() + l->height();
        p.drawLine(l->x(), y, m_fieldList->width(), y);
    }
}

void Form1::RefreshField(int index)
{
    if (FieldBox* b = box(index))
        b->paintBox();
}

// The first match wins when names repeat, and -1 means none. An empty name gives 0, as the model's
// check has no text.
int Form1::fieldIndexOf(const QString& name) const
{
    for (int i = 0; i < m_checks.size(); ++i)
        if (m_checks[i]->text() == name)
            return i;
    return -1;
}

// ---- Window ------------------------------------------------------------------------

bool Form1::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true ends the event here, so the widget's own painting does not run over the
    // picture; the boxes are child widgets and paint themselves afterwards.
    if (watched == m_area && e->type() == QEvent::Paint) {
        QPainter(m_area).drawPixmap(0, 0, m_sheetImage);
        return true;
    }
    if (watched == m_fieldList && e->type() == QEvent::Paint) {
        drawGroupRules();
        return true;
    }
    if (watched == m_fieldCont && e->type() == QEvent::Resize)
        fieldContResize();
    // A new tool-strip height moves the sheet's rest position with it.
    if ((watched == m_central || watched == m_coolBar) && e->type() == QEvent::Resize)
        layoutWindow();
    return QMainWindow::eventFilter(watched, e);
}

void Form1::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    layoutWindow();
}

void Form1::closeEvent(QCloseEvent* e)
{
    // Both places are saved before closeForGood, while the property window is still as the user
    // left it.
    report::SaveWindowPlacement(this, kProgramTitle, kPlacementSection);
    report::SaveWindowPlacement(m_form2, kProgramTitle, kPropertySection);
    m_form2->closeForGood();
    e->accept();
}

} // namespace formaro
