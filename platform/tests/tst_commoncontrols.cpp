/*
 * Drives the tab strip, the date and time pickers, the masked box and the progress bar as a form's
 * code and a user would. Properties are often set and read by name through plat::setProperty and
 * getProperty, while clicks, keys and pastes are simulated with QTest and the clipboard. Signal
 * spies count the events and a MsgBoxRecorder answers the message boxes, so no test waits for a
 * person. errorNumberOf turns a raised error into its number, with 0 when nothing was raised.
 * Tests that compare pixels or open a menu or calendar first wait until the window is exposed.
 */
#include "platform/controls/CommonControls.h"
#include "platform/work/Clock.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/testing/Errors.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace plat;

// Each test builds its own controls on the stack, and those made with new belong to the form and
// go with it. The clipboard is shared with the desktop, so the paste tests fill it just before
// they use it.
class TstCommonControls : public QObject {
    Q_OBJECT
private slots:
    void tabSelectionRaisesClick()
    {
        QWidget form;
        auto* tabs = new TabStrip(&form);
        auto* list = new QWidget(&form);
        auto* card = new QWidget(&form);
        // AddTab returns the number of the new tab, counted from 1. attachPage and selectTab take
        // the same numbers.
        QCOMPARE(tabs->AddTab(QStringLiteral("Elenco")), 1);
        QCOMPARE(tabs->AddTab(QStringLiteral("Scheda")), 2);
        tabs->attachPage(1, list);
        tabs->attachPage(2, card);
        // The form must be shown before visibility is tested, because a child of a hidden window
        // is never visible.
        form.show();
        // Connected after the tabs are set up, so a Click raised while they were added would not
        // be counted.
        QSignalSpy click(tabs, &TabStrip::Click);
        QVERIFY(list->isVisible() && !card->isVisible());
        // Selecting from code raises Click just as a user's pick does, and it swaps the attached
        // pages as well.
        plat::setProperty(tabs, "SelectedIndex", 2);
        QCOMPARE(click.count(), 1);
        QVERIFY(!list->isVisible() && card->isVisible());
        // Already selected: Click all the same (the screens reload the list so).
        tabs->selectTab(2);
        QCOMPARE(click.count(), 2);
        QCOMPARE(tabs->selectedIndex(), 2);
        // A user's pick.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QCOMPARE(tabs->selectedIndex(), 1);
        QCOMPARE(click.count(), 3);
        QVERIFY(list->isVisible());
        QCOMPARE(callByName(tabs, "TabCaption", {2}).toString(), QStringLiteral("Scheda"));
        // With two tabs, 3 is just past the end and 0 just before the start. Both raise error 380.
        QCOMPARE(testing::errorNumberOf([&] { tabs->selectTab(3); }), 380);
        QCOMPARE(testing::errorNumberOf([&] { tabs->selectTab(0); }), 380);
    }

    // What a change on a page leaves on screen is what drawing the whole
    // form shows: the strip's tabs and its base line stay where a page's
    // rows, a tab picked, a button or a caption along the base line are
    // drawn again.
    void tabStripDrawnAgainWhereItDraws()
    {
        QWidget form;
        form.resize(400, 300);
        auto* tabs = new TabStrip(&form);
        // The strip ends at y = 290. The button covers 276 to 300 and the label 280 to 300, so
        // both cross its lower edge, and redrawing either of them can damage what the strip drew
        // there.
        tabs->setGeometry(0, 0, 400, 290);
        tabs->AddTab(QStringLiteral("Elenco"));
        tabs->AddTab(QStringLiteral("Scheda"));
        auto* page = new QWidget(&form);
        page->setGeometry(4, 30, 392, 240);
        auto* list = new ListView(page);
        list->setGeometry(0, 0, 392, 200);
        auto* button = new QPushButton(QStringLiteral("Successivi"), &form);
        button->setGeometry(4, 276, 120, 24);
        auto* label = new QLabel(QStringLiteral("Totale"), &form);
        label->setGeometry(150, 280, 200, 20);
        tabs->attachPage(1, page);
        tabs->attachPage(2, new QWidget(&form));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The pixels on screen hold whatever partial repaints have left, while form.grab() draws
        // the whole form afresh. A difference means that some area was not repainted or was
        // painted over.
        const auto shownAsDrawn = [&] {
            // Pending paint events have to run first, or the picture would show the state before
            // the change.
            QCoreApplication::processEvents();
            // Both pictures are brought to one format so that they compare by pixel. A null
            // picture, when the screen cannot be read, fails the test.
            const QImage shown = form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            const QImage drawn = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
            return !shown.isNull() && shown == drawn;
        };
        QVERIFY(shownAsDrawn());
        list->showPage({QStringLiteral("Codice")}, {{QStringLiteral("A1")}, {QStringLiteral("A2")}});
        QVERIFY(shownAsDrawn());
        button->setText(QStringLiteral("Precedenti"));
        QVERIFY(shownAsDrawn());
        label->setText(QStringLiteral("Totale €"));
        QVERIFY(shownAsDrawn());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QVERIFY(shownAsDrawn());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        // The list is filled anew straight after its tab comes back, so both repaints are judged
        // together.
        list->showPage({QStringLiteral("Codice")}, {{QStringLiteral("B1")}});
        QVERIFY(shownAsDrawn());
    }

    // An invalid QDate in the second column marks a value the picker must refuse.
    void datePicker_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QDate>("date");
        QTest::newRow("date") << QVariant(QDate(2026, 12, 14)) << QDate(2026, 12, 14);
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2026, 1, 2), QTime(10, 0))) << QDate(2026, 1, 2);
        QTest::newRow("italian text") << QVariant(QStringLiteral("14/12/2026")) << QDate(2026, 12, 14);
        QTest::newRow("iso text") << QVariant(QStringLiteral("2026-03-05")) << QDate(2026, 3, 5);
        QTest::newRow("not a date") << QVariant(QStringLiteral("domani")) << QDate();
        QTest::newRow("empty") << QVariant() << QDate();
    }
    void datePicker()
    {
        QFETCH(QVariant, value);
        QFETCH(QDate, date);
        DTPicker p;
        // A date that no row uses, so an accepted value is always a change, and a refused one can
        // be seen to have left the old date alone.
        p.setDate(QDate(2000, 1, 1));
        // Made after the starting date is set, so that setting it is not counted as a change.
        QSignalSpy change(&p, &DTPicker::Change);
        const int err = testing::errorNumberOf([&] { plat::setProperty(&p, "Value", value); });
        if (date.isValid()) {
            QCOMPARE(err, 0);
            QCOMPARE(getProperty(&p, "Value").toDate(), date);
            QCOMPARE(p.text(), date.toString(QStringLiteral("dd/MM/yyyy")));
            QCOMPARE(change.count(), 1);
        } else {
            // A refusal has three parts: error 380, the old date kept, and no Change raised.
            QCOMPARE(err, 380);
            QCOMPARE(p.date(), QDate(2000, 1, 1));
            QCOMPARE(change.count(), 0);
        }
    }

    // A picker shown empty shows no value and reads as none until the
    // code sets one (the very value it held too) or the user types, steps
    // or pastes one; keys that give no value leave it empty.
    void emptyPicker_data()
    {
        QTest::addColumn<bool>("time"); // a time picker, else a date picker
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shown"); // empty: still empty
        // Taken from the clock so that the row holds on any day. The call is qualified because the
        // variable being declared already hides the function's name.
        const QString today = plat::today().toString(QStringLiteral("dd/MM/yyyy"));
        QTest::newRow("date typed") << false << "keys 15032026" << "15/03/2026";
        QTest::newRow("date stepped") << false << "up" << today;
        QTest::newRow("date pasted") << false << "paste 15/03/2026" << "15/03/2026";
        QTest::newRow("date pasted by the menu") << false << "menu 15/03/2026" << "15/03/2026";
        // "set" gives the box the same date it held before it was emptied. A setter that returns
        // early on an equal value would leave it empty.
        QTest::newRow("date set") << false << "set" << "02/03/2026";
        QTest::newRow("date, letters and deletes") << false << "keys ab" << "";
        QTest::newRow("time typed") << true << "keys 2130" << "21:30";
        // Midnight is a value like any other: the box shows 00:00 and must not count as empty.
        QTest::newRow("time set to midnight") << true << "set" << "00:00";
        QTest::newRow("time, deletes") << true << "delete" << "";
    }
    void emptyPicker()
    {
        QFETCH(bool, time);
        QFETCH(QString, action);
        QFETCH(QString, shown);
        testing::MsgBoxRecorder boxes(vbOK);
        DTPicker date;
        DTTimePicker clock;
        // Both pickers are handled through their common base. One branch needs the cast, because a
        // conditional expression does not find a shared base class of two pointer types by itself.
        plat::detail::TypedWhen* box = time ? static_cast<plat::detail::TypedWhen*>(&clock) : &date;
        // Both boxes get a value before they are emptied, so the test also shows that the old
        // value neither appears nor is read back.
        date.setDate(QDate(2026, 3, 2));
        clock.setTime(QTime(21, 0));
        time ? clock.setEmpty() : date.setEmpty();
        // Trimmed because an empty box may hold a blank in its text.
        QCOMPARE(box->text().trimmed(), QString());
        QVERIFY(!getProperty(box, "Value").isValid());
        if (action.startsWith(QLatin1String("keys ")))
            QTest::keyClicks(box, action.mid(5));
        else if (action == QLatin1String("up"))
            QTest::keyClick(box, Qt::Key_Up);
        else if (action == QLatin1String("delete")) {
            // Both keys are tried on the empty box. Neither may bring back the old time or raise a
            // message.
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClick(box, Qt::Key_Delete);
        } else if (action.startsWith(QLatin1String("paste "))) {
            QGuiApplication::clipboard()->setText(action.mid(6));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else if (action.startsWith(QLatin1String("menu "))) {
            // The context menu belongs to a window on screen, so this action shows the box first;
            // the others send their keys without that.
            box->show();
            QVERIFY(QTest::qWaitForWindowExposed(box));
            QGuiApplication::clipboard()->setText(action.mid(5));
            // The toolkit's own entry, untranslated here.
            testing::pickFromContextMenu(box, QStringLiteral("Paste"));
        } else if (time)
            clock.setTime(QTime(0, 0));
        else
            date.setDate(QDate(2026, 3, 2));
        QCOMPARE(box->text().trimmed(), shown);
        // Letters are refused as they are typed, once.
        QCOMPARE(boxes.count(), action == QLatin1String("keys ab") ? 1 : 0);
        // Text, isEmpty() and the Value property must tell the same story. A box that shows a date
        // but reads as none would lose the entry.
        QCOMPARE(time ? clock.isEmpty() : date.isEmpty(), shown.isEmpty());
        QCOMPARE(getProperty(box, "Value").isValid(), !shown.isEmpty());
    }

    // What a date or time box turns down is said in its own terms: a time
    // box's pasted date asks for a time of day, an empty date box's pasted
    // word shows the form of a date (never its blank as its length). The
    // box keeps what it showed.
    void pastesSaidInTheBoxTerms_data()
    {
        // "says" is a phrase the message must contain and "never" one it must not, so the wording
        // around them may change freely.
        QTest::addColumn<bool>("time");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("never");
        QTest::newRow("time box, a date") << true << false << "31/06/2026" << "un'ora" << "una data";
        QTest::newRow("empty time box, a word") << true << true << "abc" << "un'ora" << "una data";
        QTest::newRow("empty date box, a word") << false << true << "abc" << "come \"14/12/2026\"" << "1 caratteri";
        QTest::newRow("date box, a 13th month") << false << false << "01/13/2026" << "non esiste" << "caratteri";
    }
    void pastesSaidInTheBoxTerms()
    {
        QFETCH(bool, time);
        QFETCH(bool, empty);
        QFETCH(QString, clip);
        QFETCH(QString, says);
        QFETCH(QString, never);
        testing::MsgBoxRecorder boxes(vbOK);
        QWidget form;
        // The caption ends in a colon, and the message must quote it without one: "Ora inizio:"
        // appears as "Ora inizio".
        auto* caption = new QLabel(time ? QStringLiteral("Ora inizio:") : QStringLiteral("Data:"), &form);
        caption->setGeometry(10, 12, 70, 17);
        // The pickers are declared after the form and so are destroyed before it. In the other
        // order the form would delete children that live on the stack.
        DTPicker date(&form);
        DTTimePicker clock(&form);
        detail::TypedWhen* box = time ? static_cast<detail::TypedWhen*>(&clock) : &date;
        (time ? static_cast<QWidget*>(&date) : &clock)->hide();
        // The box stands just right of the caption and on the same line: the caption ends at x =
        // 80 and the box starts at 90. The message has to find its name from that label.
        box->setGeometry(90, 10, 120, 21);
        date.setDate(QDate(2026, 3, 2));
        clock.setTime(QTime(21, 0));
        if (empty)
            box->setEmpty();
        // Read after the box may have been emptied, so the final check covers the empty state too.
        const QString before = box->text();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        box->setFocus();
        QApplication::clipboard()->setText(clip);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(boxes.count(), 1);
        const QString said = boxes.last().prompt;
        QVERIFY2(said.contains(says) && !said.contains(never), qPrintable(said));
        QVERIFY2(said.contains(time ? QStringLiteral("\"Ora inizio\"") : QStringLiteral("\"Data\"")), qPrintable(said));
        QCOMPARE(box->text(), before);
    }

    // The calendar of an empty picker opens on this month.
    void emptyPickerCalendar()
    {
        DTPicker p;
        p.resize(120, 22);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        p.setEmpty();
        // Six pixels from the right edge, halfway down, which is where the button that opens the
        // calendar lies.
        QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(p.width() - 6, p.height() / 2));
        QVERIFY(p.calendarWidget()->isVisible());
        QCOMPARE(p.calendarWidget()->yearShown(), plat::today().year());
        QCOMPARE(p.calendarWidget()->monthShown(), plat::today().month());
        // Opening the calendar chooses nothing, so the picker must still be empty.
        QVERIFY(p.isEmpty());
    }

    void maskTranslation_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("qt");
        // "#" stands for a digit and becomes Qt's "0". The ";_" at the end makes the underscore
        // the sign for an empty place.
        QTest::newRow("date") << "##/##/####" << "00/00/0000;_";
        QTest::newRow("letters upper") << ">?" "?-999" << ">aa-000;_";
        // D and H have a meaning of their own in Qt's input masks, so they need a backslash to
        // stay plain letters.
        QTest::newRow("qt specials as literals") << "#D#H" << "0\\D0\\H;_";
        // The escaped "#" stays a character and the second one is a digit. "#" is special to Qt as
        // well, so the backslash is kept in the result.
        QTest::newRow("escaped") << "\\##" << "\\#0;_";
        // No mask gives an empty string without ";_", which in Qt means that input is free.
        QTest::newRow("none") << "" << "";
    }
    void maskTranslation()
    {
        QFETCH(QString, mask);
        QFETCH(QString, qt);
        QCOMPARE(MaskEdBox::qtMask(mask), qt);
    }

    void maskedTextAndClipText()
    {
        MaskEdBox m;
        plat::setProperty(&m, "Mask", QStringLiteral("##/##/####"));
        QCOMPARE(getProperty(&m, "Text").toString(), QStringLiteral("__/__/____"));
        QCOMPARE(m.clipText(), QString());
        // The mask's places are filled from the cursor on, so typing has to start at the first
        // one.
        m.setCursorPosition(0);
        // The separators are skipped while typing: four digits fill day and month. maskedText()
        // keeps slashes and blanks, clipText() just what was entered.
        QTest::keyClicks(&m, QStringLiteral("1412"));
        QCOMPARE(m.maskedText(), QStringLiteral("14/12/____"));
        QCOMPARE(m.clipText(), QStringLiteral("1412"));
        QTest::keyClicks(&m, QStringLiteral("ab"));
        QCOMPARE(m.clipText(), QStringLiteral("1412")); // letters refused
        m.setMaskedText(QStringLiteral("01/02/2026"));
        QCOMPARE(m.maskedText(), QStringLiteral("01/02/2026"));
        QCOMPARE(getProperty(&m, "ClipText").toString(), QStringLiteral("01022026"));
        // Without a mask there are no separators or blanks to leave out, so clipText() returns the
        // whole text.
        m.setMask(QString());
        m.setMaskedText(QStringLiteral("libero"));
        QCOMPARE(m.clipText(), QStringLiteral("libero"));
    }

    void displayFormat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << "2" << "2,0 cm";
        QTest::newRow("decimals rounded half away from zero") << "1,25" << "1,3 cm";
        QTest::newRow("decimals rounded up") << "1,35" << "1,4 cm";
        QTest::newRow("grouping") << "1234,5" << "1.234,5 cm";
        // The part of the format after the semicolon is for negative numbers. Its parentheses take
        // the place of the minus, so "-3" shows as "(3,0 cm)", while zero uses the first part.
        QTest::newRow("negative section") << "-3" << "(3,0 cm)";
        QTest::newRow("zero") << "0" << "0,0 cm";
        QTest::newRow("not a number shows as typed") << "abc" << "abc";
        QTest::newRow("empty") << "" << "";
    }
    void displayFormat()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        MaskEdBox m;
        plat::setProperty(&m, "Format", QStringLiteral("#,#0.0 cm;(#,#0.0 cm)"));
        m.setMaskedText(text);
        // The text stays plain; the format is only what the box shows.
        QCOMPARE(getProperty(&m, "Text").toString(), text);
        QCOMPARE(getProperty(&m, "FormattedText").toString(), shown);
        // An empty format switches the formatting off, and the text is shown as it was entered.
        m.setFormat({});
        QCOMPARE(m.formattedText(), text);
    }

    void progressBar()
    {
        ProgressBar p;
        // Max is raised first, so that 250 is within the range when Value is set.
        plat::setProperty(&p, "Max", 500);
        plat::setProperty(&p, "Value", 250);
        QCOMPARE(p.value(), 250);
        QCOMPARE(getProperty(&p, "Min").toInt(), 0);
    }
};

// The application this creates is needed before a widget, the screen or the clipboard can be used.
QTEST_MAIN(TstCommonControls)
#include "tst_commoncontrols.moc"
