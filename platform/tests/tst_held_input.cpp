// Clicks and keys given while the screens are held (a wait for another
// workstation, a slow disk's sync) reach, once the wait is over, only the
// control they were aimed at, if it is still there, on and showing the
// same record; a click on a list goes onto the row that was under the
// pointer wherever it now stands; keys typed ahead into a box whose read
// waits reach it whatever the read chose. Otherwise they are dropped with
// a sign on the status bar naming them, never given to what lies under
// the pointer now. Esc is the wait's, never held. All of it is given
// through the window, as the window system gives a user's input.
#include "platform/controls/Controls.h"
#include "platform/controls/ListView.h"
#include "platform/testing/Ui.h"
#include "platform/held/HoldingScreens.h"

#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <functional>

using namespace plat::testing;

namespace {

// A screen of two buttons, a box and a list of two records, the first
// chosen; each button counts its clicks.
struct Screen : QWidget {
    QPushButton* edit;
    QPushButton* remove;
    QLineEdit* note;
    plat::ListView* list;
    QLabel* noteLabel;
    int edits = 0;
    int removes = 0;

    Screen(QWidget* parent, const QString& title)
        : QWidget(parent)
    {
        setWindowTitle(title);
        setAutoFillBackground(true);
        setGeometry(0, 0, 400, 300);
        edit = new QPushButton(QStringLiteral("Modifica"), this);
        edit->setGeometry(10, 10, 100, 30);
        remove = new QPushButton(QStringLiteral("Elimina"), this);
        remove->setGeometry(120, 10, 100, 30);
        note = new QLineEdit(QStringLiteral("x"), this);
        note->setGeometry(10, 50, 200, 30);
        noteLabel = new QLabel(QStringLiteral("&Nota:"), this);
        noteLabel->setGeometry(230, 10, 80, 30);
        noteLabel->setBuddy(note);
        list = new plat::ListView(this);
        list->setGeometry(10, 90, 380, 200);
        list->addColumnHeader(QStringLiteral("Codice"));
        list->addRows({{QStringLiteral("CL00001")}, {QStringLiteral("CL00002")}});
        list->selectIndex(1);
        connect(edit, &QPushButton::clicked, this, [this] { ++edits; });
        connect(remove, &QPushButton::clicked, this, [this] { ++removes; });
    }
};

// A main window with its menu and status bar, the screens in one frame;
// input is given to its window at the place a control is drawn.
struct Host {
    QMainWindow main;
    QWidget* frame = new QWidget;
    QMenu* menu = nullptr;
    QMenu* file = nullptr; // reached by Alt+F
    int opened = 0; // the menu's entry chosen

    Host()
    {
        main.resize(400, 370);
        main.setCentralWidget(frame);
        main.statusBar();
        menu = main.menuBar()->addMenu(QStringLiteral("Anagrafiche"));
        QObject::connect(menu->addAction(QStringLiteral("Clienti")), &QAction::triggered, [this] { ++opened; });
        file = main.menuBar()->addMenu(QStringLiteral("&File"));
        file->addAction(QStringLiteral("Esci"));
    }
    bool shown()
    {
        main.show();
        if (!QTest::qWaitForWindowExposed(&main))
            return false;
        QApplication::setActiveWindow(&main);
        return true;
    }
    QString told() { return main.statusBar()->currentMessage(); }
    void click(QWidget* control)
    {
        QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, control->mapTo(&main, control->rect().center()));
    }
    void keys(const QByteArray& keys)
    {
        for (const char key : keys)
            QTest::keyClick(main.windowHandle(), key);
    }
    // Where row index of list is drawn, in the window.
    QPoint rowAt(plat::ListView* list, int index)
    {
        const QRect row = list->visualRect(list->model()->index(index - 1, 0));
        return list->viewport()->mapTo(&main, row.center());
    }
};

// The codes listed, as a list of one column.
QList<QStringList> rows(const QStringList& codes)
{
    QList<QStringList> out;
    for (const QString& code : codes)
        out << QStringList{code};
    return out;
}

void refill(plat::ListView* list, const QStringList& codes)
{
    list->clearItems();
    list->addRows(rows(codes));
    list->selectIndex(1);
}

const QStringList kSix{"CL00001", "CL00002", "CL00003", "CL00004", "CL00005", "CL00006"};

enum Given { ClickEdit, ClickRemove, KeysIntoNote, EscIntoNote, ClickMenu };
enum Change { Nothing, OtherScreenInFront, ScreenClosed, RemoveTurnedOn, NoteLocked, OtherRecordChosen, NoteRetyped };

} // namespace

class TstHeldInput : public QObject {
    Q_OBJECT

    // input given while the screens are held; once the hold is over the
    // action goes on (then), before its held input comes to be delivered.
    static void duringAWait(const std::function<void()>& input, const std::function<void()>& then,
                            const QObject* origin = nullptr)
    {
        {
            const plat::HoldingScreens hold(origin);
            QEventLoop wait;
            QTimer::singleShot(0, &wait, [&] {
                input();
                wait.quit();
            });
            wait.exec();
        }
        then();
        settle();
        settle();
    }

private slots:
    // Each case's screens are gone by now: nothing the gate keeps refers
    // to them (the next wait would reach through it).
    void cleanup()
    {
        settle();
        keepsNothingGone();
    }

    void heldInputGoesWhereItWasAimed_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("edits");      // the first screen's "Modifica"
        QTest::addColumn<int>("otherEdits"); // the second's, at the same place
        QTest::addColumn<int>("removes");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("told");
        QTest::addColumn<QString>("named"); // what the sign names

        QTest::newRow("a click, nothing changed") << int(ClickEdit) << int(Nothing) << 1 << 0 << 0 << "x" << false << "";
        QTest::newRow("keys, nothing changed")
            << int(KeysIntoNote) << int(Nothing) << 0 << 0 << 0 << "x abc" << false << "";
        QTest::newRow("a click, another screen in front")
            << int(ClickEdit) << int(OtherScreenInFront) << 0 << 0 << 0 << "x" << true << "il pulsante \"Modifica\"";
        QTest::newRow("a click, its screen closed")
            << int(ClickEdit) << int(ScreenClosed) << 0 << 0 << 0 << "" << true << "il pulsante \"Modifica\"";
        QTest::newRow("keys, another screen in front")
            << int(KeysIntoNote) << int(OtherScreenInFront) << 0 << 0 << 0 << "x" << true << "i tasti \" abc\"";
        QTest::newRow("a click on a button that was off")
            << int(ClickRemove) << int(RemoveTurnedOn) << 0 << 0 << 0 << "x" << true << "il pulsante \"Elimina\"";
        QTest::newRow("keys into a box locked since")
            << int(KeysIntoNote) << int(NoteLocked) << 0 << 0 << 0 << "x" << true << "i tasti \" abc\"";
        QTest::newRow("a click, another record chosen")
            << int(ClickEdit) << int(OtherRecordChosen) << 0 << 0 << 0 << "x" << true << "il pulsante \"Modifica\"";
        QTest::newRow("keys, another record chosen")
            << int(KeysIntoNote) << int(OtherRecordChosen) << 0 << 0 << 0 << "x" << true << "i tasti \" abc\"";
        // Esc stops the wait: nothing of it is kept for the box.
        QTest::newRow("Esc, the box locked since") << int(EscIntoNote) << int(NoteLocked) << 0 << 0 << 0 << "x" << false << "";
        // The menu's title clicked while its menu could not open.
        QTest::newRow("a click on the menu bar")
            << int(ClickMenu) << int(Nothing) << 0 << 0 << 0 << "x" << true << "il menu \"Anagrafiche\"";
    }
    void heldInputGoesWhereItWasAimed()
    {
        QFETCH(int, given);
        QFETCH(int, change);
        Host host;
        auto* other = new Screen(host.frame, QStringLiteral("Fornitori"));
        QPointer<Screen> first = new Screen(host.frame, QStringLiteral("Clienti"));
        other->hide();
        first->remove->setEnabled(change != RemoveTurnedOn);
        QVERIFY(host.shown());
        first->edit->setFocus();
        if (given == EscIntoNote)
            first->note->setFocus();

        duringAWait(
            [&] {
                if (given == ClickEdit)
                    host.click(first->edit);
                if (given == ClickRemove)
                    host.click(first->remove);
                if (given == KeysIntoNote) {
                    host.click(first->note);
                    host.keys(" abc");
                }
                if (given == EscIntoNote)
                    QTest::keyClick(host.main.windowHandle(), Qt::Key_Escape);
                if (given == ClickMenu) {
                    const QRect title = host.main.menuBar()->actionGeometry(host.menu->menuAction());
                    QTest::mouseClick(host.main.windowHandle(), Qt::LeftButton, {},
                                      host.main.menuBar()->mapTo(&host.main, title.center()));
                }
            },
            [&] {
                if (change == OtherScreenInFront || change == ScreenClosed) {
                    other->show();
                    other->raise();
                    other->note->setFocus();
                }
                if (change == ScreenClosed)
                    delete first;
                if (change == RemoveTurnedOn)
                    first->remove->setEnabled(true);
                if (change == NoteLocked)
                    first->note->setReadOnly(true);
                if (change == OtherRecordChosen)
                    first->list->selectIndex(2);
            });

        QTEST(first ? first->edits : 0, "edits");
        QTEST(other->edits, "otherEdits");
        QTEST(first ? first->removes : 0, "removes");
        QCOMPARE(other->removes, 0);
        QCOMPARE(other->note->text(), QStringLiteral("x"));
        QTEST(first ? first->note->text() : QString(), "note");
        QFETCH(bool, told);
        QCOMPARE(!host.told().isEmpty(), told);
        QFETCH(QString, named);
        QVERIFY2(host.told().contains(named), qPrintable(host.told()));
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(host.opened, 0);
    }

    // A click or a double click on a list during a wait goes onto the row
    // that was under the pointer, by its code, wherever the list read
    // meanwhile puts it; a row no longer listed takes none, and the sign
    // names it.
    void heldClickOnAListGoesToItsRow_data()
    {
        QTest::addColumn<bool>("twice");
        QTest::addColumn<QStringList>("readMeanwhile");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("opened"); // the row the double click opened
        QTest::addColumn<QString>("named");
        const QStringList above{"CL00001", "CL00001A", "CL00002", "CL00003", "CL00004", "CL00005", "CL00006"};
        const QStringList gone{"CL00001", "CL00002", "CL00003", "CL00005", "CL00006"};
        QTest::newRow("a click, the same rows") << false << kSix << "CL00004" << "" << "";
        QTest::newRow("a click, a row listed above it") << false << above << "CL00004" << "" << "";
        QTest::newRow("a double click, a row listed above it") << true << above << "CL00004" << "CL00004" << "";
        QTest::newRow("a double click, its row no longer listed")
            << true << gone << "CL00001" << "" << "la riga \"CL00004\"";
    }
    void heldClickOnAListGoesToItsRow()
    {
        QFETCH(bool, twice);
        QFETCH(QStringList, readMeanwhile);
        Host host;
        auto* screen = new Screen(host.frame, QStringLiteral("Clienti"));
        plat::ListView* list = screen->list;
        refill(list, kSix);
        QString opened;
        connect(list, &plat::ListView::itemDblClick, list, [&](int index) { opened = list->itemText(index); });
        QVERIFY(host.shown());
        const QPoint fourth = host.rowAt(list, 4);

        duringAWait(
            [&] {
                if (twice)
                    QTest::mouseDClick(host.main.windowHandle(), Qt::LeftButton, {}, fourth);
                else
                    QTest::mouseClick(host.main.windowHandle(), Qt::LeftButton, {}, fourth);
            },
            [&] { refill(list, readMeanwhile); });

        QTEST(list->itemText(list->selectedIndex()), "chosen");
        QTEST(opened, "opened");
        QFETCH(QString, named);
        QCOMPARE(host.told().isEmpty(), named.isEmpty());
        QVERIFY2(host.told().contains(named), qPrintable(host.told()));
    }

    // Keys typed into a search box while the read its typing started waits
    // reach it, in order, whatever that read chose in the list beside it,
    // as long as the box still shows what it showed and takes typing; keys
    // typed into a box while another action waits keep to its record.
    void keysTypedAheadReachTheirBox_data()
    {
        QTest::addColumn<bool>("itsRead"); // the wait is a read the box's typing started
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("named");
        QTest::newRow("its read chose another row") << true << int(OtherRecordChosen) << "x abc" << "";
        QTest::newRow("its read, nothing changed") << true << int(Nothing) << "x abc" << "";
        QTest::newRow("its read, the box shows another text")
            << true << int(NoteRetyped) << "y" << "i tasti \" abc\"";
        QTest::newRow("its read, the box locked since") << true << int(NoteLocked) << "x" << "i tasti \" abc\"";
        QTest::newRow("another action, another record chosen")
            << false << int(OtherRecordChosen) << "x" << "i tasti \" abc\"";
    }
    void keysTypedAheadReachTheirBox()
    {
        QFETCH(bool, itsRead);
        QFETCH(int, change);
        Host host;
        auto* screen = new Screen(host.frame, QStringLiteral("Rubrica"));
        // The pause after typing that starts the screen's read.
        auto* pause = new QTimer(screen);
        QVERIFY(host.shown());
        host.click(screen->note);
        settle();
        QCOMPARE(QApplication::focusWidget(), screen->note);

        duringAWait([&] { host.keys(" abc"); },
                    [&] {
                        if (change == OtherRecordChosen)
                            screen->list->selectIndex(2);
                        if (change == NoteRetyped)
                            screen->note->setText(QStringLiteral("y"));
                        if (change == NoteLocked)
                            screen->note->setReadOnly(true);
                    },
                    itsRead ? static_cast<QObject*>(pause) : screen->edit);

        QTEST(screen->note->text(), "note");
        QFETCH(QString, named);
        QCOMPARE(host.told().isEmpty(), named.isEmpty());
        QVERIFY2(host.told().contains(named), qPrintable(host.told()));
        QCOMPARE(screen->edits, 0);
    }

    // Held keys arrive whole and in order in the box a held click put them
    // in, with the click on another box before it: each where it was aimed.
    void heldKeysFollowTheHeldClicks()
    {
        Host host;
        auto* screen = new Screen(host.frame, QStringLiteral("Rubrica"));
        auto* second = new QLineEdit(screen);
        second->setGeometry(220, 50, 170, 30);
        QWidget::setTabOrder(screen->note, second);
        QVERIFY(host.shown());
        screen->edit->setFocus();

        duringAWait(
            [&] {
                host.click(screen->note);
                host.keys("12");
                QTest::keyClick(host.main.windowHandle(), Qt::Key_Tab);
                host.keys("ROSSI");
            },
            [] {});

        QCOMPARE(screen->note->text(), QStringLiteral("x12"));
        QCOMPARE(second->text(), QStringLiteral("ROSSI"));
        QCOMPARE(screen->edits, 0);
    }

    // A click on a column's header while the list is read: the read widens
    // the first column over the place clicked. The click sorts on the
    // column it was given on, wherever that now stands; a column no longer
    // shown takes none, and the sign names it.
    void heldHeaderClickGoesToItsColumn_data()
    {
        QTest::addColumn<QStringList>("readMeanwhile"); // the columns the read shows, none: only widened
        QTest::addColumn<QString>("sorted");            // the caption of the column sorted
        QTest::addColumn<QString>("named");
        QTest::newRow("the columns widen") << QStringList() << "Ragione sociale" << "";
        QTest::newRow("its column no longer shown") << QStringList{"Codice"} << "" << "la colonna \"Ragione sociale\"";
        QTest::newRow("the columns swapped")
            << QStringList{"Ragione sociale", "Codice"} << "Ragione sociale" << "";
        QTest::newRow("a column before it removed")
            << QStringList{"Ragione sociale", "Località"} << "Ragione sociale" << "";
        QTest::newRow("a column before it removed, its own gone too")
            << QStringList{"Località", "Provincia"} << "" << "la colonna \"Ragione sociale\"";
    }
    void heldHeaderClickGoesToItsColumn()
    {
        QFETCH(QStringList, readMeanwhile);
        Host host;
        auto* screen = new Screen(host.frame, QStringLiteral("Clienti"));
        plat::ListView* list = screen->list;
        list->clearItems();
        list->clearColumnHeaders();
        list->addColumnHeader(QStringLiteral("Codice"), 100);
        list->addColumnHeader(QStringLiteral("Ragione sociale"), 250);
        list->addRows({{QStringLiteral("CL001"), QStringLiteral("Anna")}});
        QHeaderView* header = list->header();
        // The caption of the column the click sorted on, as the list then showed it.
        QString sorted;
        connect(list, &plat::ListView::columnClicked, list, [&](int column) {
            sorted = list->model()->headerData(column, Qt::Horizontal).toString();
        });
        QVERIFY(host.shown());
        // The left part of "Ragione sociale".
        const QPoint there(header->sectionViewportPosition(1) + 6, header->viewport()->height() / 2);
        const QPoint aimed = header->viewport()->mapTo(&host.main, there);

        duringAWait([&] { QTest::mouseClick(host.main.windowHandle(), Qt::LeftButton, {}, aimed); },
                    [&] {
                        if (readMeanwhile.isEmpty()) {
                            // Refilled as a read does: fitted at its end.
                            list->beginRefill();
                            list->addRows({{QStringLiteral("CL00000000000000000000002"), QStringLiteral("Bruno")}});
                            list->endRefill();
                            return;
                        }
                        list->clearItems();
                        list->clearColumnHeaders();
                        // The first column over the place clicked.
                        for (const QString& caption : readMeanwhile)
                            list->addColumnHeader(caption, caption == readMeanwhile.first() ? 350 : 100);
                        list->addRows({readMeanwhile});
                    });

        // The place clicked is the first column's now.
        QCOMPARE(header->logicalIndexAt(there), 0);
        QTEST(sorted, "sorted");
        QFETCH(QString, named);
        QCOMPARE(host.told().isEmpty(), named.isEmpty());
        QVERIFY2(host.told().contains(named), qPrintable(host.told()));
    }

    // A click into a box during a wait, then keys: they land where the
    // click put the cursor, as without a wait; a number box showing its
    // placeholder takes the first key in its place.
    void keysAfterAHeldClickLandWhereItPutTheCursor_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("number");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("at"); // the place in the text clicked; -1 the box's middle
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<bool>("buttonDown"); // typed before the button's release
        QTest::addColumn<QString>("result");
        for (const bool held : {false, true}) {
            const char* const during = held ? ", during a wait" : "";
            QTest::addRow("text, between \"Ro\" and \"ssi\"%s", during)
                << held << false << "Rossi" << 2 << QByteArray("X") << false << "RoXssi";
            QTest::addRow("a number box showing 0,00%s", during)
                << held << true << "0,00" << -1 << QByteArray("5") << false << "5";
            QTest::addRow("a number box showing 0,00, typed before the release%s", during)
                << held << true << "0,00" << -1 << QByteArray("5") << true << "5";
            QTest::addRow("a number box showing a value, before its comma%s", during)
                << held << true << "12,50" << 2 << QByteArray("3") << false << "123,50";
        }
    }
    void keysAfterAHeldClickLandWhereItPutTheCursor()
    {
        QFETCH(bool, held);
        QFETCH(bool, number);
        QFETCH(QString, shown);
        QFETCH(int, at);
        QFETCH(QByteArray, typed);
        QFETCH(bool, buttonDown);
        Host host;
        auto* screen = new Screen(host.frame, QStringLiteral("Articoli"));
        auto* box = new TextBox(screen);
        box->setGeometry(220, 50, 170, 30);
        if (number)
            box->setNumberInput(QStringLiteral("Costo altri elementi"));
        box->setText(shown);
        QVERIFY(host.shown());
        screen->edit->setFocus();
        QPoint clicked = box->mapTo(&host.main, box->rect().center());
        if (at >= 0) {
            QTextCursor place = box->textCursor();
            place.setPosition(at);
            clicked = box->viewport()->mapTo(&host.main, box->cursorRect(place).center());
        }
        const auto input = [&] {
            QTest::mousePress(host.main.windowHandle(), Qt::LeftButton, {}, clicked);
            if (!buttonDown)
                QTest::mouseRelease(host.main.windowHandle(), Qt::LeftButton, {}, clicked);
            host.keys(typed);
            if (buttonDown)
                QTest::mouseRelease(host.main.windowHandle(), Qt::LeftButton, {}, clicked);
        };
        if (held)
            duringAWait(input, [] {});
        else
            input();
        settle();

        QCOMPARE(QApplication::focusWidget(), box);
        QTEST(box->text(), "result");
        QVERIFY2(host.told().isEmpty(), qPrintable(host.told()));
    }

    // Alt and a letter during a wait: the menu it names opens, the box of
    // the label it names takes the focus, as without a wait, and nothing
    // is told; what it reaches turned off meanwhile, it is dropped and
    // named. The key's release, or a release alone, is never told.
    void aHeldShortcutGoesAsWithoutAWait_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("offMeanwhile");
        QTest::addColumn<QString>("named");
        QTest::newRow("Alt+F, its menu") << "Alt+F" << false << "";
        QTest::newRow("Alt+N, its label's box") << "Alt+N" << false << "";
        QTest::newRow("Alt+F, its menu turned off") << "Alt+F" << true << "il tasto \"[Alt+F]\"";
        QTest::newRow("Alt+N, its label's box turned off") << "Alt+N" << true << "il tasto \"[Alt+N]\"";
        // Pressed before the wait, released during it on what went off.
        QTest::newRow("a key's release alone") << "release" << true << "";
        QTest::newRow("a button's release alone") << "button release" << true << "";
    }
    void aHeldShortcutGoesAsWithoutAWait()
    {
        QFETCH(QString, given);
        QFETCH(bool, offMeanwhile);
        QFETCH(QString, named);
        Host host;
        auto* screen = new Screen(host.frame, QStringLiteral("Clienti"));
        QVERIFY(host.shown());
        QWindow* window = host.main.windowHandle();
        screen->edit->setFocus();
        const QPoint edit = screen->edit->mapTo(&host.main, screen->edit->rect().center());
        if (given == QLatin1String("release")) {
            host.click(screen->note);
            QTest::keyPress(window, Qt::Key_A);
        }
        if (given == QLatin1String("button release"))
            QTest::mousePress(window, Qt::LeftButton, {}, edit);

        duringAWait(
            [&] {
                if (given == QLatin1String("Alt+F"))
                    QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
                if (given == QLatin1String("Alt+N"))
                    QTest::keyClick(window, Qt::Key_N, Qt::AltModifier);
                if (given == QLatin1String("release"))
                    QTest::keyRelease(window, Qt::Key_A);
                if (given == QLatin1String("button release"))
                    QTest::mouseRelease(window, Qt::LeftButton, {}, edit);
            },
            [&] {
                if (!offMeanwhile)
                    return;
                host.file->menuAction()->setEnabled(false);
                screen->note->setEnabled(false);
                screen->edit->setEnabled(false);
            });

        QMenu* opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (opened)
            opened->close();
        const bool reached = !offMeanwhile && given.startsWith(QLatin1String("Alt"));
        QCOMPARE(opened == host.file, reached && given == QLatin1String("Alt+F"));
        if (given == QLatin1String("Alt+N"))
            QCOMPARE(QApplication::focusWidget() == screen->note, reached);
        QCOMPARE(host.told().isEmpty(), named.isEmpty());
        QVERIFY2(host.told().contains(named), qPrintable(host.told()));
        QCOMPARE(screen->edits, 0);
    }

    // Rubrica: "Ro" typed into the surname box starts its read; while it
    // waits, Shift+Tab or a click moves to the name box and "Ma" is typed
    // there, and the read chooses another row. Each box gets what was
    // typed into it, in order, nothing dropped; so does a key typed once
    // the wait is over, after the held ones.
    void keysTypedAheadFollowTheMovesBetweenBoxes_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<QByteArray>("during");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("Shift+Tab") << "Shift+Tab" << QByteArray("Ma") << QByteArray();
        QTest::newRow("a click into the other box") << "click" << QByteArray("Ma") << QByteArray();
        QTest::newRow("Shift+Tab, a key given after the wait") << "Shift+Tab" << QByteArray("M") << QByteArray("a");
    }
    void keysTypedAheadFollowTheMovesBetweenBoxes()
    {
        QFETCH(QString, move);
        QFETCH(QByteArray, during);
        QFETCH(QByteArray, after);
        Host host;
        auto* screen = new Screen(host.frame, QStringLiteral("Rubrica"));
        QLineEdit* surname = screen->note;
        auto* name = new QLineEdit(screen);
        name->setGeometry(220, 50, 170, 30);
        QWidget::setTabOrder(name, surname);
        auto* pause = new QTimer(screen);
        QVERIFY(host.shown());
        host.click(surname);
        host.keys("Ro");
        settle();
        QCOMPARE(surname->text(), QStringLiteral("xRo"));

        duringAWait(
            [&] {
                if (move == QLatin1String("click"))
                    host.click(name);
                else
                    QTest::keyClick(host.main.windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
                host.keys(during);
            },
            [&] {
                screen->list->selectIndex(2);
                host.keys(after);
            },
            pause);

        QCOMPARE(surname->text(), QStringLiteral("xRo"));
        QCOMPARE(name->text(), QStringLiteral("Ma"));
        QVERIFY2(host.told().isEmpty(), qPrintable(host.told()));
        QCOMPARE(screen->edits, 0);
    }

    // What is dropped is named once on the status line: a click by its row,
    // a double click too, wheel turns by the wheel, a button clicked again
    // and again once; a long list names the first few and counts the rest.
    void aDroppedThingIsNamedOnce_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("counted"); // the rest of a long list
        QTest::newRow("a click on a row no longer listed") << "click" << "la riga \"CL00004\"" << "";
        QTest::newRow("a double click on a row no longer listed") << "double click" << "la riga \"CL00004\"" << "";
        QTest::newRow("wheel turns, their screen closed") << "wheel" << "la rotella del mouse" << "";
        QTest::newRow("a button clicked again and again, its screen closed")
            << "Modifica" << "il pulsante \"Modifica\"" << "";
        QTest::newRow("every row clicked, none listed any more") << "every row" << "la riga \"CL00001\"" << "e un altro";
    }
    void aDroppedThingIsNamedOnce()
    {
        QFETCH(QString, given);
        Host host;
        QPointer<Screen> screen = new Screen(host.frame, QStringLiteral("Clienti"));
        plat::ListView* list = screen->list;
        refill(list, kSix);
        QVERIFY(host.shown());
        QWindow* window = host.main.windowHandle();
        const QPoint fourth = host.rowAt(list, 4);
        const QPoint edit = screen->edit->mapTo(&host.main, screen->edit->rect().center());

        duringAWait(
            [&] {
                if (given == QLatin1String("click"))
                    QTest::mouseClick(window, Qt::LeftButton, {}, fourth);
                if (given == QLatin1String("double click"))
                    QTest::mouseDClick(window, Qt::LeftButton, {}, fourth);
                for (int turn = 0; given == QLatin1String("wheel") && turn < 3; ++turn) {
                    QWheelEvent wheel(edit, window->mapToGlobal(edit), QPoint(), QPoint(0, 120), Qt::NoButton,
                                      Qt::NoModifier, Qt::NoScrollPhase, false);
                    QCoreApplication::sendEvent(window, &wheel);
                }
                for (int click = 0; given == QLatin1String("Modifica") && click < 4; ++click)
                    QTest::mouseClick(window, Qt::LeftButton, {}, edit);
                for (int row = 1; given == QLatin1String("every row") && row <= 6; ++row)
                    QTest::mouseClick(window, Qt::LeftButton, {}, host.rowAt(list, row));
            },
            [&] {
                if (given == QLatin1String("wheel") || given == QLatin1String("Modifica"))
                    delete screen;
                else
                    refill(list, {"CL00009"});
            });

        QFETCH(QString, named);
        QVERIFY2(host.told().count(named) == 1, qPrintable(host.told()));
        QFETCH(QString, counted);
        QVERIFY2(host.told().contains(counted), qPrintable(host.told()));
        if (!counted.isEmpty())
            QVERIFY2(!host.told().contains(QStringLiteral("CL00006")), qPrintable(host.told()));
    }
};

BRONTESA_GUARDED_TEST_MAIN(TstHeldInput)
#include "tst_held_input.moc"
