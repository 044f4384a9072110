// The screen check: every screen and dialog the host offers, as drawn on
// this display, and what the check finds on screens made to break each rule.
#include "host/HostWindow.h"
#include "host/ScreenCheck.h"
#include "host/ScreenTour.h"

#include "platform/controls/Controls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/controls/ListView.h"
#include "platform/controls/PictureBox.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>
#include <memory>

using namespace host;

namespace {

// Each text starts with the screen's name, so a line in the log can be traced without its test. By
// default, faults covered by an exception are left out. The Demo tests pass false, so that no
// exception can hide the fault they provoke.
QStringList faultTexts(const QString& screen, const QList<ScreenFault>& faults, bool skipExceptions = true)
{
    QStringList out;
    for (const ScreenFault& f : faults)
        if (!skipExceptions || !isException(screen, f))
            out << f.text(screen);
    return out;
}

// A screen laid out by hand, one control per rule it may break.
class Demo : public QWidget {
public:
    // The unbroken layout must stay free of faults, because the row "none" checks it as it stands.
    // The button lies inside the 150 wide panel, and the caption (y 10 to 30), the box (40 to 64)
    // and the list (80 to 230) follow each other from x 170 without touching. The faults in
    // eachRuleFails are worked out from these numbers, so a change here may undo them.
    Demo()
    {
        setObjectName(QStringLiteral("Demo"));
        setWindowTitle(QStringLiteral("Prova"));
        setFont(plat::controlFont(8.25));
        panel = new PictureBox(this);
        panel->setObjectName(QStringLiteral("Picture1"));
        panel->setGeometry(0, 0, 150, 300);
        button = new FCommand(QStringLiteral("Chiudi"), panel);
        button->setObjectName(QStringLiteral("BtnChiudi"));
        button->setGeometry(10, 10, 120, 30);
        caption = new Label(QStringLiteral("Codice:"), this);
        caption->setObjectName(QStringLiteral("Label2"));
        caption->setGeometry(170, 10, 100, 20);
        box = new FText(this);
        box->setObjectName(QStringLiteral("TxtCodice"));
        box->setGeometry(170, 40, 150, 24);
        list = new plat::ListView(this);
        list->setObjectName(QStringLiteral("ListView1"));
        list->setGeometry(170, 80, 300, 150);
        list->addColumnHeader(QStringLiteral("Codice"), 100);
        list->addColumnHeader(QStringLiteral("Importo"), 100);
    }
    // Rows as a screen lists them: codes, and amounts in one form.
    void addRows(const QStringList& amounts)
    {
        // Every row carries the same short code, so only the second column differs between rows
        // and a fault found there comes from the amounts.
        QList<QStringList> rows;
        for (const QString& amount : amounts)
            rows << QStringList{QStringLiteral("AR00001"), amount};
        list->addRows(rows);
    }
    // Plain pointers, since Qt's parents own the controls: the button belongs to the panel, the
    // others to the Demo, and all go with it.
    PictureBox* panel;
    FCommand* button;
    Label* caption;
    FText* box;
    plat::ListView* list;
};

} // namespace

// One host window and one test folder serve all the tests. QTest runs the slots in the order they
// are declared and cleanup only closes windows, so rows put into the database by
// everyFilledScreenPasses are still there for the tests after it.
class TstScreenCheck : public QObject {
    Q_OBJECT

    std::unique_ptr<plat::testing::TestFolder> m_folder;
    std::unique_ptr<HostWindow> m_host;

    // The subwindow made here becomes the parent of the demo, so the caller must not delete it.
    // Events are settled after maximizing, because the check measures the controls where they
    // finally lie.
    QWidget* openDemo(Demo* demo)
    {
        auto* sub = m_host->frame()->addSubWindow(demo);
        sub->setWindowTitle(demo->windowTitle());
        demo->show();
        sub->showMaximized();
        settleEvents();
        return demo;
    }

private slots:
    void initTestCase()
    {
        // The folder is set up before the host exists and is released after it, so the host has it
        // for its whole life. The modules are registered before the menus are built.
        m_folder = std::make_unique<plat::testing::TestFolder>();
        HostWindow::registerInstalledModules();
        m_host = std::make_unique<HostWindow>();
        m_host->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        m_host->show();
        // The checks look at screens as drawn, so nothing starts until the window is really on the
        // display.
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        m_host->buildMenus();
    }
    void cleanupTestCase()
    {
        m_host.reset();
        m_folder.reset();
    }
    void cleanup()
    {
        // Runs after every test and every data row, also when one has failed, so no screen left
        // open is found by the next.
        m_host->frame()->closeAllSubWindows();
        settleEvents();
    }

    // Every module of the module list and every dialog met on the way.
    void everyScreenPasses()
    {
        plat::testing::MsgBoxRecorder boxes;
        QElapsedTimer clock;
        clock.start();
        QStringList faults, visited;
        // Faults are collected, not asserted, inside the callback: a QVERIFY there would leave
        // only the lambda, and one run is meant to list the faults of all the stops.
        tourScreens(*m_host, [&](const TourStop& stop) {
            visited << stop.name;
            QList<ScreenFault> found = checkControls(stop.screen);
            // Only a screen is compared with the frame's title; a dialog stop skips this check.
            if (!stop.dialog)
                found << checkFrameTitle(stop.screen, stop.frameTitle, stop.progId);
            faults << faultTexts(stop.name, found);
        });
        const QSize size = m_host->size();
        qInfo("%d screens and dialogs at %dx%d in %lld ms", int(visited.size()), size.width(), size.height(),
              clock.elapsed());
        // An empty fault list proves nothing about a screen that was not reached, so each listed
        // module must appear by its own name or as the start of a "module > dialog" stop. The
        // separator is part of the comparison, so a module whose name merely begins another's is
        // not taken as shown.
        for (const QString& module : HostWindow::listedModules())
            QVERIFY2(std::any_of(visited.begin(), visited.end(),
                                 [&](const QString& v) { return v == module || v.startsWith(module + QLatin1String(" > ")); }),
                     qPrintable(module + QStringLiteral(" was not shown")));
        // One line a fault: a long message would be cut.
        for (const QString& f : faults)
            qWarning("%s", qPrintable(f));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, listed above").arg(faults.size())));
    }

    // The same on a laboratory's database with long values in every list,
    // each tab of a screen looked at too.
    void everyFilledScreenPasses()
    {
        QFile fill(QStringLiteral(FILLED_SQL));
        QVERIFY(fill.open(QIODevice::ReadOnly));
        m_folder->sql(QString::fromUtf8(fill.readAll()));
        // Without customers the tour would walk over empty lists and pass without having tested
        // long values.
        QVERIFY(m_folder->sql(QStringLiteral("select count(*) from clienti")).toInt() > 0);
        plat::testing::MsgBoxRecorder boxes;
        QStringList faults, visited;
        tourScreens(*m_host, [&](const TourStop& stop) {
            visited << stop.name;
            faults << faultTexts(stop.name, checkControls(stop.screen));
        }, {}, true);
        // The bracket matters: a stop named just "BRT2Base.Clienti" does not satisfy this, so the
        // tour must also have made one of its further stops on that screen.
        QVERIFY(std::any_of(visited.begin(), visited.end(),
                            [](const QString& v) { return v.startsWith(QLatin1String("BRT2Base.Clienti [")); }));
        for (const QString& f : faults)
            qWarning("%s", qPrintable(f));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, listed above").arg(faults.size())));
    }

    // Dialogs that open only from inside a screen, reached by its buttons.
    void dialogsOfScreensPass_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("buttons");
        // The buttons are clicked in this order on the opened module. Exactly one dialog is
        // expected for the whole row, so here BtnNuovo must not open a modal one itself.
        QTest::newRow("document line") << "BRT2Base.Fatture|Fattura" << QStringList{"BtnNuovo", "FCommand3"};
        QTest::newRow("labels") << "BRT2Base.Clienti" << QStringList{"Command4"};
    }
    void dialogsOfScreensPass()
    {
        QFETCH(QString, module);
        QFETCH(QStringList, buttons);
        plat::testing::MsgBoxRecorder boxes;
        QStringList faults, shown;
        // Stands in for the modal loop: the dialog is shown, checked and hidden within the click
        // that opened it, and 0 is returned as its result. Without this the click would wait for a
        // user to close the dialog.
        const plat::ModalHandler previous = plat::setModalHandler([&](QWidget* dialog) {
            dialog->show();
            settleEvents();
            const QString name = module + QStringLiteral(" > ") + dialog->objectName();
            shown << name;
            faults << faultTexts(name, checkControls(dialog));
            dialog->hide();
            return 0;
        });
        QWidget* screen = m_host->openModule(module);
        QVERIFY(screen);
        settleEvents();
        for (const QString& button : buttons) {
            auto* b = screen->findChild<QAbstractButton*>(button);
            QVERIFY2(b, qPrintable(button));
            b->click();
            settleEvents();
        }
        plat::setModalHandler(previous);
        // Guards against a row that passes because its button opened nothing, in which case there
        // would be no faults either.
        QCOMPARE(shown.size(), 1);
        for (const QString& f : faults)
            qWarning("%s", qPrintable(f));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, listed above").arg(faults.size())));
    }

    // Every exception names a screen the host has and a reason.
    void exceptionsAreNamed()
    {
        for (const CheckException& e : checkExceptions()) {
            // Trimmed, so a reason made of spaces counts as none.
            QVERIFY2(!e.reason.trimmed().isEmpty(), qPrintable(e.screen + QLatin1Char(' ') + e.control));
            QVERIFY(!e.control.isEmpty());
        }
    }

    // A button moved under the panel beside it can no longer be clicked.
    void buttonUnderItsPanelFails()
    {
        QWidget* screen = m_host->openModule(QStringLiteral("BRT2Base.Inventario"));
        QVERIFY(screen);
        settleEvents();
        // The screen must pass before it is changed, so that the single fault expected below can
        // only come from the moved button.
        QVERIFY2(faultTexts(QStringLiteral("BRT2Base.Inventario"), checkControls(screen)).isEmpty(),
                 qPrintable(faultTexts(QStringLiteral("BRT2Base.Inventario"), checkControls(screen)).join('\n')));
        auto* button = screen->findChild<QWidget*>(QStringLiteral("Command1"));
        QWidget* column = button->parentWidget();
        // The position is taken while the button is still in its column, so that it can be put
        // back at the same spot once the screen is its parent. The new parent is needed because
        // stackUnder orders siblings only, and show because setParent hides a widget.
        const QPoint at = button->mapTo(screen, QPoint(0, 0));
        button->setParent(screen);
        button->move(at);
        button->show();
        button->stackUnder(column);
        const QStringList found = faultTexts(QStringLiteral("BRT2Base.Inventario"), checkControls(screen));
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.first().contains(QStringLiteral("Command1 [covered]")), qPrintable(found.first()));
        QVERIFY2(found.first().contains(column->objectName()), qPrintable(found.first()));
    }

    // Each rule on a screen made to break it, named by screen and control.
    void eachRuleFails_data()
    {
        // The number picks the case in eachRuleFails; 0 has none and leaves the layout as built.
        // The expected text is the beginning of the first fault, and an empty one means that no
        // fault at all may be found.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("past its panel") << 1 << "Demo: BtnChiudi [outside]";
        QTest::newRow("under another control") << 2 << "Demo: Label2 [covered] a click at its centre reaches TxtCodice";
        QTest::newRow("no height") << 3 << "Demo: TxtCodice [empty]";
        QTest::newRow("caption too long") << 4 << "Demo: Label2 [clipped]";
        QTest::newRow("white on light grey") << 5 << "Demo: Label2 [contrast]";
        QTest::newRow("selected row unreadable") << 6 << "Demo: ListView1 [selection]";
        QTest::newRow("box lower than its text") << 7 << "Demo: TxtCodice [clipped]";
        QTest::newRow("rows under a smaller header")
            << 8 << "Demo: ListView1 [font] rows drawn in";
        QTest::newRow("header cut") << 9 << "Demo: ListView1 [clipped] header \"Codice\" needs";
        QTest::newRow("code cut") << 10 << "Demo: ListView1 [clipped] column 1 \"Codice\" shows \"AR00001\" cut";
        QTest::newRow("amounts left-aligned")
            << 11 << "Demo: ListView1 [alignment] column 2 \"Importo\" shows amounts left-aligned";
        QTest::newRow("amounts in two forms")
            << 12 << "Demo: ListView1 [format] column 2 \"Importo\" mixes \"192,9\", \"6,17\"";
        QTest::newRow("amounts right-aligned in one form") << 13 << QString();
        QTest::newRow("disabled caption readable") << 14 << QString();
        QTest::newRow("disabled caption faded") << 15 << "Demo: BtnChiudi [contrast] disabled caption drawn at";
        QTest::newRow("value cut where nothing is spare, shown in its tooltip") << 16 << QString();
        QTest::newRow("list hiding its top border, its scroll bar inside") << 17 << QString();
        QTest::newRow("value cut beside room to spare")
            << 18 << "Demo: ListView1 [clipped] column 1 \"Codice\" shows \"" + QString(20, QLatin1Char('x')) + "\" cut";
        QTest::newRow("value cut beyond what the room spared could show, shown in its tooltip") << 19 << QString();
    }
    void eachRuleFails()
    {
        QFETCH(int, fault);
        QFETCH(QString, expected);
        auto* demo = new Demo;
        settleEvents();
        switch (fault) {
        // From x 100 the 120 wide button reaches 220, past the panel's 150.
        case 1: demo->button->move(100, 10); break;
        // The box now covers y 8 to 32 from x 170, and with it the caption's centre at (220, 20).
        // It was created after the caption and so lies above it.
        case 2: demo->box->move(170, 8); break;
        case 3: demo->box->resize(150, 0); break;
        case 4: demo->caption->setText(QStringLiteral("N° di iscrizione alla C.C.I.A.A.:")); break;
        case 5: {
            QPalette p = demo->caption->palette();
            p.setColor(QPalette::WindowText, Qt::white);
            demo->caption->setPalette(p);
            break;
        }
        case 6: {
            QPalette p = demo->list->palette();
            p.setColor(QPalette::Highlight, QColor(0xf0, 0xf0, 0xf0));
            p.setColor(QPalette::HighlightedText, Qt::white);
            demo->list->setPalette(p);
            break;
        }
        case 7: demo->box->resize(150, 8); break;
        case 8: demo->list->header()->setFont(plat::controlFont(12)); break;
        // Sized past the list's own fitting, as a list control without it.
        case 9: demo->list->setColumnWidth(0, 20); break;
        // Events are settled between adding the rows and narrowing the column, so that work the
        // list has put off is done before the width of 40 is set and cannot undo it.
        case 10:
            demo->addRows({QStringLiteral("1")});
            settleEvents();
            demo->list->setColumnWidth(0, 40);
            break;
        // Both amounts have two decimals, so only the alignment is at fault.
        case 11: demo->addRows({QStringLiteral("1.234,50"), QStringLiteral("6,17")}); break;
        // Right-aligned by hand to keep the alignment rule quiet; one decimal against two is what
        // remains to be found.
        case 12:
            demo->addRows({QStringLiteral("192,9"), QStringLiteral("6,17")});
            demo->list->setColumnAlignment(1, Qt::AlignRight);
            break;
        case 13:
            demo->addRows({QStringLiteral("192,9"), QStringLiteral("6,17")});
            demo->list->setAmountColumns({1});
            // Confirms that the list itself brought the amount to two decimals, so the row passes
            // for that reason. Rows count from 1 here and columns from 0.
            QCOMPARE(demo->list->itemText(1, 1), QStringLiteral("192,90"));
            break;
        case 14: demo->button->setEnabled(false); break;
        case 15:
            demo->button->setStyleSheet(QStringLiteral("FCommand:disabled { color: #b4b4b4; background: #a0a0a0; }"));
            demo->button->setEnabled(false);
            break;
        case 16:
            demo->list->setColumnHeaderWidth(0, 100);
            demo->list->setColumnHeaderWidth(1, 100);
            demo->list->addRows({{QString(200, QLatin1Char('x')), QStringLiteral("1")}});
            break;
        // Sixty rows cannot fit in a height of 150, so the list must scroll. At y -3 its top
        // border falls outside the Demo, and x 330 keeps it clear of the caption and the box,
        // which ends at 320.
        case 17: {
            QList<QStringList> rows;
            for (int i = 0; i < 60; ++i)
                rows << QStringList{QStringLiteral("AR%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Vite")};
            demo->list->addRows(rows);
            demo->list->setGeometry(330, -3, 300, 150);
            break;
        }
        // The second column keeps 200 for a single "1" while twenty letters are cut at 60. Case 19
        // has the same widths but sixty letters, too many for the spare room, and expects no
        // fault.
        case 18:
            demo->list->addRows({{QString(20, QLatin1Char('x')), QStringLiteral("1")}});
            settleEvents();
            demo->list->setColumnWidth(0, 60);
            demo->list->setColumnWidth(1, 200);
            break;
        case 19:
            demo->list->setColumnHeaderWidth(0, 60);
            demo->list->setColumnHeaderWidth(1, 200);
            demo->list->addRows({{QString(60, QLatin1Char('x')), QStringLiteral("1")}});
            break;
        }
        openDemo(demo);
        const QStringList found = faultTexts(QStringLiteral("Demo"), checkControls(demo), false);
        if (expected.isEmpty()) {
            QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
            return;
        }
        // Only the first fault is compared, so others may follow it, but the one provoked has to
        // come first.
        QVERIFY2(!found.isEmpty() && found.first().startsWith(expected), qPrintable(found.join('\n')));
    }

    // The host's frame carries the screen's caption, never a programmatic name.
    void frameTitle_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("fails");
        QTest::newRow("caption") << "Libro cassa" << "Libro cassa" << false;
        QTest::newRow("programmatic name") << "" << "BRT2Funzioni.LibroCassa" << true;
        QTest::newRow("another caption") << "Libro cassa" << "Cassa" << true;
    }
    void frameTitle()
    {
        QFETCH(QString, caption);
        QFETCH(QString, frame);
        QFETCH(bool, fails);
        QWidget screen;
        screen.setWindowTitle(caption);
        // The screen is never shown, as the check needs only its caption, the frame's text and the
        // programmatic name. An empty result means a pass, hence the negation before comparing
        // with fails.
        QCOMPARE(!checkFrameTitle(&screen, frame, QStringLiteral("BRT2Funzioni.LibroCassa")).isEmpty(), fails);
    }
};

QTEST_MAIN(TstScreenCheck)
#include "tst_screen_check.moc"
