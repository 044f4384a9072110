// The screens that pass over a repeated second resize, opened in the host's
// frame as a user opens them: the frame resizes a new screen twice (first to
// a sliver, then to its full size), and each must end up laid out for the
// frame, with every control drawn and answering a click where it is drawn.
#include "host/HostWindow.h"

#include "base/articles/ArticlesModule.h"
#include "base/documents/FFatture.h"
#include "base/documents/Fatture.h"
#include "base/shared/SharedModule.h"
#include "functions/association/AssociationModule.h"
#include "functions/budget/BudgetModule.h"
#include "functions/budget/BudgetStatement.h"
#include "functions/cash/CashBook.h"
#include "functions/cash/CashModule.h"
#include "functions/cash/ReceiptScreen.h"
#include "platform/controls/CommonControls.h"
#include "platform/objects/Factory.h"
#include "platform/controls/ListView.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"
#include "platform/testing/Waits.h"
#include "tools/deadlines/Scadenzario.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <functional>

using namespace plat::testing;

namespace {

template <class T>
void offer(const char* progId)
{
    plat::registerClass(QString::fromLatin1(progId), [] { return new T; });
}

void offerModules()
{
    offer<BRT2Base::Articoli>("BRT2Base.Articoli");
    offer<BRT2Base::Fatture>("BRT2Base.Fatture");
    offer<BRT2Funzioni::Cassa>("BRT2Funzioni.Cassa");
    offer<BRT2Funzioni::LibroCassa>("BRT2Funzioni.LibroCassa");
    offer<BRT2Funzioni::RicevutaV>("BRT2Funzioni.RicevutaV");
    offer<BRT2Funzioni::AttPrev>("BRT2Funzioni.AttPrev");
    offer<BRT2Funzioni::Bilancio>("BRT2Funzioni.Bilancio");
    offer<BRT2Strumenti::Scadenzario>("BRT2Strumenti.Scadenzario");
    offer<BRT2Funzioni::Cariche>("BRT2Funzioni.Cariche");
    offer<BRT2Funzioni::CEventi>("BRT2Funzioni.CEventi");
    offer<BRT2Funzioni::Beni>("BRT2Funzioni.Beni");
    offer<BRT2Funzioni::Buste>("BRT2Funzioni.Buste");
}

// The state letter of a process ('Z' once it ended and waits to be
// reaped), or 0 when there is no such process.
char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const qsizetype name = line.lastIndexOf(')');
    return name < 0 || name + 2 >= line.size() ? 0 : line.at(name + 2);
}

// A process running program with an argument that contains part, or 0.
qint64 processRunning(const QString& program, const QString& part)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        if (args.isEmpty() || !QFile::decodeName(args.first()).endsWith(QLatin1Char('/') + program))
            continue;
        for (const QByteArray& a : args)
            if (QFile::decodeName(a).contains(part))
                return entry.toLongLong();
    }
    return 0;
}

} // namespace

class TstHostScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { offerModules(); }

    void cleanup()
    {
        settle();
        BRT2Base::resetArticlesScreen();
        BRT2Base::resetDocumentScreen();
        BRT2Funzioni::resetCashBook();
        BRT2Funzioni::resetReceiptScreens();
        BRT2Funzioni::resetBudgetStatement();
        BRT2Base::resetSharedModule();
        settle();
    }

    void opensFullSizeAndAnswersClicks_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("closer");
        for (const QSize window : {QSize(1024, 768), QSize(1280, 1024)}) {
            const QString at = QStringLiteral(" %1x%2").arg(window.width()).arg(window.height());
            for (const char* m : {"BRT2Base.Articoli", "BRT2Base.Fatture|Fattura", "BRT2Funzioni.Cassa",
                                  "BRT2Funzioni.LibroCassa", "BRT2Funzioni.RicevutaV", "BRT2Funzioni.AttPrev",
                                  "BRT2Funzioni.Bilancio", "BRT2Strumenti.Scadenzario", "BRT2Funzioni.Cariche",
                                  "BRT2Funzioni.CEventi", "BRT2Funzioni.Beni"})
                QTest::newRow(qPrintable(QLatin1String(m) + at))
                    << QString::fromLatin1(m) << window << QStringLiteral("BtnChiudi");
            // The address book's "Chiudi" stands under its list.
            QTest::newRow(qPrintable(QLatin1String("BRT2Funzioni.Buste") + at))
                << QStringLiteral("BRT2Funzioni.Buste") << window << QStringLiteral("FCommand4");
        }
    }
    void opensFullSizeAndAnswersClicks()
    {
        QFETCH(QString, module);
        QFETCH(QSize, window);
        QFETCH(QString, closer);
        TestFolder folder;
        MsgBoxRecorder boxes;
        host::HostWindow w;
        w.resize(window);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QPointer<QWidget> screen = w.openModule(module);
        QVERIFY(screen);
        settle();
        // Laid out for the frame, not for the sliver it was first given.
        const QSize frame = w.frame()->viewport()->size();
        QVERIFY2(qAbs(screen->width() - frame.width()) < 20 && qAbs(screen->height() - frame.height()) < 60,
                 qPrintable(QStringLiteral("%1x%2").arg(screen->width()).arg(screen->height())));
        QWidget* chiudi = control(screen, closer);
        QVERIFY(chiudi->height() >= 20 && chiudi->width() >= 60);
        // Nothing collapsed: every control on show has a height (a width
        // may be 0 where it draws a quantity, as the stock bar does).
        for (QWidget* c : screen->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(screen) || c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QVERIFY2(c->height() > 0, qPrintable(c->objectName()));
        }
        clickWhereDrawn(&w, chiudi);
        settle();
        QVERIFY2(!screen || !screen->isVisible(), "Chiudi left the screen open");
        QCOMPARE(boxes.count(), 0);
    }

    // The articles' list and card in the frame with long values: the
    // list keeps its columns inside it (a description of 200 letters cut
    // and shown whole in its tooltip), and the card's "Gruppo" shows the
    // start of a group too long for its box.
    void longValuesInTheFrame()
    {
        TestFolder folder;
        const QString group = QStringLiteral("Ricambi per alimentatori switching e trasformatori toroidali");
        const QString letters = QStringLiteral("Condensatore") + QString(188, QLatin1Char('x'));
        folder.sql(QStringLiteral("insert into articoli (Codice, Descrizione, [Descrizione estesa], Iva) values "
                                  "('AR00001', 'Vite', 'Minuteria', 22), ('AR00002', '%1', '%2', 22)")
                       .arg(letters, group));
        MsgBoxRecorder boxes;
        host::HostWindow w;
        w.resize(1024, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget* screen = w.openModule(QStringLiteral("BRT2Base.Articoli"));
        QVERIFY(screen);
        settle();
        auto* list = control<plat::ListView>(screen, QStringLiteral("ListView1"));
        QCOMPARE(list->itemCount(), 2);
        int right = 0;
        for (int c = 0; c < list->columnCount(); ++c)
            right = std::max(right, list->columnViewportPosition(c) + list->columnWidth(c));
        QVERIFY2(right <= list->viewport()->width(), qPrintable(QStringLiteral("%1 of %2").arg(right).arg(list->viewport()->width())));
        const int description = int(list->rowTexts(2).indexOf(letters));
        QVERIFY(description > 0);
        QVERIFY(list->isItemCut(2, description));
        QCOMPARE(list->model()->index(1, description).data(Qt::ToolTipRole).toString(), letters);

        pickRow(list, 2);
        auto* tabs = control<TabStrip>(screen, QStringLiteral("TabStrip1"));
        clickWhereDrawn(&w, tabs, tabs->tabRect(1).center());
        settle();
        auto* combo = control<QComboBox>(screen, QStringLiteral("Descrizione"));
        QCOMPARE(combo->currentText(), group);
        QVERIFY(combo->lineEdit());
        combo->lineEdit()->grab();
        QCOMPARE(combo->lineEdit()->cursorPositionAt(QPoint(3, combo->lineEdit()->height() / 2)), 0);
        QCOMPARE(boxes.count(), 0);
    }

    // A customer imported with a code of 200 letters: the code is cut and
    // shown whole in its tooltip, and the name columns keep the widths the
    // registry gives them, as beside codes of the usual length.
    void longCodeLeavesTheNamesTheirWidths()
    {
        const QString code = QStringLiteral("CL") + QString(198, QLatin1Char('X'));
        QMap<QString, int> widths[2];
        for (const bool imported : {false, true}) {
            TestFolder folder;
            folder.sql(QStringLiteral("insert into clienti (Codice, [Ragione sociale], Cognome, Nome) values "
                                      "('CL00001', 'Officine elettromeccaniche bolognesi s.r.l.', 'Rossi', 'Mario'), "
                                      "('%1', 'Componenti elettronici dell''Emilia Romagna', 'Bianchi', 'Anna')")
                           .arg(imported ? code : QStringLiteral("CL00002")));
            MsgBoxRecorder boxes;
            host::HostWindow w;
            w.resize(1024, 768);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QWidget* screen = w.openModule(QStringLiteral("BRT2Base.Clienti"));
            QVERIFY(screen);
            settle();
            auto* list = control<plat::ListView>(screen, QStringLiteral("ListView1"));
            QCOMPARE(list->itemCount(), 2);
            for (int c = 0; c < list->columnHeaderCount(); ++c)
                widths[imported][list->columnHeaderText(c)] = list->columnWidth(c);
            if (imported) {
                QCOMPARE(list->itemText(2, 0), code);
                QVERIFY(list->isItemCut(2, 0));
                QCOMPARE(list->model()->index(1, 0).data(Qt::ToolTipRole).toString(), code);
            }
            QCOMPARE(boxes.count(), 0);
        }
        for (const char* name : {"Ragione sociale", "Nome", "Cognome"})
            QVERIFY2(widths[0].contains(QLatin1String(name)), name);
        QCOMPARE(widths[1], widths[0]);
    }

    // The case that once opened blank: the deadline schedule in the frame,
    // driven by clicks where its controls are drawn.
    void deadlineScheduleInTheFrame()
    {
        TestFolder folder;
        MsgBoxRecorder boxes;
        host::HostWindow w;
        w.resize(1024, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* s = qobject_cast<BRT2Strumenti::FScadenzario*>(w.openModule(QStringLiteral("BRT2Strumenti.Scadenzario")));
        QVERIFY(s);
        settle();
        QWidget* list = control(s, QStringLiteral("ListView1"));
        QVERIFY2(list->height() > s->height() / 2, qPrintable(QString::number(list->height())));
        QVERIFY(control(s, QStringLiteral("RicCliente"))->height() >= 15);
        clickWhereDrawn(&w, control(s, QStringLiteral("BtnNuovo")));
        QVERIFY(s->editing());
        clickWhereDrawn(&w, control(s, QStringLiteral("BtnAnnulla")));
        QVERIFY(!s->editing());
        // The second tab, by a click on its label.
        auto* tabs = control<TabStrip>(s, QStringLiteral("TabStrip1"));
        clickWhereDrawn(&w, tabs, tabs->tabRect(1).center());
        QCOMPARE(tabs->selectedIndex(), 2);
        QVERIFY(control(s, QStringLiteral("ListView2"))->isVisible());
        clickWhereDrawn(&w, control(s, QStringLiteral("BtnChiudi")));
        settle();
        QVERIFY(w.frame()->subWindowList().isEmpty());
    }

    // Without a screen to open its windows on, each program of the suite
    // says in Italian what is missing and how to start it without one, and
    // ends: the toolkit's English abort never comes. A Wayland platform
    // forced on a session that is gone is looked at first too, with or
    // without the toolkit's Wayland module.
    void saysWhatScreenIsMissing_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        QTest::addColumn<bool>("waylandModule");
        QTest::addColumn<QString>("said");
        const QList<QPair<QString, QString>> programs{{"Brontesa2", "Brontesa 2"},
                                                      {"ComponenteStampa/Stampiro", "Stampiro"},
                                                      {"ComponenteStampa/Formaro", "Formaro"}};
        for (const auto& [program, title] : programs) {
            const QByteArray name = QFileInfo(program).fileName().toLatin1();
            QTest::newRow(name + ": no display") << program << title << QString() << QString() << false
                                                 << "la variabile DISPLAY è vuota";
            QTest::newRow(name + ": a display that does not answer")
                << program << title << QString() << ":77" << false << "lo schermo grafico :77";
            QTest::newRow(name + ": Wayland, session gone") << program << title << "wayland" << "wayland-77" << true
                                                            << "lo schermo Wayland wayland-77";
            QTest::newRow(name + ": Wayland, no module") << program << title << "wayland" << "wayland-77" << false
                                                         << "qt6-wayland";
            QTest::newRow(name + ": Wayland, none named") << program << title << "wayland" << QString() << true
                                                          << "WAYLAND_DISPLAY è vuota";
        }
    }
    void saysWhatScreenIsMissing()
    {
        QFETCH(QString, program);
        QFETCH(QString, title);
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(bool, waylandModule);
        QFETCH(QString, said);
        TestFolder folder;
        QProcess started;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_SOCKET"));
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        // The toolkit's modules where it looks for them, and a Wayland one
        // beside them or not.
        const QString modules = folder.file(QStringLiteral("modules"));
        QVERIFY(QDir().mkpath(modules + QStringLiteral("/platforms")));
        if (waylandModule) {
            QFile module(modules + QStringLiteral("/platforms/libqwayland-generic.so"));
            QVERIFY(module.open(QIODevice::WriteOnly));
        }
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), modules);
        if (!platform.isEmpty()) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
            if (!display.isEmpty())
                env.insert(QStringLiteral("WAYLAND_DISPLAY"), display);
        } else if (!display.isEmpty()) {
            env.insert(QStringLiteral("DISPLAY"), display);
        }
        started.setProcessEnvironment(env);
        const QString path = QDir(deliveredFolder()).filePath(program);
        started.start(path, {});
        QVERIFY(started.waitForFinished(-1));
        const QString err = QString::fromUtf8(started.readAllStandardError());
        QCOMPARE(started.exitStatus(), QProcess::NormalExit);
        QCOMPARE(started.exitCode(), 1);
        QVERIFY2(err.startsWith(title + QStringLiteral(" non può aprire le sue finestre: ")), qPrintable(err));
        // What works for the program wherever it is, installed or built.
        const QString self = QFileInfo(path).canonicalFilePath();
        for (const QString& text : {said, QStringLiteral("xvfb-run -a ") + self,
                                    QStringLiteral("QT_QPA_PLATFORM=offscreen ") + self})
            QVERIFY2(err.contains(text), qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("scripts/run.sh")), qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("Reinstalling")), qPrintable(err));
    }

    // The designer started from a document screen stays open, as a program
    // of its own, when the host program ends; the host leaves nothing
    // behind (a sanitizer build fails an exit with a leak).
    void closingTheHostLeavesTheDesignerRunning()
    {
        TestFolder folder;
        folder.addDeliveredReports();
        QVERIFY(QFile::link(QDir(deliveredFolder()).filePath(QStringLiteral("ComponenteStampa/Formaro")),
                            folder.file(QStringLiteral("ComponenteStampa/Formaro"))));
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Opens the invoices, presses "Gestione stampa", and quits after a
        // picture of itself.
        env.insert(QStringLiteral("BRONTESA_OPEN"), QStringLiteral("BRT2Base.Fatture|Fattura"));
        env.insert(QStringLiteral("BRONTESA_CLICK"), QStringLiteral("BtnCerca"));
        env.insert(QStringLiteral("BRONTESA_SCREENSHOT"), folder.file(QStringLiteral("host.png")));
        host.setProcessEnvironment(env);
        host.start(QDir(deliveredFolder()).filePath(QStringLiteral("Brontesa2")), {});
        QVERIFY(host.waitForFinished(-1));
        QVERIFY2(host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0,
                 host.readAllStandardError().right(4000).constData());
        QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("host.png"))));
        const qint64 designer = processRunning(QStringLiteral("Formaro"), folder.path());
        QVERIFY(designer > 0);
        QTest::qWait(200);
        QVERIFY(processState(designer) != 0 && processState(designer) != 'Z');
        ::kill(pid_t(designer), SIGTERM);
        BRONTESA_WAIT_UNTIL(processState(designer) == 0 || processState(designer) == 'Z',
                            "the designer never ended on SIGTERM");
    }
};

QTEST_MAIN(TstHostScreens)
#include "tst_host_screens.moc"
