/*
 * Exercises form controls against a running Qt application and compares signal counts, text,
 * focus, error numbers and grabbed pixels with fixed expectations. Controls are driven in three
 * ways: by member name, as late-bound code would, by direct call, and by simulated keys and
 * clicks. Where a slot has a twin ending in _data, Qt Test runs the twin first and then the slot
 * once for each row it added. The test class holds no state, so a test builds what it needs and
 * its parent widget frees the children. Tests that look at focus or pixels must show the window
 * and wait for it before they act.
 */
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Contrast.h"
#include "platform/objects/LateBinding.h"
#include "platform/work/Guard.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/Errors.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/Ui.h"
#include "platform/testing/Waits.h"

#include <QApplication>
#include <QButtonGroup>
#include <QAbstractItemView>
#include <QClipboard>
#include <QDate>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace plat;

namespace {

using Window = plat::testing::ActiveWindow;

// A screen whose handlers reach its own members, as every screen's do.
class NotingScreen : public QWidget {
public:
    // The log is borrowed and must outlive the screen, because handlers append to it for as long
    // as the connections live.
    NotingScreen(QStringList* log, QWidget* parent)
        : QWidget(parent)
        , m_log(log)
    {
        // The three boxes do not overlap, so a click meant for one cannot land on another.
        resize(300, 120);
        text = new FText(this);
        text->setGeometry(10, 10, 120, 24);
        combo = new FCombo(this);
        combo->setGeometry(10, 50, 120, 24);
        other = new FText(this);
        other->setGeometry(150, 10, 120, 24);
        // The connections last until the QObject part of the screen is destroyed, which is after
        // this class's own destructor has ended. The child boxes are deleted in between, so a
        // signal they raise there would still call the lambda on a screen that is already half
        // gone.
        connect(text, &FText::Validate, this, [this](bool&) { note(QStringLiteral("text Validate")); });
        connect(text, &FText::LostFocus, this, [this] { note(QStringLiteral("text LostFocus")); });
        connect(combo, &FCombo::Validate, this, [this](bool&) { note(QStringLiteral("combo Validate")); });
        connect(combo, &FCombo::LostFocus, this, [this] { note(QStringLiteral("combo LostFocus")); });
    }
    FText* text;
    FCombo* combo;
    FText* other;

private:
    // Being virtual, this is dispatched through the object itself, as a real screen's handlers may
    // be. Once the derived part is destroyed, such a call is undefined behaviour and not just one
    // more log entry.
    virtual void note(const QString& event) { m_log->append(event); }
    QStringList* m_log;
};
} // namespace

class TstControls : public QObject {
    Q_OBJECT
private slots:
    // className() gives the name moc recorded, so a control class lacking its own Q_OBJECT would
    // answer with its base's name and fail here. A class inside a namespace would carry the
    // prefix, and the expected names have none.
    void classNamesAreTheScreensNames()
    {
        QWidget form;
        const QList<QObject*> controls{new FText(&form), new FCommand(&form), new FFrame(&form), new FCombo(&form),
                                       new FCheck(&form), new FOption(&form), new TextBox(&form),
                                       new ComboBox(&form), new Label(&form)};
        // The names are compared by position, so a control added above needs its name at the same
        // place in the expected list.
        QStringList names;
        for (QObject* c : controls)
            names << QString::fromLatin1(c->metaObject()->className());
        QCOMPARE(names, (QStringList{"FText", "FCommand", "FFrame", "FCombo", "FCheck", "FOption", "TextBox",
                                     "ComboBox", "Label"}));
    }

    // What the appearance and scaling operations reach by name.
    void membersByName_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<bool>("hasToolBar");
        // This column serves for two checks: that the light can be set by name, and that
        // PaintTransparent can be called by name.
        QTest::addColumn<bool>("flat");
        QTest::newRow("FText") << "FText" << false << true;
        QTest::newRow("FCommand") << "FCommand" << true << true;
        QTest::newRow("FFrame") << "FFrame" << false << true;
        QTest::newRow("FCombo") << "FCombo" << false << true;
        QTest::newRow("FCheck") << "FCheck" << false << true;
        QTest::newRow("FOption") << "FOption" << false << true;
        QTest::newRow("TextBox") << "TextBox" << false << false;
        QTest::newRow("ComboBox") << "ComboBox" << false << false;
        QTest::newRow("Label") << "Label" << false << false;
    }
    void membersByName()
    {
        QFETCH(QString, cls);
        QFETCH(bool, hasToolBar);
        QFETCH(bool, flat);
        QWidget form;
        QWidget* c = nullptr;
        // The last branch takes whatever is left, so a misspelled class name in a new row would
        // quietly test a Label.
        if (cls == "FText") c = new FText(&form);
        else if (cls == "FCommand") c = new FCommand(&form);
        else if (cls == "FFrame") c = new FFrame(&form);
        else if (cls == "FCombo") c = new FCombo(&form);
        else if (cls == "FCheck") c = new FCheck(&form);
        else if (cls == "FOption") c = new FOption(&form);
        else if (cls == "TextBox") c = new TextBox(&form);
        else if (cls == "ComboBox") c = new ComboBox(&form);
        else c = new Label(&form);
        // The property has to be absent as well as present: the rows expect it on FCommand and on
        // no other class.
        QCOMPARE(hasProperty(c, "ToolBar"), hasToolBar);
        // The result of the attempt is itself the check. For FText the call must succeed and -30
        // is read back below; for Label it must report failure without raising an error.
        QCOMPARE(trySetProperty(c, "light", -30), flat);
        QCOMPARE(tryCallByName(c, "PaintTransparent").has_value(), flat);
        if (flat) {
            QCOMPARE(getProperty(c, "light").toInt(), -30);
            QCOMPARE(getProperty(c, "Stretch").toBool(), true);
        }
        // The font is the original's, by name and size.
        QCOMPARE(c->font().family(), QStringLiteral("Microsoft Sans Serif"));
        // The fractional size is read because 8.25 would not survive the integer pointSize().
        QCOMPARE(c->font().pointSizeF(), 8.25);
        QVERIFY(trySetProperty(c, "Enabled", false));
        QVERIFY(!c->isEnabled());
    }

    void textFromCodeRaisesChange()
    {
        FText t;
        QSignalSpy change(&t, &FText::Change);
        t.setText(QStringLiteral("abc"));
        QCOMPARE(change.count(), 1);
        // Change counts assignments, not differences, so a shortcut that skips equal text would
        // break this.
        plat::setProperty(&t, "Text", QStringLiteral("abc")); // the same text again
        QCOMPARE(change.count(), 2);
        t.moveCursor(QTextCursor::End); // code leaves the caret at the start
        // Keys are delivered straight to the widget, so it need not be shown. Each of the two
        // raises one Change, taking the count from 2 to 4.
        QTest::keyClicks(&t, QStringLiteral("de"));
        QCOMPARE(change.count(), 4);
        QCOMPARE(t.text(), QStringLiteral("abcde"));
    }

    void lockedRefusesTypingButStaysEnabled()
    {
        FText t;
        t.setText(QStringLiteral("ROSSI"));
        // Locking must stop the typing without disabling the control, hence the isEnabled() check
        // after the keys.
        plat::setProperty(&t, "Locked", true);
        QTest::keyClicks(&t, QStringLiteral("xyz"));
        QCOMPARE(t.text(), QStringLiteral("ROSSI"));
        QVERIFY(t.isEnabled());
        // Code may still write it.
        t.setText(QStringLiteral("BIANCHI"));
        QCOMPARE(t.text(), QStringLiteral("BIANCHI"));
        t.setLocked(false);
        // Setting the text from code left the caret at the start, so the typed character lands
        // before the B.
        QTest::keyClicks(&t, QStringLiteral("!"));
        QCOMPARE(t.text(), QStringLiteral("!BIANCHI"));
    }

    void maxLengthLimitsTypingOnly()
    {
        // The recorder is set up before the box, so it is in place for the whole run of typing and
        // pasting.
        plat::testing::MsgBoxRecorder boxes;
        TextBox t;
        t.setFieldCaption(QStringLiteral("Cognome"));
        plat::setProperty(&t, "MaxLength", 5);
        // Seven keys are sent and five stay. The surplus is dropped silently, which the box count
        // of 0 confirms.
        QTest::keyClicks(&t, QStringLiteral("1234567"));
        QCOMPARE(t.text(), QStringLiteral("12345"));
        QCOMPARE(boxes.count(), 0);
        // A paste that would be cut is refused, naming the field.
        QApplication::clipboard()->setText(QStringLiteral("abc"));
        // With the caret after the second character and nothing selected, pasting 3 characters
        // into 5 would make 8. The paste is refused whole: it is not cut to fit, and the text
        // stays as it was.
        t.setSelStart(2);
        t.paste();
        QCOMPARE(t.text(), QStringLiteral("12345"));
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().prompt.startsWith(QStringLiteral("Il testo incollato non entra nel campo \"Cognome\", "
                                                                "che ammette al massimo 5 caratteri (ne risulterebbero 8)")),
                 qPrintable(boxes.last().prompt));
        // One that fits over the selection is taken.
        t.setSelStart(1);
        // The selection covers "234", so the result is 5 - 3 + 3 = 5 characters, exactly the
        // limit. The text becomes "1abc5" and no second message appears.
        t.setSelLength(3);
        t.paste();
        QCOMPARE(t.text(), QStringLiteral("1abc5"));
        QCOMPARE(boxes.count(), 1);
        t.setText(QStringLiteral("12345"));
        // Code is not limited, as in the original.
        t.setText(QStringLiteral("1234567890"));
        QCOMPARE(t.text(), QStringLiteral("1234567890"));
    }

    void multiLineKeepsCrLf()
    {
        TextBox t;
        t.setMultiLine(true);
        t.setText(QStringLiteral("Mario Rossi\r\nVia Roma 1\r\n00100 RM Roma"));
        // The pair comes back unchanged from text(), yet the document counts three blocks. CR LF
        // must therefore make one line break and not two.
        QCOMPARE(t.text(), QStringLiteral("Mario Rossi\r\nVia Roma 1\r\n00100 RM Roma"));
        QCOMPARE(t.document()->blockCount(), 3);
        // Enter breaks the line of a multi-line box, but not of a single-line one.
        t.moveCursor(QTextCursor::End);
        QTest::keyClick(&t, Qt::Key_Return);
        QCOMPARE(t.document()->blockCount(), 4);
        FText single;
        QTest::keyClicks(&single, QStringLiteral("a"));
        QTest::keyClick(&single, Qt::Key_Return);
        QCOMPARE(single.text(), QStringLiteral("a"));
    }

    void selectionProperties()
    {
        FText t;
        t.setText(QStringLiteral("Brontesa"));
        t.setSelStart(0);
        // A length past the end is clipped to what follows the start: 100 from position 0 of an
        // 8-character text gives 8.
        t.setSelLength(100);
        QCOMPARE(t.selLength(), 8);
        QCOMPARE(t.selText(), QStringLiteral("Brontesa"));
        t.setSelStart(2);
        t.setSelLength(3);
        // Start 2 and length 3 select "ont", so replacing it leaves "Br" + "X" + "esa".
        t.setSelText(QStringLiteral("X"));
        QCOMPARE(t.text(), QStringLiteral("BrXesa"));
    }

    void keyPressCanDropOrReplace()
    {
        FText t;
        // The handler receives the key code by reference, and what it leaves there is what gets
        // typed; 0 drops the key. The test for 'x' comes first because 'x' also lies between 'a'
        // and 'z' and would otherwise become 'X'.
        connect(&t, &FText::KeyPress, &t, [](int& k) {
            if (k == 'x')
                k = 0;
            else if (k >= 'a' && k <= 'z')
                k -= 32; // upper case
        });
        // Here 'a' is 97 and becomes 65, 'x' is dropped, 'b' becomes 'B', and '1' passes
        // untouched.
        QTest::keyClicks(&t, QStringLiteral("axb1"));
        QCOMPARE(t.text(), QStringLiteral("AB1"));
    }

    // A box set from code shows the start of its text, however long: a
    // combo one may type in, its entries chosen from code, a masked box.
    void longTextSetFromCodeShowsItsStart_data()
    {
        QTest::addColumn<int>("how"); // 0 combo text, 1 combo entry, 2 masked box
        QTest::newRow("combo text") << 0;
        QTest::newRow("combo entry") << 1;
        QTest::newRow("masked box") << 2;
    }
    void longTextSetFromCodeShowsItsStart()
    {
        QFETCH(int, how);
        // The text must be much wider than the 120-pixel boxes. One that fits would show its start
        // whatever the caret did.
        const QString text = QStringLiteral("Ricambi per alimentatori switching e trasformatori toroidali");
        Window win;
        auto* combo = new FCombo(&win.w);
        combo->setGeometry(10, 10, 120, 22);
        combo->AddItem(QStringLiteral("Altro"));
        combo->AddItem(text);
        auto* masked = new MaskEdBox(&win.w);
        masked->setGeometry(10, 50, 120, 22);
        win.w.show();
        QVERIFY(win.active());
        // Both kinds are looked at through QLineEdit: the masked box is one itself, while the
        // combo lends its inner editor.
        QLineEdit* box = how == 2 ? masked : combo->lineEdit();
        switch (how) {
        case 0: combo->setText(text); break;
        case 1: combo->setListIndex(1); break;
        case 2: masked->setMaskedText(text); break;
        }
        // Lets events already posted run, so that the check sees the settled state.
        QCoreApplication::processEvents();
        QCOMPARE(box->text(), text);
        // Drawn from its first letter: the letter at the box's left edge
        // is the text's first (the box scrolls as it is drawn).
        box->grab();
        QCOMPARE(box->cursorPositionAt(QPoint(3, box->height() / 2)), 0);
        // Typing at the end still shows what is typed.
        box->setFocus();
        // Moving with false clears any selection, so the key that follows is appended and does not
        // replace text.
        box->end(false);
        QTest::keyClicks(box, QStringLiteral("x"));
        box->grab();
        // The size is that of the text before the extra letter, so a position on either side of
        // the typed x passes.
        QVERIFY(box->cursorPositionAt(QPoint(box->width() - 3, box->height() / 2)) >= int(text.size()));
    }

    void validateOnFocusLoss()
    {
        Window win;
        auto* a = new FText(&win.w);
        auto* b = new FText(&win.w);
        // A hidden widget cannot hold the focus, so both boxes are shown explicitly.
        a->show();
        b->show();
        // hasFocus() is true only inside the active window, so the focus steps below depend on
        // this.
        QVERIFY(win.active());
        // Captured by reference, so changing it later alters the handler's answer without a new
        // connection.
        bool refuse = true;
        int validations = 0;
        connect(a, &FText::Validate, a, [&](bool& cancel) {
            ++validations;
            cancel = refuse;
        });
        a->setFocus(Qt::OtherFocusReason);
        BRONTESA_WAIT_UNTIL(a->hasFocus(), "the first box never took the focus");
        b->setFocus(Qt::TabFocusReason);
        // Validate has already run when setFocus returns. The focus coming back may take longer,
        // so that is waited for.
        QCOMPARE(validations, 1);
        // Cancel brings the focus back.
        BRONTESA_WAIT_UNTIL(a->hasFocus(), "a refused validation did not bring the focus back");
        refuse = false;
        b->setFocus(Qt::TabFocusReason);
        // Leaves time for a belated return of the focus to the first box, which the next check
        // would then catch.
        QTest::qWait(10);
        QVERIFY(b->hasFocus());
        // One refused and one accepted validation make 2. The count is only bounded from below, so
        // extra rounds do not fail the test.
        QVERIFY(validations >= 2);
    }

    // The toolkit still moves the focus out of a box while the screen
    // around it is destroyed; the screen's handlers must not run then.
    void noHandlerRunsOnADyingScreen_data()
    {
        QTest::addColumn<bool>("inCombo");
        QTest::addColumn<QString>("how");
        // Two boxes times three ways of destroying make six rows. The test compares these strings
        // literally, and one it does not recognise falls through to a plain delete.
        for (const bool inCombo : {false, true})
            for (const char* how : {"delete", "deleteLater", "window around it deleted"})
                QTest::newRow(qPrintable(QString::fromLatin1(inCombo ? "combo, " : "text box, ") + QLatin1String(how)))
                    << inCombo << QString::fromLatin1(how);
    }

    void noHandlerRunsOnADyingScreen()
    {
        QFETCH(bool, inCombo);
        QFETCH(QString, how);
        // Declared before the screen is made, so it is still there when the screen has been
        // destroyed.
        QStringList log;
        const bool around = how == QLatin1String("window around it deleted");
        // Without a surrounding window the screen has no parent and is the top-level widget
        // itself.
        auto* window = around ? new QWidget : nullptr;
        auto* screen = new NotingScreen(&log, window);
        QWidget* top = around ? window : screen;
        top->resize(320, 140);
        top->show();
        QVERIFY(QTest::qWaitForWindowExposed(top));
        QWidget* box = inCombo ? static_cast<QWidget*>(screen->combo) : screen->text;
        const QString name = inCombo ? QStringLiteral("combo ") : QStringLiteral("text ");
        // While the screen lives, leaving the box runs its handlers.
        testing::focusByClick(box);
        // Taking the focus may itself have logged something from another box, so the log starts
        // empty for the part being checked.
        log.clear();
        testing::focusByClick(screen->other);
        // Proves that the handlers are connected and run in this order. Without it, an empty log
        // at the end would prove nothing.
        QCOMPARE(log, (QStringList{name + QStringLiteral("Validate"), name + QStringLiteral("LostFocus")}));
        log.clear();
        // The box must hold the focus when destruction starts, since only then is there a focus to
        // move out of it.
        testing::focusByClick(box);
        QVERIFY(box->hasFocus());
        log.clear();
        // Deleting the window takes the screen along as its child, so neither the screen nor its
        // boxes may be touched from here on.
        if (around)
            delete window;
        else if (how == QLatin1String("deleteLater"))
            screen->deleteLater();
        else
            delete screen;
        // deleteLater() acts only once events are processed, so the log is read after that.
        testing::settle();
        QVERIFY2(log.isEmpty(), qPrintable(log.join(u',')));
    }

    void comboSelectionFromCodeRaisesClick()
    {
        FCombo c;
        QSignalSpy click(&c, &FCombo::Click);
        for (const char* s : {"Clienti", "Fornitori", "Articoli"})
            callByName(&c, "AddItem", {QString::fromLatin1(s)});
        QCOMPARE(getProperty(&c, "ListCount").toInt(), 3);
        QCOMPARE(callByName(&c, "List", {1}).toString(), QStringLiteral("Fornitori"));
        // The index counts from 0, so 1 selects the second entry, "Fornitori".
        plat::setProperty(&c, "ListIndex", 1);
        QCOMPARE(click.count(), 1);
        plat::setProperty(&c, "ListIndex", 1); // already selected: Click again
        QCOMPARE(click.count(), 2);
        QCOMPARE(c.text(), QStringLiteral("Fornitori"));
        // Clearing the selection is not a choice, so the count stays at 2.
        plat::setProperty(&c, "ListIndex", -1);
        QCOMPARE(click.count(), 2);
        // Three entries have the indexes 0 to 2, so 3 is the first one past the end and must raise
        // the error.
        QCOMPARE(testing::errorNumberOf([&] { plat::setProperty(&c, "ListIndex", 3); }), 380);
        // The second argument is the position to insert at; 0 puts the entry before the existing
        // ones.
        c.AddItem(QStringLiteral("Primo"), 0);
        QCOMPARE(c.List(0), QStringLiteral("Primo"));
        c.Clear();
        QCOMPARE(c.listCount(), 0);
        QCOMPARE(c.text(), QString());
    }

    void comboStyles()
    {
        ComboBox list;
        list.setComboStyle(2);
        list.AddItem(QStringLiteral("Sì"));
        list.AddItem(QStringLiteral("No"));
        QSignalSpy click(&list, &ComboBox::Click);
        // In this style the text must name an entry. "no" finds "No" at index 1 regardless of case
        // and counts as a selection, raising Click, while a text not in the list raises an error.
        list.setText(QStringLiteral("no"));
        QCOMPARE(list.listIndex(), 1);
        QCOMPARE(click.count(), 1);
        QCOMPARE(testing::errorNumberOf([&] { list.setText(QStringLiteral("Forse")); }), 383);

        FCombo typed; // style 0: text typed or set
        QSignalSpy change(&typed, &FCombo::Change);
        // In style 0 any text is accepted. It raises Change and does not become an entry, so the
        // list stays empty.
        typed.setText(QStringLiteral("Gruppo A"));
        QCOMPARE(typed.text(), QStringLiteral("Gruppo A"));
        QCOMPARE(change.count(), 1);
        QCOMPARE(typed.listCount(), 0);
    }

    // The drop-down list, built when first dropped down, shows the combo's
    // font as the screen last scaled it, and the combo measures by it.
    void comboListTakesLaterFont_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("one may type") << 0;
        QTest::newRow("plain list") << 2;
    }
    void comboListTakesLaterFont()
    {
        QFETCH(int, style);
        QWidget window;
        window.resize(300, 200);
        auto* combo = new FCombo(&window);
        combo->setGeometry(10, 10, 200, 24);
        combo->setComboStyle(style);
        for (const char* item : {"Contanti", "Bonifico bancario"})
            combo->AddItem(QString::fromLatin1(item));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The font changes after the window is shown but before the first drop-down, so a list
        // that kept an earlier font would show up here.
        combo->setFont(plat::controlFont(14));
        combo->showPopup();
        QCOMPARE(combo->view()->font().pointSizeF(), combo->font().pointSizeF());
        // The list sits in a popup window of its own, which has to carry the font too.
        QCOMPARE(combo->view()->window()->font().pointSizeF(), combo->font().pointSizeF());
        combo->hidePopup();
        // Same window and style but an untouched font, which makes it the measure for the size
        // hint.
        FCombo designSize(&window);
        designSize.setComboStyle(style);
        QVERIFY(combo->sizeHint().height() > designSize.sizeHint().height());
        // Back to a box one types in, its editor takes the combo's shade again.
        combo->setComboStyle(2);
        // Going through style 2 first makes this a real change of style in both rows, even the one
        // that began at 0.
        combo->setComboStyle(0);
        QVERIFY(combo->lineEdit());
        // Alpha 0 makes the editor's ground fully transparent, so what lies behind it shows.
        QCOMPARE(combo->lineEdit()->palette().color(QPalette::Base).alpha(), 0);
    }

    // Built late, the list is the one a stock combo shows: the same items
    // look and the same scroll bar, also after a change of Style.
    void comboListAsStockCombo_data()
    {
        // A negative entry is no style but a step: drop the list down and close it. So {2, -1, 0}
        // builds the list as a plain one and then switches to typing.
        QTest::addColumn<QList<int>>("styles");
        QTest::newRow("one may type") << QList<int>{0};
        QTest::newRow("plain list") << QList<int>{2};
        QTest::newRow("plain list, dropped down, then typing") << QList<int>{2, -1, 0};
        QTest::newRow("typing, dropped down, then plain") << QList<int>{0, -1, 2};
    }
    void comboListAsStockCombo()
    {
        QFETCH(QList<int>, styles);
        QWidget window;
        window.resize(300, 200);
        auto* combo = new FCombo(&window);
        auto* stock = new QComboBox(&window);
        stock->setEditable(true);
        // Forty entries are more than the ten a stock combo shows at once by default, so scrolling
        // comes into play.
        for (int i = 0; i < 40; ++i) {
            combo->AddItem(QString::number(i));
            stock->addItem(QString::number(i));
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int style : styles) {
            if (style < 0) {
                combo->showPopup();
                combo->hidePopup();
                stock->showPopup();
                stock->hidePopup();
                continue;
            }
            combo->setComboStyle(style);
            // Style 2 corresponds to a stock combo that is not editable, and the other style used
            // here to an editable one. Both combos go through the same steps in the same order.
            stock->setEditable(style != 2);
        }
        combo->showPopup();
        stock->showPopup();
        QCOMPARE(combo->view()->verticalScrollBarPolicy(), stock->view()->verticalScrollBarPolicy());
        // The two combos have separate delegate objects, so their classes are compared and not the
        // pointers.
        QCOMPARE(combo->itemDelegate()->metaObject()->className(), stock->itemDelegate()->metaObject()->className());
        combo->hidePopup();
        stock->hidePopup();
    }

    void userPickRaisesClickAndLockedComboRefuses()
    {
        FCombo c;
        c.setComboStyle(2);
        c.AddItem(QStringLiteral("A"));
        c.AddItem(QStringLiteral("B"));
        QCOMPARE(c.listIndex(), -1); // nothing selected after AddItem
        QSignalSpy click(&c, &FCombo::Click);
        // With nothing selected, Down moves from -1 to 0 and counts as one pick by the user.
        QTest::keyClick(&c, Qt::Key_Down);
        QCOMPARE(c.listIndex(), 0);
        QCOMPARE(click.count(), 1);
        c.setLocked(true);
        // Unlocked, this key would move on to index 1.
        QTest::keyClick(&c, Qt::Key_Down);
        QCOMPARE(c.listIndex(), 0);
        QVERIFY(c.isEnabled());
    }

    void checkAndOptionValues()
    {
        FCheck k;
        QSignalSpy kc(&k, &FCheck::Click);
        plat::setProperty(&k, "Value", 1);
        QCOMPARE(k.value(), 1);
        QCOMPARE(kc.count(), 1);
        // Unlike a combo's ListIndex, an unchanged value raises no Click here.
        plat::setProperty(&k, "Value", 1);
        QCOMPARE(kc.count(), 1);
        k.setValue(2);
        QCOMPARE(k.value(), 2);
        // The count reaches 3 in this way: one for the value 1, one for the value 2, and one for
        // this click.
        k.click(); // a click never greys
        QCOMPARE(k.value(), 1);
        QCOMPARE(kc.count(), 3);
        QCOMPARE(testing::errorNumberOf([&] { k.setValue(3); }), 380);

        // The common parent is what makes the two options exclude each other, so selecting b must
        // clear a.
        QWidget frame;
        auto* a = new FOption(&frame);
        auto* b = new FOption(&frame);
        QSignalSpy bc(b, &FOption::Click);
        a->setValue(true);
        b->setValue(true);
        QVERIFY(!a->isChecked());
        QCOMPARE(bc.count(), 1);
        // Clearing the selected option leaves none selected.
        plat::setProperty(b, "Value", 0);
        QVERIFY(!a->isChecked() && !b->isChecked());
        // The group must still work after it was cleared.
        a->setValue(true);
        QVERIFY(!b->isChecked());
    }

    void toggleButton()
    {
        FCommand filter(QStringLiteral("Filtro non attivo"));
        filter.setCheckable(true);
        // The value is noted inside the handler, because reading it after the click could not tell
        // whether it changed before or after.
        bool seen = false;
        connect(&filter, &FCommand::Click, &filter, [&] { seen = filter.value(); });
        QTest::mouseClick(&filter, Qt::LeftButton);
        QVERIFY(seen); // flipped before the click is handled
        QVERIFY(filter.value());
        // Created only after the mouse click, so its count covers just the assignment from code.
        QSignalSpy click(&filter, &FCommand::Click);
        plat::setProperty(&filter, "Value", false); // from code: no Click
        QVERIFY(!filter.value());
        QCOMPARE(click.count(), 0);
        QCOMPARE(getProperty(&filter, "Caption").toString(), QStringLiteral("Filtro non attivo"));

        FCommand plain(QStringLiteral("Salva"));
        QSignalSpy pc(&plain, &FCommand::Click);
        // The same property means different things: it sets the state of a checkable button, but
        // clicks a plain one, whose value then stays false.
        plain.setValue(true); // a plain button is clicked
        QCOMPARE(pc.count(), 1);
        QVERIFY(!plain.value());
    }

    // A light set after the control is on screen shades it at once, also
    // a light no screen uses.
    void lightChangedOnScreen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<int>>("lights");
        for (const char* kind : {"FCommand", "FFrame", "FCheck"}) {
            QTest::addRow("%s darker", kind) << QString::fromLatin1(kind) << QList<int>{-30};
            QTest::addRow("%s lighter, darker, none", kind) << QString::fromLatin1(kind) << QList<int>{30, -30, 0};
            // Returning to -30 after 12 checks that the shade follows each change and is not left
            // over from an earlier light.
            QTest::addRow("%s other", kind) << QString::fromLatin1(kind) << QList<int>{-30, 12, -30};
        }
    }
    void lightChangedOnScreen()
    {
        QFETCH(QString, kind);
        QFETCH(QList<int>, lights);
        QWidget window;
        QPalette ground = window.palette();
        // A mid-range colour leaves room both to lighten and to darken, so neither shade is lost
        // at the end of the scale.
        ground.setColor(QPalette::Window, QColor(120, 160, 200));
        window.setPalette(ground);
        window.setAutoFillBackground(true);
        window.resize(200, 100);
        QWidget* w = kind == QLatin1String("FCommand") ? static_cast<QWidget*>(new FCommand(&window))
                     : kind == QLatin1String("FFrame") ? static_cast<QWidget*>(new FFrame(&window))
                                                       : static_cast<QWidget*>(new FCheck(&window));
        w->setGeometry(10, 10, 120, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int light : lights) {
            plat::setProperty(w, "light", light);
            // The grab draws the control right after the change. The sample lies 12 pixels from
            // the right edge at half height, (108, 30) in a 120 by 60 control, clear of the border
            // and of the check mark.
            const QColor drawn = window.grab(w->geometry()).toImage().pixelColor(w->width() - 12, w->height() / 2);
            // Asked for after the light is set, since the expected colour depends on it. A
            // difference of 1 per channel is allowed for rounding.
            const QColor wanted = plat::groundBehind(w);
            QVERIFY2(qAbs(drawn.red() - wanted.red()) <= 1 && qAbs(drawn.green() - wanted.green()) <= 1
                         && qAbs(drawn.blue() - wanted.blue()) <= 1,
                     qPrintable(QStringLiteral("light %1: drawn %2, wanted %3").arg(light).arg(drawn.name(), wanted.name())));
        }
    }

    void paintTransparentRepaints()
    {
        FCommand b;
        b.setLight(30);
        // Setting the light beforehand must not count as such a paint, so exactly 1 is expected
        // from this call.
        callByName(&b, "PaintTransparent");
        QCOMPARE(b.transparentPaints(), 1);
    }

    // Within a shaded frame a text box stays white inside its border, the
    // shade shows through the box one types a combo's text in, and a
    // pressed toggle sinks in its dark edge.
    void flatLookInsideShadedFrame()
    {
        QWidget window;
        window.resize(300, 140);
        auto* frame = new FFrame(&window);
        // The frame sits at the window's origin, so the children's geometry, which is relative to
        // the frame, can be used directly as positions in the picture of the window.
        frame->setGeometry(0, 0, 300, 140);
        frame->setLight(-30);
        auto* text = new FText(frame);
        text->setGeometry(10, 20, 120, 24);
        auto* combo = new FCombo(frame);
        combo->setGeometry(150, 20, 120, 24);
        auto* toggle = new FCommand(QStringLiteral("Filtro"), frame);
        toggle->setGeometry(10, 70, 120, 40);
        toggle->setCheckable(true);
        // Checked from code, the button stays down without a mouse held on it.
        toggle->setChecked(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shot = window.grab().toImage();
        const auto same = [](const QColor& a, const QColor& b) {
            return qAbs(a.red() - b.red()) <= 1 && qAbs(a.green() - b.green()) <= 1 && qAbs(a.blue() - b.blue()) <= 1;
        };
        // The point is 60 across and 20 down in an empty box 24 high: inside the border, with no
        // text in the way. Row 0 of the same column, checked next, is the border itself.
        QVERIFY(same(shot.pixelColor(text->geometry().topLeft() + QPoint(60, 20)), text->palette().color(QPalette::Base)));
        QVERIFY(same(shot.pixelColor(text->geometry().topLeft() + QPoint(60, 0)), text->palette().color(QPalette::Mid)));
        QVERIFY(same(shot.pixelColor(combo->geometry().topLeft() + QPoint(40, 12)), plat::groundBehind(combo)));
        // Column 1 at half the height of 40 lies in the left edge, away from the caption.
        QVERIFY(same(shot.pixelColor(toggle->geometry().topLeft() + QPoint(1, 20)), toggle->palette().color(QPalette::Dark)));
    }
};

// The macro supplies main() with a QApplication, which widgets need. The moc output is included
// after it because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstControls)
#include "tst_controls.moc"
