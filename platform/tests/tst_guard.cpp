// No user action ends the program: an error raised by a handler is shown
// once and the controls keep working. Under the programs' own application,
// an error is shown where the toolkit called the handler, and the
// toolkit's delivery of the event goes on to its end; code that raises an
// event itself still sees its handler's error.
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/work/EndingErrors.h"
#include "platform/work/Guard.h"
#include "platform/work/Handlers.h"
#include "platform/controls/ListView.h"
#include "platform/core/RuntimeError.h"
#include "platform/objects/LateBinding.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/ToolkitFrames.h"
#include "platform/testing/Ui.h"

#include <QTest>
#include <QWindow>

namespace {
// A left click on w as the window system delivers it to w's window.
void windowClick(QWidget* w)
{
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, w->rect().center()));
    QCoreApplication::processEvents();
}
} // namespace

// A box whose own handling of keys and clicks raises, outside every guard.
class Thrower : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void keyPressEvent(QKeyEvent*) override { plat::raise(plat::ErrInvalidCall); }
    void mousePressEvent(QMouseEvent*) override { plat::raise(plat::ErrInvalidCall); }
};

using namespace plat;
using plat::testing::MsgBoxRecorder;

class TstGuard : public QObject {
    Q_OBJECT
public slots:
    void failChange() { raise(ErrInvalidCall); }

private slots:
    void clickRaisingIsShownAndTheButtonLives()
    {
        MsgBoxRecorder boxes;
        QWidget form;
        auto* b = new FCommand(&form);
        b->resize(80, 24);
        int runs = 0;
        connect(b, &FCommand::Click, b, [&] {
            ++runs;
            raise(ErrNoObject);
        });
        form.show();
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().prompt,
                 QStringLiteral("Errore 91: Variabile oggetto o variabile del blocco With non impostata"));
        QCOMPARE(boxes.last().title, QStringLiteral("Brontesa 2"));
        QCOMPARE(boxes.last().icon(), int(vbCritical));
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QCOMPARE(runs, 2);
        QCOMPARE(boxes.count(), 2);
    }

    void everyKindOfEvent()
    {
        MsgBoxRecorder boxes;
        QWidget form;
        auto* text = new FText(&form);
        auto* list = new ListView(&form);
        auto* tabs = new TabStrip(&form);
        auto* combo = new FCombo(&form);
        tabs->AddTab(QStringLiteral("Elenco"));
        tabs->AddTab(QStringLiteral("Scheda"));
        list->addColumnHeader(QStringLiteral("Codice"));
        list->addRows({{QStringLiteral("A")}});
        combo->AddItem(QStringLiteral("uno"));
        const auto fail = [] { raise(ErrDatabase + 5, QStringLiteral("Il database è in uso.")); };
        connect(text, &FText::Change, text, fail);
        connect(list, &ListView::itemClick, list, fail);
        connect(tabs, &TabStrip::Click, tabs, fail);
        connect(combo, &FCombo::Click, combo, fail);
        text->setText(QStringLiteral("x"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->itemRect(1).center());
        tabs->selectTab(2);
        combo->setListIndex(0);
        QCOMPARE(boxes.prompts(), QStringList(4, QStringLiteral("Il database è in uso.")));
    }

    void innerEventsReachTheirHandler()
    {
        // A handler that raises an event from code sees that event's
        // error itself; only the outermost action shows one box.
        MsgBoxRecorder boxes;
        QWidget form;
        auto* text = new FText(&form);
        auto* b = new FCommand(&form);
        connect(text, &FText::Change, text, [] { raise(ErrInvalidCall); });
        bool ignored = false;
        connect(b, &FCommand::Click, b, [&] {
            ignored = !ignoreErrors([&] { text->setText(QStringLiteral("y")); });
            text->setText(QStringLiteral("z")); // not handled: ends the action
            ignored = false;
        });
        b->click();
        QVERIFY(ignored);
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().prompt.startsWith(QStringLiteral("Errore 5")));
    }

    // The error raised where the toolkit called: shown there once, and
    // what the toolkit does after it still happens (a later receiver of
    // the click; the press that moved the focus reaching its button).
    void errorStopsWhereTheToolkitCalled_data()
    {
        QTest::addColumn<bool>("onLeaving");
        QTest::newRow("click") << false;
        QTest::newRow("focus leaving a box") << true;
    }
    void errorStopsWhereTheToolkitCalled()
    {
        QFETCH(bool, onLeaving);
        MsgBoxRecorder boxes;
        QWidget form;
        form.resize(200, 80);
        auto* text = new FText(&form);
        text->setGeometry(5, 5, 80, 24);
        auto* b = new FCommand(&form);
        b->setGeometry(100, 5, 80, 24);
        int clicks = 0, later = 0;
        connect(b, &FCommand::Click, b, [&] {
            ++clicks;
            if (!onLeaving)
                raise(ErrNoObject);
        });
        connect(b, &QPushButton::clicked, b, [&] { ++later; });
        connect(text, &FText::LostFocus, text, [&] {
            if (onLeaving)
                raise(ErrInvalidCall);
        });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        text->setFocus();
        windowClick(b);
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().prompt.startsWith(QLatin1String(onLeaving ? "Errore 5" : "Errore 91")));
        QCOMPARE(clicks, 1);
        QCOMPARE(later, 1);
        QVERIFY(!b->isDown());
    }

    void codeSeesTheErrorsOfTheEventsItRaises()
    {
        // A handler setting values from code gets their handlers' errors
        // back, after the toolkit's frames have unwound.
        MsgBoxRecorder boxes;
        QWidget form;
        form.resize(300, 80);
        auto* text = new FText(&form);
        auto* combo = new FCombo(&form);
        auto* date = new DTPicker(&form);
        combo->AddItem(QStringLiteral("uno"));
        combo->AddItem(QStringLiteral("due"));
        auto* b = new FCommand(&form);
        b->setGeometry(200, 5, 80, 24);
        for (auto* box : {static_cast<QObject*>(text), static_cast<QObject*>(combo), static_cast<QObject*>(date)})
            connect(box, SIGNAL(Change()), this, SLOT(failChange()));
        QStringList seen;
        connect(b, &FCommand::Click, b, [&] {
            const auto attempt = [&](const char* what, const std::function<void()>& step) {
                try {
                    step();
                    seen << QStringLiteral("%1 passed").arg(QLatin1String(what));
                } catch (const RuntimeError& e) {
                    seen << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(e.number());
                }
            };
            attempt("text", [&] { text->setText(QStringLiteral("x")); });
            attempt("combo text", [&] { combo->setText(QStringLiteral("tre")); });
            attempt("combo entry", [&] { combo->setListIndex(1); });
            attempt("date", [&] { date->setDate(QDate(2026, 3, 15)); });
            attempt("nested guard", [&] { guard([] { raise(ErrInvalidCall); }); });
            text->setText(QStringLiteral("y")); // not handled: ends the action
            seen << QStringLiteral("went on");
        });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        windowClick(b);
        QCOMPARE(seen, QStringList({QStringLiteral("text 5"), QStringLiteral("combo text 5"),
                                    QStringLiteral("combo entry 5"), QStringLiteral("date 5"),
                                    QStringLiteral("nested guard 5")}));
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().prompt.startsWith(QStringLiteral("Errore 5")));
    }

    // A handler writing controls' properties by their names, as screens
    // and late binding do: the setter runs under the toolkit's meta-object,
    // and the error of the change it raises crosses none of its frames.
    // Late binding raises it at the write; the toolkit's own call passes it
    // to the handler, which goes on and tells it once its step is done.
    void propertyWrittenByName_data()
    {
        QTest::addColumn<bool>("late");
        QTest::newRow("late binding") << true;
        QTest::newRow("the toolkit's own call") << false;
    }
    void propertyWrittenByName()
    {
        QFETCH(bool, late);
        MsgBoxRecorder boxes;
        QWidget form;
        form.resize(300, 80);
        auto* text = new FText(&form);
        auto* combo = new FCombo(&form);
        auto* date = new DTPicker(&form);
        combo->AddItem(QStringLiteral("uno"));
        combo->AddItem(QStringLiteral("due"));
        // Connected as screens connect their handlers.
        const auto fail = [] { raise(ErrInvalidCall); };
        on(text, &FText::Change, &form, fail);
        on(combo, &FCombo::Change, &form, fail);
        on(date, &DTPicker::Change, &form, fail);
        auto* b = new FCommand(&form);
        b->setGeometry(200, 5, 80, 24);
        QStringList seen;
        connect(b, &FCommand::Click, b, [&] {
            const auto write = [&](const char* what, QObject* box, const char* name, const QVariant& value) {
                try {
                    if (late)
                        plat::setProperty(box, name, value);
                    else
                        box->setProperty(name, value);
                    seen << QStringLiteral("%1 passed").arg(QLatin1String(what));
                } catch (const RuntimeError& e) {
                    seen << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(e.number());
                }
            };
            write("text", text, "Text", QStringLiteral("x"));
            write("combo entry", combo, "ListIndex", 1);
            write("date", date, "Value", QDate(2026, 3, 15));
            seen << QStringLiteral("went on");
        });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        plat::testing::errorsThroughToolkit();
        windowClick(b);
        const QStringList crossed = plat::testing::errorsThroughToolkit();
        QVERIFY2(crossed.isEmpty(), qPrintable(crossed.join(u'\n')));
        const QString outcome = late ? QStringLiteral(" 5") : QStringLiteral(" passed");
        QCOMPARE(seen, QStringList({QStringLiteral("text") + outcome, QStringLiteral("combo entry") + outcome,
                                    QStringLiteral("date") + outcome, QStringLiteral("went on")}));
        QCOMPARE(boxes.count(), late ? 0 : 1);
        if (!late)
            QVERIFY(boxes.last().prompt.startsWith(QStringLiteral("Errore 5")));
    }

    // A step at an object's end (a destructor) meets the database held,
    // itself or through a step of its own run with errors ignored: nothing
    // leaves the end, though a handler's code lies above that would take
    // the error otherwise, no box is shown while the object goes, and the
    // error is kept as the last one.
    void aHeldDatabaseNeverLeavesAnEnd_data()
    {
        QTest::addColumn<bool>("throughAStep");
        QTest::newRow("the end's own step") << false;
        QTest::newRow("a step the end runs with errors ignored") << true;
    }
    void aHeldDatabaseNeverLeavesAnEnd()
    {
        QFETCH(bool, throughAStep);
        MsgBoxRecorder boxes;
        const auto held = [] {
            raise(ErrDatabase + 5, QStringLiteral("Il database è in uso da un'altra postazione."));
        };
        bool endPassed = true;
        bool wentOn = false;
        QString leftTheEnd;
        {
            // A handler's code, which takes the errors its steps pass on.
            const detail::HandlerScope handler;
            try {
                endPassed = endingErrors([&] {
                    if (!throughAStep)
                        held();
                    ignoreErrors(held);
                    wentOn = true;
                });
            } catch (const RuntimeError& e) {
                leftTheEnd = e.description();
            }
        }
        QCOMPARE(leftTheEnd, QString());
        QCOMPARE(endPassed, throughAStep);
        QCOMPARE(wentOn, throughAStep);
        QCOMPARE(lastErrorNumber(), ErrDatabase + 5);
        QCOMPARE(boxes.count(), 0);
    }

    void toolkitCalledFromCode()
    {
        // A handler calling the toolkit itself (a combo's index set
        // through Qt): the error of the event that raises waits for the
        // handler's step to end, ignored or shown there, never thrown
        // through the toolkit's frames.
        MsgBoxRecorder boxes;
        QWidget form;
        form.resize(300, 80);
        auto* combo = new FCombo(&form);
        combo->AddItem(QStringLiteral("uno"));
        combo->AddItem(QStringLiteral("due"));
        connect(combo, SIGNAL(Change()), this, SLOT(failChange()));
        auto* b = new FCommand(&form);
        b->setGeometry(200, 5, 80, 24);
        QStringList seen;
        connect(b, &FCommand::Click, b, [&] {
            const bool passed = ignoreErrors([&] {
                combo->QComboBox::setCurrentIndex(1);
                seen << QStringLiteral("after the index");
            });
            seen << QLatin1String(passed ? "passed" : "ignored");
            combo->QComboBox::setCurrentIndex(0);
            seen << QStringLiteral("went on");
        });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        windowClick(b);
        QCOMPARE(seen, QStringList({QStringLiteral("after the index"), QStringLiteral("ignored"),
                                    QStringLiteral("went on")}));
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().prompt.startsWith(QStringLiteral("Errore 5")));
    }

    // The watch over the toolkit's frames names the event whose delivery
    // an error crossed: its type, and its receiver by name or by the named
    // widget it lies in.
    void watchNamesTheEventCrossed_data()
    {
        QTest::addColumn<bool>("key");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("said");
        QTest::newRow("a key to a named box") << true << true << QStringLiteral("KeyPress to Thrower \"Scatola\"");
        QTest::newRow("a click on a box in a named form")
            << false << false << QStringLiteral("MouseButtonPress to Thrower in QWidget \"Modulo\"");
    }
    void watchNamesTheEventCrossed()
    {
        QFETCH(bool, key);
        QFETCH(bool, named);
        QFETCH(QString, said);
        const plat::testing::CrossingOnPurpose onPurpose;
        MsgBoxRecorder boxes;
        QWidget form;
        form.setObjectName(QStringLiteral("Modulo"));
        form.resize(200, 80);
        auto* box = new Thrower(&form);
        box->setGeometry(10, 10, 100, 24);
        box->setFocusPolicy(Qt::StrongFocus);
        if (named)
            box->setObjectName(QStringLiteral("Scatola"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        box->setFocus();
        plat::testing::errorsThroughToolkit();
        if (key)
            QTest::keyClick(form.windowHandle(), Qt::Key_A);
        else
            windowClick(box);
        const QString crossed = plat::testing::errorsThroughToolkit().join(u'\n');
        QVERIFY2(crossed.contains(QStringLiteral("delivering ") + said), qPrintable(crossed));
    }

    void otherExceptions()
    {
        MsgBoxRecorder boxes;
        QVERIFY(!guard([] { throw std::bad_alloc(); }));
        QVERIFY(!guard([] { throw 42; }));
        QVERIFY(guard([] {}));
        QCOMPARE(boxes.count(), 2);
        QVERIFY(boxes.calls()[0].prompt.startsWith(QStringLiteral("Memoria insufficiente")));
        QCOMPARE(boxes.calls()[1].prompt, QStringLiteral("Errore imprevisto: l'operazione non è stata completata.\n"
                                                         "Riprovare; se l'errore si ripete, chiudere e riaprire il "
                                                         "programma."));
    }
};

BRONTESA_GUARDED_TEST_MAIN(TstGuard)
#include "tst_guard.moc"
