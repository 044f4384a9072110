// Clicks and keys given while the screens are held (a wait for another
// workstation, a slow disk's sync) reach, once the wait is over, only the
// control they were aimed at, if it is still there, on and showing the
// same record; otherwise they are dropped with a sign on the status bar,
// never given to what lies under the pointer now. All of it is given
// through the window, as the window system gives a user's input.
#include "platform/controls/ListView.h"
#include "platform/testing/Ui.h"
#include "platform/work/ScreenReady.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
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
        list = new plat::ListView(this);
        list->setGeometry(10, 90, 380, 200);
        list->addColumnHeader(QStringLiteral("Codice"));
        list->addRows({{QStringLiteral("CL00001")}, {QStringLiteral("CL00002")}});
        list->selectIndex(1);
        connect(edit, &QPushButton::clicked, this, [this] { ++edits; });
        connect(remove, &QPushButton::clicked, this, [this] { ++removes; });
    }
};

// A main window with its status bar, the screens in one frame; input is
// given to its window at the place a control is drawn.
struct Host {
    QMainWindow main;
    QWidget* frame = new QWidget;

    Host()
    {
        main.resize(400, 340);
        main.setCentralWidget(frame);
        main.statusBar();
    }
    bool shown()
    {
        main.show();
        return QTest::qWaitForWindowExposed(&main);
    }
    void click(QWidget* control)
    {
        QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, control->mapTo(&main, control->rect().center()));
    }
    void keys(const QByteArray& keys)
    {
        for (const char key : keys)
            QTest::keyClick(main.windowHandle(), key);
    }
};

enum Given { ClickEdit, ClickRemove, KeysIntoNote };
enum Change { Nothing, OtherScreenInFront, ScreenClosed, RemoveTurnedOn, NoteLocked, OtherRecordChosen };

} // namespace

class TstHeldInput : public QObject {
    Q_OBJECT

    // input given while the screens are held; once the hold is over the
    // action goes on (then), before its held input comes to be delivered.
    static void duringAWait(const std::function<void()>& input, const std::function<void()>& then)
    {
        {
            const plat::HoldingScreens hold;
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
    void heldInputGoesWhereItWasAimed_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("edits");      // the first screen's "Modifica"
        QTest::addColumn<int>("otherEdits"); // the second's, at the same place
        QTest::addColumn<int>("removes");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("told");

        QTest::newRow("a click, nothing changed") << int(ClickEdit) << int(Nothing) << 1 << 0 << 0 << "x" << false;
        QTest::newRow("keys, nothing changed") << int(KeysIntoNote) << int(Nothing) << 0 << 0 << 0 << "x abc" << false;
        QTest::newRow("a click, another screen in front")
            << int(ClickEdit) << int(OtherScreenInFront) << 0 << 0 << 0 << "x" << true;
        QTest::newRow("a click, its screen closed") << int(ClickEdit) << int(ScreenClosed) << 0 << 0 << 0 << "" << true;
        QTest::newRow("keys, another screen in front")
            << int(KeysIntoNote) << int(OtherScreenInFront) << 0 << 0 << 0 << "x" << true;
        QTest::newRow("a click on a button that was off")
            << int(ClickRemove) << int(RemoveTurnedOn) << 0 << 0 << 0 << "x" << true;
        QTest::newRow("keys into a box locked since")
            << int(KeysIntoNote) << int(NoteLocked) << 0 << 0 << 0 << "x" << true;
        QTest::newRow("a click, another record chosen")
            << int(ClickEdit) << int(OtherRecordChosen) << 0 << 0 << 0 << "x" << true;
        QTest::newRow("keys, another record chosen")
            << int(KeysIntoNote) << int(OtherRecordChosen) << 0 << 0 << 0 << "x" << true;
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
        QCOMPARE(!host.main.statusBar()->currentMessage().isEmpty(), told);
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
};

BRONTESA_GUARDED_TEST_MAIN(TstHeldInput)
#include "tst_held_input.moc"
