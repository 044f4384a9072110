#include "host/HostWindow.h"

#include "platform/held/HoldingScreens.h"
#include "platform/work/Guard.h"

#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DatabaseFile.h"
#include "framework/access/DbRecordset.h"
#include "platform/system/Desktop.h"
#include "platform/objects/Factory.h"
#include "platform/objects/Handles.h"
#include "platform/work/OpeningRead.h"
#include "platform/objects/LateBinding.h"
#include "platform/work/LongWork.h"
#include "platform/work/ProgramClose.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/files/ProgramFolder.h"
#include "platform/work/BusyWait.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/Settings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSet>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

namespace host {

namespace {
const QString kTitle = QStringLiteral("Brontesa 2");
// The help page a screen registered while it loaded, kept on the screen.
constexpr const char* kHelpPage = "helpPage";
// The section of that page which tells of the screen, kept beside it.
constexpr const char* kHelpSection = "helpSection";
// The help's index, for a screen without a page of its own.
const QString kHelpIndex = QStringLiteral("Indice.htm");
// The host's own help pages for the screens that register none, by the
// module's programmatic name.
QString hostHelpPage(const QString& progId)
{
    static const QHash<QString, QString> pages{
        {QStringLiteral("BRT2Base.Articoli"), QStringLiteral("Articoli")},
        {QStringLiteral("BRT2Base.Listini"), QStringLiteral("Listini")},
        {QStringLiteral("BRT2Base.Tariffe"), QStringLiteral("Listini")},
        {QStringLiteral("BRT2Base.MagazzinoC"), QStringLiteral("Magazzino")},
        {QStringLiteral("BRT2Base.ArticoliFuoriScorta"), QStringLiteral("Magazzino")},
        {QStringLiteral("BRT2Base.Inventario"), QStringLiteral("Magazzino")},
        {QStringLiteral("BRT2Base.MagazzinoS"), QStringLiteral("Lavori")},
        {QStringLiteral("BRT2Strumenti.Scadenzario"), QStringLiteral("Scadenzario")},
        {QStringLiteral("BRT2Funzioni.Buste"), QStringLiteral("Rubrica")},
    };
    if (progId.startsWith(QLatin1String("TabelleBRT2.")))
        return QStringLiteral("Tabelle");
    if (progId.startsWith(QLatin1String("BRT2Statistiche.")))
        return QStringLiteral("Statistiche");
    return pages.value(progId);
}
// Where a page tells of a module's screen: the element whose id is the
// module's list name without its library, a document type joined to it
// ("Prestazioni", "Fatture-Fattura-proforma"), so that F1 shows the
// screen's own section, not the top of a page several screens share.
QString helpSection(const QString& name)
{
    QString id = name.section(QLatin1Char('.'), 1);
    for (QChar& c : id)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('-');
    return id;
}
// Marks a menu entry whose module cannot be created.
constexpr const char* kMissing = "moduleMissing";
// How often a database that could not be used is looked at again.
constexpr int kRecheckMs = 2000;

QString listName(const plat::ModuleEntry& m)
{
    return m.tipoDoc.isEmpty() ? m.progId : m.progId + QLatin1Char('|') + m.tipoDoc;
}

struct ListedModule {
    QString name, dll, menu;
};

QList<ListedModule> moduleList()
{
    Datovia::Application app;
    Datovia::DbRecordset list;
    QList<ListedModule> out;
    if (!plat::ignoreErrors([&] { app.GetComponentList(list); }))
        return out;
    // Record 0 stands for no module.
    for (int r = 1; r < list.RecordsCount(); ++r) {
        QVariant rec(r);
        auto get = [&](const char* f) {
            QVariant field(QString::fromLatin1(f));
            return list.GetFieldValue(rec, field);
        };
        out.append({get("Name"), get("DLL"), get("Menu")});
    }
    return out;
}
} // namespace

HostWindow::HostWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_frame(new QMdiArea(this))
{
    setObjectName(QStringLiteral("Host"));
    setWindowTitle(kTitle);
    m_frame->setObjectName(QStringLiteral("Frame"));
    m_frame->setViewMode(QMdiArea::TabbedView);
    m_frame->setTabsClosable(true);
    m_frame->setTabsMovable(true);
    m_frame->setDocumentMode(true);
    setCentralWidget(m_frame);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, this, [this] { plat::raiseEvent(this, [&] { showHelp(); }); });
    resize(1024, 740);
    buildMenus();
    // Closing the main window ends the program, also while work runs.
    plat::LongWork::setProgramWindow(this);
}

void HostWindow::registerInstalledModules()
{
    QSet<QString> listed;
    for (const ListedModule& m : moduleList())
        listed.insert(m.name.toLower());
    Datovia::Application app;
    // The first start lists every module in memory, so the window and its
    // menu come at once; the settings file gets them all in one write of
    // its own, aside, and the program's end finds them stored.
    for (const plat::ModuleEntry& m : plat::installedModules()) {
        if (listed.contains(listName(m).toLower()))
            continue;
        app.AddComponentLater(listName(m), m.library, m.menu);
        listed.insert(listName(m).toLower());
    }
}

QStringList HostWindow::listedModules()
{
    QStringList names;
    for (const ListedModule& m : moduleList())
        names << m.name;
    return names;
}

void HostWindow::buildMenus()
{
    menuBar()->clear();
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Esci"), this, [this] { close(); });
    QHash<QString, QMenu*> menus;
    for (const ListedModule& m : moduleList()) {
        if (m.menu.isEmpty() || m.menu == QLatin1String("NULL"))
            continue;
        // "Tabelle/Nazioni": the submenu, then the entry.
        const qsizetype slash = m.menu.lastIndexOf(QLatin1Char('/'));
        const QString group = slash > 0 ? m.menu.left(slash) : QStringLiteral("Moduli");
        const QString entry = m.menu.mid(slash + 1);
        QMenu*& menu = menus[group];
        if (!menu)
            menu = menuBar()->addMenu(group);
        QAction* a = menu->addAction(entry);
        a->setObjectName(m.name);
        // A module whose library has left the program folder stays listed
        // (the list is never renumbered) but cannot be chosen.
        const qsizetype bar = m.name.indexOf(QLatin1Char('|'));
        if (!plat::canCreate(bar < 0 ? m.name : m.name.left(bar))) {
            a->setProperty(kMissing, true);
            a->setToolTip(QStringLiteral("Modulo non disponibile: la libreria %1 non è nella cartella del programma.")
                              .arg(m.dll));
            menu->setToolTipsVisible(true);
        }
        a->setEnabled(m_databaseReady && !a->property(kMissing).toBool());
        const QString name = m.name;
        plat::onTriggered(a, this, [this, name, entry] {
            if (QWidget* screen = openModule(name))
                if (QMdiSubWindow* sub = subWindowOf(screen); sub && screen->windowTitle().isEmpty())
                    sub->setWindowTitle(entry);
        });
    }
    QMenu* windows = menuBar()->addMenu(QStringLiteral("Finestre"));
    windows->addAction(QStringLiteral("Affianca"), m_frame, &QMdiArea::tileSubWindows);
    windows->addAction(QStringLiteral("Chiudi tutte"), m_frame, &QMdiArea::closeAllSubWindows);
    QMenu* help = menuBar()->addMenu(QStringLiteral("?"));
    plat::onTriggered(help->addAction(QStringLiteral("Guida\tF1")), this, [this] { showHelp(); });
}

bool HostWindow::checkDatabase()
{
    return checkDatabase(true);
}

HostWindow::~HostWindow()
{
    Datovia::DataAccess::endRun();
}

bool HostWindow::checkDatabase(bool tell)
{
    // The file checked stays the program's, and the program stays
    // announced on it, from here to its end, with a screen open or none.
    const QString problem = Datovia::DataAccess::startupCheck(true);
    m_databaseReady = problem.isEmpty();
    // Closed while the check waited: the user asked for the end.
    if (!m_databaseReady && tell && !plat::LongWork::quitAsked())
        plat::MsgBox(problem, plat::vbCritical, kTitle);
    // What the check did to the database (brought back from the WAL mode).
    if (const QString notice = Datovia::DataAccess::takeNotice(); !notice.isEmpty())
        plat::MsgBox(notice, plat::vbInformation, kTitle);
    // A restore stopped half way is told at every start until its note
    // is removed: the laboratory's database before it may be only aside.
    if (tell && !plat::LongWork::quitAsked()) {
        QString stopped;
        plat::ignoreErrors([&] { stopped = Datovia::dbfile::stoppedRestoreText(Datovia::DataAccess::suiteDatabase()); });
        if (!stopped.isEmpty())
            plat::MsgBox(stopped, plat::vbExclamation, kTitle);
    }
    if (!m_recheck) {
        m_recheck = new QTimer(this);
        m_recheck->setInterval(kRecheckMs);
        connect(m_recheck, &QTimer::timeout, this, [this] { checkDatabase(false); });
    }
    if (m_databaseReady)
        m_recheck->stop();
    else if (!m_recheck->isActive())
        m_recheck->start();
    // Every module works on the database: without one their entries stay off.
    for (QAction* a : findChildren<QAction*>())
        if (!a->objectName().isEmpty())
            a->setEnabled(m_databaseReady && !a->property(kMissing).toBool());
    return m_databaseReady;
}

QWidget* HostWindow::openModule(const QString& name)
{
    if (!m_databaseReady)
        return nullptr;
    const qsizetype bar = name.indexOf(QLatin1Char('|'));
    const QString progId = bar < 0 ? name : name.left(bar);
    const QString tipoDoc = bar < 0 ? QString() : name.mid(bar + 1);
    QObject* module = nullptr;
    qint64 handle = 0;
    const int pagesBefore = Datovia::Application::helpPagesStored();
    const bool ok = plat::catchErrors([&] {
        module = plat::createObject(progId);
        if (!tipoDoc.isEmpty())
            plat::trySetProperty(module, "TipoDoc", tipoDoc);
        QVariantList args{QVariant(qint64(0))};
        // Until it is framed and shown, the screen hears no event that
        // its load lets through.
        const plat::ScreenLoad opening;
        plat::callByName(module, "Main", args);
        handle = args.value(0).toLongLong();
    });
    if (!ok) {
        delete module;
        // Name what failed to open, by its menu entry where it has one.
        QString what = progId;
        for (QAction* a : findChildren<QAction*>())
            if (a->objectName() == name && !a->text().isEmpty())
                what = a->text();
        // Closed during the opening's wait: the user asked for the end,
        // and hears of the screen only if the end is refused.
        if (plat::openingStoppedByTheClose(what))
            return nullptr;
        // The database's own errors say what to do (a damaged file is put
        // back from a copy, not reinstalled); a module that cannot be made is
        // the installation's.
        // Their text begins with what could not be done ("Impossibile
        // aprire il database: ..."): the screen is named after it, not
        // with the same words before it.
        if (plat::isBusyError(plat::lastErrorNumber()) && !plat::mayTellBusy())
            ; // the opening's own steps told the user already
        else if (plat::lastErrorNumber() >= plat::ErrDatabase)
            plat::MsgBox(QStringLiteral("%1\n\"%2\" non è stato aperto.").arg(plat::lastErrorText(), what),
                         plat::errorIcon(plat::lastErrorNumber()), kTitle);
        else
            plat::MsgBox(QStringLiteral("Impossibile aprire \"%1\": %2").arg(what, plat::lastErrorText()) +
                             QStringLiteral("\nRiprovare dal menu; se si ripete, reinstallare il programma."),
                         plat::vbCritical, kTitle);
        return nullptr;
    }
    QWidget* screen = plat::widgetFor(handle);
    if (!screen) {
        // Modules that show a dialog of their own hand back no screen.
        delete module;
        return nullptr;
    }
    // The stored help page is the screen loaded last: F1 on a screen that
    // registered none must not open another screen's.
    if (Datovia::Application::helpPagesStored() != pagesBefore)
        screen->setProperty(kHelpPage, plat::GetSetting(plat::kAppName, QStringLiteral("Generale"),
                                                        QStringLiteral("HelpFile")));
    else if (const QString own = hostHelpPage(progId); !own.isEmpty())
        screen->setProperty(kHelpPage, Datovia::Application::HelpAddress(own));
    screen->setProperty(kHelpSection, helpSection(name));
    // The module object lives as long as its screen; the screen belongs
    // to its library and is never deleted through the module.
    module->setParent(this);
    connect(screen, &QObject::destroyed, module, &QObject::deleteLater);
    if (QMdiSubWindow* sub = subWindowOf(screen)) {
        m_frame->setActiveSubWindow(sub);
        return screen;
    }
    auto* sub = new QMdiSubWindow;
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWidget(screen);
    // The frame carries the screen's caption, and follows it (the documents
    // screen takes the caption of each document type).
    sub->setWindowTitle(screen->windowTitle().isEmpty() ? progId : screen->windowTitle());
    connect(screen, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    m_frame->addSubWindow(sub);
    // A screen that unloads itself takes its frame window with it; a
    // screen that only hides gives its place back.
    connect(screen, &QObject::destroyed, sub, [sub] { sub->close(); });
    screen->show();
    sub->showMaximized();
    m_frame->setActiveSubWindow(sub);
    return screen;
}

void HostWindow::closeEvent(QCloseEvent* event)
{
    // Each screen decides whether it may close (an edit not saved
    // refuses); one refusal keeps the host open on that screen.
    const plat::ProgramClosing closing;
    for (QMdiSubWindow* sub : m_frame->subWindowList()) {
        if (!sub->close()) {
            m_frame->setActiveSubWindow(sub);
            event->ignore();
            plat::LongWork::quitRefused();
            return;
        }
    }
    event->accept();
    // Work still running in another window (a PDF being written from a
    // preview) stops as "Annulla" stops it, and the program ends after it:
    // the last window's own quit would be lost in the work's loop.
    plat::LongWork::quitWhenDone();
}

QMdiSubWindow* HostWindow::subWindowOf(QWidget* screen) const
{
    for (QMdiSubWindow* sub : m_frame->subWindowList())
        if (sub->widget() == screen)
            return sub;
    return nullptr;
}

QList<QWidget*> HostWindow::screens() const
{
    QList<QWidget*> out;
    for (QMdiSubWindow* sub : m_frame->subWindowList())
        if (sub->widget())
            out << sub->widget();
    return out;
}

bool HostWindow::showHelp()
{
    // The page of the screen in front; the page a caller stored when it
    // asks for one by pressing F1 itself.
    QString address, section;
    if (Datovia::Application::helpAsked()) {
        address = plat::GetSetting(plat::kAppName, QStringLiteral("Generale"), QStringLiteral("HelpFile"));
    } else if (const QMdiSubWindow* sub = m_frame->currentSubWindow(); sub && sub->widget()) {
        address = sub->widget()->property(kHelpPage).toString();
        section = sub->widget()->property(kHelpSection).toString();
    }
    QString file, page;
    QString html;
    if (Datovia::Application::SplitHelpAddress(address, file, page)) {
        // The help file's pages stand as HTML files in its folder.
        html = QDir(QFileInfo(file).absolutePath()).filePath(page);
    } else {
        html = QDir(plat::programFolder()).filePath(QStringLiteral("Guida/") + kHelpIndex);
        section.clear();
    }
    if (!QFileInfo::exists(html)) {
        statusBar()->showMessage(QStringLiteral("Guida non disponibile: %1").arg(QFileInfo(html).fileName()), 4000);
        return false;
    }
    return plat::openLocalFile(html, section);
}

} // namespace host
