#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/work/Guard.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/Errors.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

using namespace plat;

namespace {

using Window = plat::testing::ActiveWindow;

// Text dragged in from elsewhere and dropped at the box's start.
void dropAtStart(QWidget* line, const QString& text)
{
    QMimeData data;
    data.setText(text);
    const QPoint at(2, line->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(line, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(line, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(line, &drop);
}

} // namespace

class TstPastes : public QObject {
    Q_OBJECT
private slots:
    // A refusal names the field by the caption drawn beside its box (left
    // on its row, else just above), by the caption a screen set, and a
    // combo's edit line by its combo's caption.
    void pasteNamesTheFieldByItsCaption_data()
    {
        QTest::addColumn<int>("kind"); // 0 left, 1 above, 2 set, 3 combo
        QTest::addColumn<QString>("named");
        QTest::newRow("caption on the left") << 0 << "Codice a barre";
        QTest::newRow("caption above") << 1 << "Descrizione";
        QTest::newRow("caption set") << 2 << "Ragione sociale";
        QTest::newRow("combo") << 3 << "Gruppo";
    }
    void pasteNamesTheFieldByItsCaption()
    {
        QFETCH(int, kind);
        QFETCH(QString, named);
        plat::testing::MsgBoxRecorder boxes;
        QWidget w;
        w.resize(400, 200);
        auto* far = new Label(QStringLiteral("Altro:"), &w);
        far->setGeometry(0, 40, 60, 17);
        // A caption hidden is none.
        far->setVisible(kind != 1);
        auto* caption = new Label(kind == 1 ? QStringLiteral("&Descrizione:") : QStringLiteral("Codice a barre:"), &w);
        caption->setGeometry(kind == 1 ? QRect(100, 18, 100, 17) : QRect(70, 42, 100, 17));
        QWidget* target = nullptr;
        if (kind == 3) {
            auto* combo = new FCombo(&w);
            combo->setGeometry(180, 40, 120, 21);
            caption->setText(QStringLiteral("Gruppo:"));
            combo->lineEdit()->setMaxLength(4);
            target = combo->lineEdit();
        } else {
            auto* box = new FText(&w);
            box->setGeometry(kind == 1 ? QRect(100, 40, 120, 21) : QRect(180, 40, 120, 21));
            box->setMaxLength(4);
            if (kind == 2)
                box->setFieldCaption(QStringLiteral("Ragione sociale"));
            target = box;
        }
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        target->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("ABCDEF"));
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(target->property(kind == 3 ? "text" : "Text").toString(), QString());
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().prompt.contains(QStringLiteral("\"%1\", che ammette al massimo 4 caratteri").arg(named)),
                 qPrintable(boxes.last().prompt));
        QApplication::clipboard()->setText(QStringLiteral("ABCD"));
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(target->property(kind == 3 ? "text" : "Text").toString(), QStringLiteral("ABCD"));
        QCOMPARE(boxes.count(), 1);
    }

    // Every box of the toolkit's own refuses alike what it would cut or
    // turn down, through its own menu's paste entry, Ctrl+V and a drop: an
    // edit line and a combo by their limit, a masked box by its mask (a
    // pasted text whose every character lands is taken), a date box by
    // its form (it takes no drops).
    void toolkitBoxesRefuseOnEveryPath_data()
    {
        QTest::addColumn<int>("kind"); // 0 line, 1 masked, 2 date, 3 combo
        QTest::addColumn<int>("path"); // 0 menu, 1 Ctrl+V, 2 drop
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("refusal"); // empty when taken
        QTest::addColumn<QString>("after");
        const QString tooLong = QStringLiteral("Il testo incollato non entra nel campo \"Data\", che ammette al massimo "
                                               "10 caratteri (ne risulterebbero 300)");
        const QString notForm = QStringLiteral("Il testo incollato non è valido per il campo \"Data\", che ammette 10 "
                                               "caratteri come ");
        const QString letters(300, QLatin1Char('x'));
        for (const int path : {0, 1, 2}) {
            const char* how = path == 0 ? "menu" : path == 1 ? "keys" : "drop";
            QTest::addRow("line, too long, %s", how) << 0 << path << letters << tooLong << "";
            QTest::addRow("line, fits, %s", how) << 0 << path << "12 marzo" << "" << "12 marzo";
            QTest::addRow("combo, too long, %s", how) << 3 << path << letters << tooLong << "";
            QTest::addRow("combo, fits, %s", how) << 3 << path << "12 marzo" << "" << "12 marzo";
            QTest::addRow("masked, too long, %s", how) << 1 << path << letters << tooLong << "__/__/____";
            QTest::addRow("masked, letters, %s", how)
                << 1 << path << "ab" << notForm + QStringLiteral("\"__/__/____\"") << "__/__/____";
            QTest::addRow("masked, half a date, %s", how) << 1 << path << "12/ab" << notForm << "__/__/____";
            QTest::addRow("masked, a date, %s", how) << 1 << path << "12/03/2026" << "" << "12/03/2026";
            QTest::addRow("masked, digits, %s", how) << 1 << path << "12032026" << "" << "12/03/2026";
            if (path == 2)
                continue;
            QTest::addRow("date, too long, %s", how) << 2 << path << letters << tooLong << "16/12/2026";
            QTest::addRow("date, a word, %s", how)
                << 2 << path << "oggi" << notForm + QStringLiteral("\"16/12/2026\"") << "16/12/2026";
        }
    }
    void toolkitBoxesRefuseOnEveryPath()
    {
        QFETCH(int, kind);
        QFETCH(int, path);
        QFETCH(QString, clip);
        QFETCH(QString, refusal);
        QFETCH(QString, after);
        plat::testing::MsgBoxRecorder boxes;
        Window win;
        auto* caption = new Label(QStringLiteral("Data:"), &win.w);
        caption->setGeometry(10, 42, 60, 17);
        caption->show();
        QWidget* box = nullptr;
        QLineEdit* line = nullptr;
        if (kind == 2) {
            auto* date = new DTPicker(&win.w);
            date->setDate(QDate(2026, 12, 16));
            box = date;
            line = date;
        } else if (kind == 3) {
            auto* combo = new FCombo(&win.w);
            combo->lineEdit()->setMaxLength(10);
            box = combo;
            line = combo->lineEdit();
        } else {
            auto* masked = new MaskEdBox(&win.w);
            if (kind == 1)
                masked->setMask(QStringLiteral("##/##/####"));
            else
                masked->setMaxLength(10);
            box = line = masked;
        }
        box->setGeometry(80, 40, 120, 21);
        box->show();
        QVERIFY(win.active());
        box->setFocus();
        line->selectAll();
        QApplication::clipboard()->setText(clip);
        if (path == 0) {
            plat::testing::pickFromContextMenu(box, QStringLiteral("Paste"));
        } else if (path == 1) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        } else {
            dropAtStart(line, clip);
        }
        plat::testing::settle();
        QCOMPARE(boxes.count(), refusal.isEmpty() ? 0 : 1);
        if (!refusal.isEmpty())
            QVERIFY2(boxes.last().prompt.startsWith(refusal), qPrintable(boxes.last().prompt));
        QCOMPARE(line->displayText(), after);
    }

    // A date is never bent: a day its month does not have, pasted (Ctrl+V,
    // Shift+Insert, the box's menu), dropped or typed into a date picker or
    // a masked date box, is refused naming the field. A refused paste or
    // drop leaves the box as it was; typed, it stays shown for correction:
    // leaving a masked box is refused and the focus comes back; a picker
    // is left freely (the text stays as typed) and reading its date is
    // refused, once, the focus back in it. A date of the calendar goes in.
    void datesAreNeverBent_data()
    {
        QTest::addColumn<int>("kind"); // 0 date picker, 1 masked date box
        QTest::addColumn<int>("path"); // 0 Ctrl+V, 1 Shift+Insert, 2 menu, 3 drop, 4 typed
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("exists");
        const char* paths[] = {"Ctrl+V", "Shift+Insert", "menu", "drop", "typed"};
        const std::pair<const char*, bool> dates[] = {
            {"31/02/2026", false}, {"29/02/2026", false}, {"31/04/2026", false},
            {"29/02/2028", true},  {"30/04/2026", true}};
        for (const int kind : {0, 1})
            for (int path = 0; path < 5; ++path)
                for (const auto& [date, exists] : dates) {
                    // The picker takes no drops at all: it stays as it was.
                    if (kind == 0 && path == 3 && exists)
                        continue;
                    QTest::addRow("%s, %s, %s", kind == 0 ? "picker" : "masked", paths[path], date)
                        << kind << path << QString::fromLatin1(date) << exists;
                }
    }
    void datesAreNeverBent()
    {
        QFETCH(int, kind);
        QFETCH(int, path);
        QFETCH(QString, date);
        QFETCH(bool, exists);
        plat::testing::MsgBoxRecorder boxes;
        Window win;
        auto* caption = new Label(QStringLiteral("Scadenza:"), &win.w);
        caption->setGeometry(10, 42, 60, 17);
        caption->show();
        auto* other = new FText(&win.w);
        other->setGeometry(80, 100, 120, 21);
        other->show();
        // A drop lands where it is let go, over nothing selected: a masked
        // box takes one while empty.
        const QString before = kind == 1 && path == 3 ? QStringLiteral("__/__/____") : QStringLiteral("16/12/2026");
        DTPicker* picker = nullptr;
        QWidget* box = nullptr;
        QLineEdit* line = nullptr;
        if (kind == 0) {
            box = picker = new DTPicker(&win.w);
            picker->setDate(QDate(2026, 12, 16));
            line = picker;
        } else {
            auto* masked = new MaskEdBox(&win.w);
            masked->setMask(QStringLiteral("##/##/####"));
            if (path != 3)
                masked->setMaskedText(before);
            box = line = masked;
        }
        box->setGeometry(80, 40, 120, 21);
        box->show();
        QWidget::setTabOrder(box, other);
        QVERIFY(win.active());
        plat::testing::focusByClick(box);
        QWidget* keys = QApplication::focusWidget();
        QApplication::clipboard()->setText(date);
        if (path == 4) {
            if (kind == 0) {
                // The day selected, then digits alone: a full section moves on.
                QTest::keyClick(keys, Qt::Key_Home);
                QTest::keyClick(keys, Qt::Key_Right, Qt::ShiftModifier);
                QTest::keyClick(keys, Qt::Key_Right, Qt::ShiftModifier);
            } else {
                QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
            }
            plat::testing::keyStrokes(box, QString(date).remove(QLatin1Char('/')));
            QCOMPARE(line->displayText(), date);
            plat::testing::leaveByTab(box);
        } else {
            QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
            if (path == 0) {
                QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
            } else if (path == 1) {
                QTest::keyClick(keys, Qt::Key_Insert, Qt::ShiftModifier);
            } else if (path == 2) {
                plat::testing::pickFromContextMenu(box, QStringLiteral("Paste"));
            } else {
                dropAtStart(line, date);
            }
        }
        plat::testing::settle();
        if (exists) {
            QCOMPARE(boxes.prompts(), QStringList());
            QCOMPARE(line->displayText(), date);
            if (picker)
                QCOMPARE(picker->date(), QDate::fromString(date, QStringLiteral("dd/MM/yyyy")));
            return;
        }
        if (kind == 0 && path == 3) {
            QCOMPARE(boxes.count(), 0);
            QCOMPARE(line->displayText(), before);
            QCOMPARE(picker->date(), QDate(2026, 12, 16));
            return;
        }
        if (picker && path == 4) {
            // Left without a word, the text as typed; read, it is refused.
            QCOMPARE(boxes.count(), 0);
            QCOMPARE(line->displayText(), date);
            QCOMPARE(plat::testing::errorNumberOf([&] { (void)picker->date(); }), int(plat::ErrRefused));
            QVERIFY(!plat::guard([&] { (void)picker->date(); }));
            plat::testing::settle();
        }
        QCOMPARE(boxes.count(), 1);
        const QString said = boxes.last().prompt;
        QVERIFY2(said.contains(QStringLiteral("\"Scadenza\"")) && said.contains(date), qPrintable(said));
        QCOMPARE(boxes.last().icon(), int(plat::vbExclamation));
        if (path != 4) {
            // Nothing of it taken.
            QCOMPARE(line->displayText(), before);
            if (picker)
                QCOMPARE(picker->date(), QDate(2026, 12, 16));
            return;
        }
        // Shown as typed, the focus back in the box for the day to be corrected.
        QCOMPARE(line->displayText(), date);
        QVERIFY(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()));
        if (!picker)
            return;
        // Corrected, it is taken.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
        plat::testing::keyStrokes(box, QStringLiteral("28"));
        plat::testing::leaveByTab(box);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(picker->date(), QDate(2026, date.mid(3, 2).toInt(), 28));
    }

    // The editing keys reach a box whatever its key filter: one that drops
    // every typed character, and a number box.
    void editingKeysPassEveryKeyFilter_data()
    {
        QTest::addColumn<bool>("numberBox");
        QTest::newRow("filter dropping every key") << false;
        QTest::newRow("number box") << true;
    }
    void editingKeysPassEveryKeyFilter()
    {
        QFETCH(bool, numberBox);
        FText t;
        if (numberBox)
            t.setNumberInput(QStringLiteral("Importo"));
        else
            connect(&t, &FText::KeyPress, &t, [](int& k) { k = 0; });
        t.setText(QStringLiteral("1.234,50"));
        QTest::keyClick(&t, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(t.selText(), QStringLiteral("1.234,50"));
        QTest::keyClick(&t, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1.234,50"));
        QTest::keyClick(&t, Qt::Key_Home);
        QTest::keyClick(&t, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(t.selLength(), 8);
        QTest::keyClick(&t, Qt::Key_Home);
        QTest::keyClick(&t, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&t, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(t.selText(), QStringLiteral("1."));
        QTest::keyClick(&t, Qt::Key_Delete);
        QCOMPARE(t.text(), QStringLiteral("234,50"));
        QTest::keyClick(&t, Qt::Key_End);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&t, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(&t, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(t.text(), QStringLiteral("234"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral(",50"));
        QTest::keyClick(&t, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(t.text(), QStringLiteral("234,50"));
    }

    // A number box keeps what reads as a number or the start of one; a key
    // typed over a selection is judged with the selection replaced.
    void numberBoxKeepsANumber_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");
        QTest::newRow("letter") << "" << "a" << "";
        QTest::newRow("trailing letter") << "" << "2,5x" << "2,5";
        QTest::newRow("thousands") << "" << "1.234,5" << "1.234,5";
        QTest::newRow("no fourth digit in a group") << "" << "1.2345" << "1.234";
        QTest::newRow("sign") << "" << "-3" << "-3";
        QTest::newRow("leading comma") << "" << ",5" << ",5";
        QTest::newRow("dot left for the save to refuse") << "" << "12.50" << "12.50";
        QTest::newRow("over a text that is no number") << "abc" << "5" << "5";
    }
    void numberBoxKeepsANumber()
    {
        QFETCH(QString, shown);
        QFETCH(QString, keys);
        QFETCH(QString, result);
        FText t;
        t.setNumberInput(QStringLiteral("Importo"));
        t.setText(shown);
        QTest::keyClick(&t, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&t, keys);
        QCOMPARE(t.text(), result);
    }

    // Entering a number box by Tab selects its text; a click selects a
    // placeholder only, so the first key typed replaces it.
    void placeholderIsReplacedByTheFirstKey_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("byTab");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");
        QTest::newRow("0, click") << "0" << false << "5" << "5";
        QTest::newRow("0,00, click") << "0,00" << false << "1,50" << "1,50";
        QTest::newRow("empty, click") << "" << false << "7" << "7";
        QTest::newRow("0,00, Tab") << "0,00" << true << "3,00" << "3,00";
        QTest::newRow("a value, Tab") << "12,50" << true << "3" << "3";
        QTest::newRow("a value, click at its end") << "12,50" << false << "3" << "12,503";
    }
    void placeholderIsReplacedByTheFirstKey()
    {
        QFETCH(QString, shown);
        QFETCH(bool, byTab);
        QFETCH(QString, keys);
        QFETCH(QString, result);
        Window win;
        auto* before = new FText(&win.w);
        before->setGeometry(10, 10, 200, 22);
        auto* box = new FText(&win.w);
        box->setGeometry(10, 50, 200, 22);
        box->setNumberInput(QStringLiteral("Importo"));
        box->setText(shown);
        before->show();
        box->show();
        QVERIFY(win.active());
        if (byTab) {
            before->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(before, Qt::Key_Tab);
        } else {
            plat::testing::clickWhereDrawn(&win.w, box);
        }
        QVERIFY(box->hasFocus());
        QTest::keyClicks(box, keys);
        QCOMPARE(box->text(), result);
    }

    // Pasted text goes through the number reader: an amount with its
    // currency sign reads as the amount, another form is refused with the
    // reader's message and leaves the box as it was.
    void pasteGoesThroughTheNumberReader_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("refused");
        QTest::newRow("euro after") << "12,50 €" << "12,50" << false;
        QTest::newRow("euro before") << "€ 1.234,50" << "1.234,50" << false;
        QTest::newRow("blanks") << "  7 " << "7" << false;
        QTest::newRow("dot for a comma") << "12.50" << "0,00" << true;
        QTest::newRow("no number") << "dodici" << "0,00" << true;
    }
    void pasteGoesThroughTheNumberReader()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, result);
        QFETCH(bool, refused);
        plat::testing::MsgBoxRecorder boxes;
        FText t;
        t.setNumberInput(QStringLiteral("Importo"), QStringLiteral("Cassa"));
        t.setText(QStringLiteral("0,00"));
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(&t, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&t, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(t.text(), result);
        QCOMPARE(boxes.count(), refused ? 1 : 0);
        if (refused) {
            QVERIFY2(boxes.last().prompt.startsWith(QStringLiteral("Il campo \"Importo\" non contiene un numero valido.")),
                     qPrintable(boxes.last().prompt));
            QCOMPARE(boxes.last().title, QStringLiteral("Cassa"));
            QCOMPARE(boxes.last().icon(), int(plat::vbCritical));
        }
    }

    // A number box never cuts a number to its limit: the key or the paste
    // that would pass it is refused naming the field, and the box keeps
    // what it held.
    void numberBoxRefusesPastItsLimit_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("refusals");
        QTest::newRow("fits with separators") << "1.234,56" << "" << "1.234,56" << 0;
        QTest::newRow("one key past") << "1.234.567,89" << "" << "1.234.567," << 2;
        QTest::newRow("pasted past") << "" << "1.234.567,89" << "" << 1;
        QTest::newRow("pasted within") << "" << "€ 99,50" << "99,50" << 0;
    }
    void numberBoxRefusesPastItsLimit()
    {
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        QFETCH(QString, result);
        QFETCH(int, refusals);
        plat::testing::MsgBoxRecorder boxes;
        FText t;
        t.setNumberInput(QStringLiteral("Importo partecipazione"), QStringLiteral("Wizard eventi"));
        t.setMaxLength(10);
        QTest::keyClicks(&t, keys);
        if (!pasted.isEmpty()) {
            QApplication::clipboard()->setText(pasted);
            QTest::keyClick(&t, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(t.text(), result);
        QCOMPARE(boxes.count(), refusals);
        for (const auto& call : boxes.calls()) {
            QCOMPARE(call.prompt, QStringLiteral("Il campo \"Importo partecipazione\" ammette al massimo 10 caratteri, "
                                                 "separatori compresi: digitare un numero più breve."));
            QCOMPARE(call.title, QStringLiteral("Wizard eventi"));
        }
    }

};

QTEST_MAIN(TstPastes)
#include "tst_pastes.moc"
