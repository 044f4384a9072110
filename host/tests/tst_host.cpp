/*
 * Drives a real host window against small modules defined here, from opening a screen to closing
 * the program. A test registers a class name with a factory, the window makes the module by that
 * name and calls its Main, and the handle Main gives back leads to the screen that the window
 * embeds. The remaining tests check the database at the start, the menus built from the listed
 * modules, the help index and the write of the settings. Every test works in a TestFolder of its
 * own, but registered classes and the modules' static screens outlive a test, so a test that uses
 * them clears them at its end.
 */
#include "host/HostWindow.h"

#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/stretch/FormStretch.h"
#include "platform/system/Desktop.h"
#include "platform/objects/Factory.h"
#include "platform/objects/Handles.h"
#include "platform/files/ProgramFolder.h"
#include "platform/files/Settings.h"
#include "platform/testing/HeldWork.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/work/DiskWait.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Unprivileged.h"
#include "platform/testing/Ui.h"
#include "platform/testing/Waits.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <sqlite3.h>

// A module as the libraries write them: one screen, scaled by FormStretch
// from its design size to whatever the host gives it.
class DemoScreen : public QWidget {
public:
    // The sizes set here are the design sizes the scaling test counts with: a screen 400 wide
    // holding a button 100 wide.
    DemoScreen()
    {
        setObjectName(QStringLiteral("DemoScreen"));
        setWindowTitle(QStringLiteral("Prova"));
        resize(400, 300);
        auto* b = new QPushButton(QStringLiteral("Chiudi"), this);
        b->setObjectName(QStringLiteral("BtnChiudi"));
        b->setGeometry(10, 10, 100, 30);
        // deleteLater, not delete: the button is a child of the screen and is still sending
        // clicked, so destroying both here would pull the sender away under its own signal.
        connect(b, &QPushButton::clicked, this, [this] { deleteLater(); });
        // Comes last, once the screen and its button have their design geometry, since later sizes
        // are worked out from it.
        stretch.Start(this);
    }
    Datovia::FormStretch stretch;

protected:
    // Each size the host gives the screen goes on to FormStretch, which is what makes the button
    // follow the width.
    void resizeEvent(QResizeEvent*) override { stretch.Resize(this); }
};

// The module object and its screen live apart: the factory makes a new module on each call, while
// the screen is static and shared by all of them. That is how a second opening can lead to the
// same screen.
class DemoModule : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString TipoDoc MEMBER tipoDoc)
public:
    // The screen goes back through FormHandle, as a handle and not a pointer; the returned value
    // stays empty. A screen still alive is handed out again, and a new one is made only after the
    // last was deleted.
    Q_INVOKABLE QVariant Main(QVariant& FormHandle)
    {
        if (!screen)
            screen = new DemoScreen;
        FormHandle = plat::handleFor(screen);
        return {};
    }
    QString tipoDoc;
    // A QPointer turns null when the screen is deleted, whoever deletes it, so Main knows to make
    // another and a closing delete of it does no harm when it is already gone.
    static inline QPointer<DemoScreen> screen;
    static inline QString lastTipo;
    // The module is gone by the time a test can look, so its document type is kept in a static on
    // the way out. Finding it there also shows that the module was destroyed.
    ~DemoModule() override { lastTipo = tipoDoc; }
};

// A screen holding an edit that is not saved refuses to close.
class EditingScreen : public QWidget {
public:
    bool editing = true;
    // Counts the close requests, refused or not, so that a test can tell one question from two.
    int asked = 0;

protected:
    // A close event arrives accepted, so only the refusal needs a call; with editing off the
    // screen closes.
    void closeEvent(QCloseEvent* e) override
    {
        ++asked;
        if (editing)
            e->ignore();
    }
};

// Built like DemoModule but without a document type: one static screen, handed out again while it
// lives.
class EditingModule : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE QVariant Main(QVariant& FormHandle)
    {
        if (!screen)
            screen = new EditingScreen;
        FormHandle = plat::handleFor(screen);
        return {};
    }
    static inline QPointer<EditingScreen> screen;
};

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the table for the slot of the same name. Moving a slot therefore changes what has been loaded
// and registered before it.
class TstHost : public QObject {
    Q_OBJECT
private slots:
    void embedsAndScalesAModule()
    {
        plat::testing::TestFolder folder;
        plat::registerClass(QStringLiteral("BRT2Base.Demo"), [] { return new DemoModule; });
        host::HostWindow w;
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The part before the bar is the registered class, the part after it ends up in the
        // module's TipoDoc, which is checked at the end through lastTipo.
        QWidget* screen = w.openModule(QStringLiteral("BRT2Base.Demo|DDT"));
        QVERIFY(screen);
        QCOMPARE(w.screens(), QList<QWidget*>{screen});
        // The embedded screen gets its final size only as events are handled, so nothing is
        // measured before this.
        plat::testing::settle();
        const QSize frame = w.frame()->viewport()->size();
        QVERIFY(screen->width() > 400 && screen->height() > 300);
        QVERIFY(qAbs(screen->width() - frame.width()) < 20);
        // The button grew with the screen's width.
        auto* b = screen->findChild<QPushButton*>(QStringLiteral("BtnChiudi"));
        QVERIFY(b->width() > 100);
        // Scaled from the design width: a screen 980 wide gives 100 * 980 / 400 = 245. The exact
        // match means the button is scaled from the final width, not from rounded steps on the
        // way.
        QCOMPARE(b->width(), qRound(100.0 * screen->width() / 400.0));
        // Opening it again shows the same screen, not a second one.
        QCOMPARE(w.openModule(QStringLiteral("BRT2Base.Demo|DDT")), screen);
        QCOMPARE(w.frame()->subWindowList().size(), 1);
        // "Chiudi" unloads the screen and the frame window goes with it.
        plat::testing::click(screen, QStringLiteral("BtnChiudi"));
        // The click only schedules the deletion; the screen, its frame window and the module go
        // while the events are handled.
        plat::testing::settle();
        QVERIFY(w.frame()->subWindowList().isEmpty());
        QCOMPARE(DemoModule::lastTipo, QStringLiteral("DDT"));
        plat::registerClass(QStringLiteral("BRT2Base.Demo"), {});
    }

    // The first close is refused by the screen with the unsaved edit, and the window must stay
    // open with that screen in front. Once the edit is gone, the same request goes through.
    void closingAsksEveryScreen()
    {
        plat::testing::TestFolder folder;
        plat::registerClass(QStringLiteral("BRT2Base.Demo"), [] { return new DemoModule; });
        plat::registerClass(QStringLiteral("BRT2Base.Editing"), [] { return new EditingModule; });
        host::HostWindow w;
        w.show();
        QVERIFY(w.openModule(QStringLiteral("BRT2Base.Editing")));
        // Opened second, so that the demo screen is in front and the check on the active window
        // below proves that the refusing screen was brought forward.
        QVERIFY(w.openModule(QStringLiteral("BRT2Base.Demo")));
        EditingScreen* editing = EditingModule::screen;
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        // Exactly one question per attempt: a screen asked twice would put its question to the
        // user twice.
        QCOMPARE(editing->asked, 1);
        QVERIFY(w.screens().contains(editing));
        QCOMPARE(w.frame()->activeSubWindow()->widget(), editing);
        editing->editing = false;
        QVERIFY(w.close());
        QCOMPARE(editing->asked, 2);
        // An empty factory takes the place of the demo one, so that later tests do not meet this
        // class under the name.
        plat::registerClass(QStringLiteral("BRT2Base.Demo"), {});
        plat::registerClass(QStringLiteral("BRT2Base.Editing"), {});
        // Closing hid the screens without deleting them. A deleted widget leaves its parent's list
        // of children, so the window, destroyed after this, does not delete it again.
        delete editing;
        delete DemoModule::screen;
    }

    // A database that cannot be used is told once, before any screen
    // opens, and the modules stay closed.
    void databaseCheckedAtStart_data()
    {
        // The column fault picks the damage done to the folder; start is how the message must
        // begin, and an empty start means that the check passes without any message.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("start");
        QTest::newRow("usable") << "" << "";
        QTest::newRow("missing") << "missing" << "Il database ";
        QTest::newRow("damaged") << "damaged" << "Il database ";
        QTest::newRow("read-only") << "read-only" << "Il database ";
        QTest::newRow("damaged ConnStr.INI") << "connstr" << "Il file ";
        QTest::newRow("empty") << "empty" << "Il database ";
        QTest::newRow("another program's database") << "foreign" << "Il database ";
        QTest::newRow("damaged header") << "header" << "Il database ";
        QTest::newRow("held by another workstation") << "locked" << "Il database è in uso";
        // ConnStr.INI names a file on a share that is not mounted.
        QTest::newRow("share not mounted") << "share" << "Il database ";
        // The first start was killed while it placed the database.
        QTest::newRow("first start killed") << "placing" << "";
    }
    // Damages the folder as the row says, runs the check once, undoes locks and permissions, and
    // only then asserts. A usable database must let a module open; any other must give one message
    // and no screen.
    void databaseCheckedAtStart()
    {
        QFETCH(QString, fault);
        QFETCH(QString, start);
        plat::testing::TestFolder folder;
        plat::testing::MsgBoxRecorder boxes;
        plat::registerClass(QStringLiteral("BRT2Base.Demo"), [] { return new DemoModule; });
        const QString db = folder.mainDatabase();
        if (fault == "missing") {
            QFile::remove(db);
        } else if (fault == "damaged") {
            QFile f(db);
            // Same length as a small database but without SQLite's header, so the file is there
            // and readable yet is no database.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(4096, 'x'));
        } else if (fault == "read-only") {
            // Root writes read-only files.
            if (!plat::testing::goOnUnprivileged({folder.path()}))
                return;
            QFile::setPermissions(db, QFile::ReadOwner);
            // The folder loses its write permission too, so that no file can be made beside the
            // database, such as the journal SQLite needs for a write.
            QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
            QVERIFY2(!QFileInfo(db).isWritable(), "this user writes read-only files");
        } else if (fault == "connstr") {
            QFile f(folder.file("ConnStr.INI"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The length is given because one of the bytes is zero, where a plain string would
            // end.
            f.write("\x03\x00\x09", 3);
        } else if (fault == "empty") {
            QFile f(db);
            // Opening with Truncate is all it takes. SQLite accepts a file of zero bytes as a new,
            // empty database, so opening it without an error proves nothing.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        } else if (fault == "foreign") {
            QFile::remove(db);
            sqlite3* other = nullptr;
            QCOMPARE(sqlite3_open(db.toUtf8().constData(), &other), SQLITE_OK);
            // A sound SQLite file with a table of its own: only a look at its contents can tell
            // that it belongs to another program.
            QCOMPARE(sqlite3_exec(other, "CREATE TABLE rubrica (nome TEXT); INSERT INTO rubrica VALUES ('x')",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(other);
        } else if (fault == "share") {
            // The program folder has its delivered database to place.
            QVERIFY(QDir().mkpath(folder.file("Iniziali")));
            // With the delivered copy at hand and the usual path empty, a host that fell back to
            // placing it would be caught below, where db must still not exist.
            QVERIFY(QFile::rename(db, folder.file("Iniziali/tessaro.db")));
            Datovia::Application app;
            QString conn = QStringLiteral("Provider=SQLite;Data Source=") + folder.file("share/lab/tessaro.db");
            app.CriptPwD(conn);
            app.SaveConnStr(Datovia::Application::connStrFile(), conn);
        } else if (fault == "placing") {
            QVERIFY(QDir().mkpath(folder.file("Iniziali")));
            QVERIFY(QFile::rename(db, folder.file("Iniziali/tessaro.db")));
            QFile left(db + QStringLiteral(".4194304.placing"));
            QVERIFY(left.open(QIODevice::WriteOnly));
            left.write(QByteArray(1000, 'x'));
            // Flushed before the time is set, since a write reaching the disk afterwards would
            // make the file look new again. It has to look an hour old, as left by a start long
            // dead.
            QVERIFY(left.flush());
            QVERIFY(left.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        } else if (fault == "header") {
            QFile f(db);
            // ReadWrite keeps the rest of the file: the 15 characters cover the first 15 of the
            // header's 16 bytes, and all the tables behind them stay whole.
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write("Not a database!");
        }
        // Another workstation in the middle of writing the file.
        sqlite3* holder = nullptr;
        if (fault == "locked") {
            QCOMPARE(sqlite3_open(db.toUtf8().constData(), &holder), SQLITE_OK);
            // EXCLUSIVE takes the lock at once, without waiting for a first write, and holds it
            // until the connection closes.
            QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
            // Set before the check, which would otherwise wait out the usual timeout on a lock
            // that this same test holds.
            Datovia::DataAccess::setBusyTimeout(100);
        }
        host::HostWindow w;
        const bool ready = w.checkDatabase();
        // Everything is put back before the first assertion, because a failing QVERIFY leaves the
        // function at once and the next rows would run with the short timeout. Closing the
        // connection rolls its open transaction back.
        if (holder) {
            Datovia::DataAccess::setBusyTimeout(5000);
            sqlite3_close(holder);
        }
        // Without write permission on the folder its entries could not be deleted.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY2(ready == start.isEmpty(), qPrintable(boxes.count() ? boxes.last().prompt : QString()));
        if (start.isEmpty()) {
            QCOMPARE(boxes.count(), 0);
            QVERIFY(w.openModule(QStringLiteral("BRT2Base.Demo")));
        } else {
            QCOMPARE(boxes.count(), 1);
            QVERIFY2(boxes.last().prompt.startsWith(start), qPrintable(boxes.last().prompt));
            QCOMPARE(boxes.last().title, QStringLiteral("Brontesa 2"));
            // The refusal is silent: the user was told by the check, so the count of messages
            // stays at one.
            QVERIFY(!w.openModule(QStringLiteral("BRT2Base.Demo")));
            QVERIFY(w.screens().isEmpty());
            QCOMPARE(boxes.count(), 1);
            // Never another database, never a new file.
            if (fault == "missing" || fault == "share")
                QVERIFY(!QFile::exists(db));
            // A damaged file is named, with the way back: a backup copy.
            if (fault == "damaged" || fault == "header")
                QVERIFY2(boxes.last().prompt.contains(db + QStringLiteral(" è danneggiato")) &&
                             boxes.last().prompt.contains(plat::restoreCommand()) &&
                             QFileInfo(plat::restoreCommand().section(' ', 0, 0)).isExecutable() &&
                             !boxes.last().prompt.contains(QStringLiteral("reinstallare")),
                         qPrintable(boxes.last().prompt));
        }
        // Only the program folder's database was made, and nothing a killed
        // start left stays.
        if (fault == "placing")
            QVERIFY(QFile::exists(db));
        // Holds for every row, not just the one that leaves such a file behind.
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.placing")}, QDir::Files), QStringList{});
        QVERIFY(!QFile::exists(folder.file("ConnStr.INI")) || fault == "connstr" || fault == "share");
        plat::registerClass(QStringLiteral("BRT2Base.Demo"), {});
        delete DemoModule::screen;
    }

    // No class has this name, so openModule must return null and say so in one message. The checks
    // fix its beginning and its end and leave the reason between them free.
    void unknownModuleIsReported()
    {
        plat::testing::TestFolder folder;
        plat::testing::MsgBoxRecorder boxes;
        host::HostWindow w;
        QVERIFY(!w.openModule(QStringLiteral("BRT2Base.NonEsiste")));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Brontesa 2"));
        // The message names what failed to open and what to do.
        QVERIFY2(boxes.last().prompt.startsWith(QStringLiteral("Impossibile aprire \"BRT2Base.NonEsiste\": ")),
                 qPrintable(boxes.last().prompt));
        QVERIFY2(boxes.last().prompt.endsWith(QStringLiteral("Riprovare dal menu; se si ripete, reinstallare il programma.")),
                 qPrintable(boxes.last().prompt));
    }

    void registersInstalledModulesOnceAndBuildsMenus()
    {
        plat::testing::TestFolder folder;
        // The probe library takes a real module library's file name, which is how its two entries
        // are picked out of the list below.
        QVERIFY(plat::testing::copyFile(QStringLiteral(TEST_MODULE_DIR "/libBRT2Statistiche.so"),
                            folder.file(QStringLiteral("libBRT2Statistiche.so"))));
        host::HostWindow::registerInstalledModules();
        host::HostWindow::registerInstalledModules(); // a second start adds nothing
        Datovia::Application app;
        Datovia::DbRecordset list;
        app.GetComponentList(list);
        // Other libraries of the program folder list their own modules too:
        // only the probe's entries are looked at.
        QVariant name(QStringLiteral("Name")), dll(QStringLiteral("DLL")), menu(QStringLiteral("Menu"));
        QList<int> probe;
        for (int r = 1; r < list.RecordsCount(); ++r) {
            QVariant rec(r);
            if (list.GetFieldValue(rec, dll) == QLatin1String("libBRT2Statistiche.so"))
                probe << r;
        }
        QCOMPARE(probe.size(), 2);
        const int listed = list.RecordsCount();
        // Registered again after the list was read: the count of all records must stay the same,
        // not just the probe's two.
        host::HostWindow::registerInstalledModules();
        Datovia::DbRecordset again;
        app.GetComponentList(again);
        QCOMPARE(int(again.RecordsCount()), listed);
        QVariant r1(probe[0]), r2(probe[1]);
        QCOMPARE(list.GetFieldValue(r1, name), QStringLiteral("BRT2Statistiche.Probe"));
        QCOMPARE(list.GetFieldValue(r2, name), QStringLiteral("BRT2Statistiche.Probe|DDT"));
        QCOMPARE(list.GetFieldValue(r2, menu), QStringLiteral("Prove/Sonda DDT"));

        // The menus are there as soon as the window is made; it is neither shown nor asked to
        // build them.
        host::HostWindow w;
        QMenu* prove = nullptr;
        for (QAction* a : w.menuBar()->actions())
            if (a->text() == QLatin1String("Prove"))
                prove = a->menu();
        QVERIFY(prove);
        QCOMPARE(prove->actions().size(), 2);
        // The listed path Prove/Sonda DDT splits at the slash into the menu Prove and its entry
        // Sonda DDT.
        QCOMPARE(prove->actions().at(1)->text(), QStringLiteral("Sonda DDT"));
        prove->actions().at(1)->trigger();
        QCOMPARE(w.screens().size(), 1);
        // The screen's name shows that the entry opened Probe|DDT with its document type, and not
        // the plain Probe listed beside it.
        QCOMPARE(w.screens().first()->objectName(), QStringLiteral("ScreenDDT"));
    }

    void menusOfMissingModulesCannotBeChosen()
    {
        plat::testing::TestFolder folder;
        plat::testing::MsgBoxRecorder boxes;
        Datovia::Application app;
        // A module listed by an earlier installation whose library is gone,
        // and a class its library no longer offers.
        app.AddComponent(QStringLiteral("BRT2Vecchio.Modulo"), QStringLiteral("libBRT2Vecchio.so"),
                         QStringLiteral("Prove/Vecchio"));
        app.AddComponent(QStringLiteral("BRT2Base.NonEsiste"), QStringLiteral("libBRT2Base.so"),
                         QStringLiteral("Prove/Non esiste"));
        // Demo is listed under the same library as NonEsiste, but its class is registered. One
        // entry enabled and the other not shows that availability is decided for each class, not
        // for the library alone.
        plat::registerClass(QStringLiteral("BRT2Base.Demo"), [] { return new DemoModule; });
        app.AddComponent(QStringLiteral("BRT2Base.Demo"), QStringLiteral("libBRT2Base.so"),
                         QStringLiteral("Prove/Demo"));
        host::HostWindow w;
        w.checkDatabase();
        QMenu* prove = nullptr;
        for (QAction* a : w.menuBar()->actions())
            if (a->text() == QLatin1String("Prove"))
                prove = a->menu();
        QVERIFY(prove);
        QCOMPARE(prove->actions().size(), 3);
        // The entries stand in the order they were added, so 0 and 1 are the two that cannot be
        // opened and 2 is the demo.
        for (int i : {0, 1}) {
            QAction* a = prove->actions().at(i);
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
            QVERIFY(a->toolTip().startsWith(QStringLiteral("Modulo non disponibile: la libreria ")));
        }
        QVERIFY(prove->actions().at(0)->toolTip().contains(QStringLiteral("libBRT2Vecchio.so")));
        QVERIFY(prove->actions().at(2)->isEnabled());
        // A module that cannot be opened shows only in its greyed entry and tooltip; the start
        // itself brings up no message.
        QCOMPARE(boxes.count(), 0);
        plat::registerClass(QStringLiteral("BRT2Base.Demo"), {});
        delete DemoModule::screen;
    }

    // F1 with no screen in front opens the help's index once it is
    // delivered; the page another screen stored is never shown.
    void f1OpensTheIndexWhenItExists()
    {
        plat::testing::TestFolder folder;
        QList<QUrl> opened;
        auto old = plat::setUrlHandler([&](const QUrl& u) { opened << u; return true; });
        host::HostWindow w;
        Datovia::Application app;
        // A page stored as another screen would leave it. Each step below must ignore it, even
        // once its file exists.
        app.SetHelp(Datovia::Application::HelpAddress(QStringLiteral("AClienti")));
        QVERIFY(!w.showHelp()); // no page delivered yet
        QDir(folder.path()).mkpath(QStringLiteral("Guida"));
        QFile other(folder.file(QStringLiteral("Guida/AClienti.htm")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("<html>Clienti</html>");
        other.close();
        // The stored page can now be opened, yet the answer is still no: without a screen in front
        // only the index counts.
        QVERIFY(!w.showHelp());
        QFile page(folder.file(QStringLiteral("Guida/Indice.htm")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html>Clienti</html>");
        page.close();
        QVERIFY(w.showHelp());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first(), QUrl::fromLocalFile(page.fileName()));
        // The handler holds a reference to the local list of addresses, so it must not stay in
        // place after the test returns.
        plat::setUrlHandler(std::move(old));
    }

    // Last: it loads every module library, which the probe tests above
    // expect to load first.
    // The first start lists every module of the program folder in memory:
    // the menu reads them at once, while the disk still holds their write,
    // which goes aside, off the window's thread, as one write of the whole
    // file; the program's end waits for that write alone. A later start
    // writes nothing.
    void firstStartWritesItsSettingsAside()
    {
        plat::testing::TestFolder folder;
        plat::testing::HeldWork disk;
        // In place before the modules are registered, so that the write they cause is caught at
        // the disk and held there until go.
        plat::setDiskSyncSeam([&disk] { disk.hold(); });
        // Later counts are taken as differences from this one, since earlier tests share the
        // counter.
        const int before = plat::settingsSyncs();
        host::HostWindow::registerInstalledModules();
        QCOMPARE(plat::settingsSyncs() - before, 0);
        QCOMPARE(host::HostWindow::listedModules().size(), int(plat::installedModules().size()));
        // The window's loop turns: the write starts, and meets the disk.
        BRONTESA_WAIT_UNTIL(disk.waiting(), "the settings' write never met the disk");
        QVERIFY(!disk.onWindowThread());
        // The list must still answer in full while the write is held, so it cannot come from the
        // file.
        QCOMPARE(host::HostWindow::listedModules().size(), int(plat::installedModules().size()));
        // Released before writeLaterSettings, which waits for the write: in the other order the
        // test would wait for a disk that only it can let go.
        disk.go();
        plat::writeLaterSettings();
        // The seam refers to the local disk object and would outlive it.
        plat::setDiskSyncSeam({});
        QCOMPARE(plat::settingsSyncs() - before, 0);
        // Reads the file through a QSettings of its own, so what is checked is what reached the
        // disk and not what the program holds in memory.
        const QSettings stored(folder.settingsFolder() + QStringLiteral("/Tessaro.ini"), QSettings::IniFormat);
        const int count = stored.value(QStringLiteral("Moduli/Count")).toInt();
        QCOMPARE(count, int(plat::installedModules().size()));
        // The modules are numbered from 1, so the count is also the last one's number: with 12
        // modules the key is Moduli/12Menu. Finding the last entry there shows that the file was
        // written to its end.
        QCOMPARE(stored.value(QStringLiteral("Moduli/%1Menu").arg(count)).toString(),
                 plat::installedModules().last().menu);
        const int later = plat::settingsSyncs();
        host::HostWindow::registerInstalledModules();
        plat::writeLaterSettings();
        QCOMPARE(plat::settingsSyncs() - later, 0);
    }
};

// Makes the application object that widgets need and runs the slots. The moc file is included
// because the classes with Q_OBJECT are declared in this source and not in a header.
QTEST_MAIN(TstHost)
#include "tst_host.moc"
