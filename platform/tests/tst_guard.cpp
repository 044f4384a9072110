// No user action ends the program: an error raised by a handler is shown
// once and the controls keep working.
#include "platform/CommonControls.h"
#include "platform/Controls.h"
#include "platform/Guard.h"
#include "platform/ListView.h"
#include "platform/RuntimeError.h"
#include "platform/testing/MsgBoxRecorder.h"

#include <QTest>

using namespace plat;
using plat::testing::MsgBoxRecorder;

class TstGuard : public QObject {
    Q_OBJECT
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

QTEST_MAIN(TstGuard)
#include "tst_guard.moc"
