// The in-place editors: the text pad (Enter commits, focus loss drops,
// Escape does nothing), the Sì/No list, the font dialog; each commit
// stores, rebuilds the rows and raises Change once.
#include "GridFixture.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/work/Guard.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace gridtest;

namespace {
const QString Campo = QStringLiteral("Campo");

// Reads from the grid's storage, not from the rows shown, so a test can tell a stored value from a
// displayed one. The record starts with an empty value and a missing item leaves it so: an empty
// result means either an empty text or no such item.
QString storedText(Quadrel* q, const QString& name)
{
    StringItem r = text(Campo, name);
    q->GetStringItemValue(r);
    return r.Value;
}

// The record starts as false, so a true result can only come from the store, while false may also
// mean that the item is missing.
bool storedBool(Quadrel* q, const QString& name)
{
    BooleanItem r = yesNo(Campo, name);
    q->GetBooleanItemValue(r);
    return r.Value;
}

// A missing item gives back the default FontType, since the reader then leaves the record as it
// was.
FontType storedFont(Quadrel* q, const QString& name)
{
    FontItem r = font(Campo, name);
    q->GetFontItemValue(r);
    return r.Font;
}
} // namespace

// Qt Test calls the slots in the order declared here and runs a slot once for each row that its
// _data partner adds. Every test builds its own Grid, so none depends on what an earlier one left
// behind.
class PropgridEditors : public QObject {
    Q_OBJECT
private slots:
    void enterCommitsTheText_data();
    void enterCommitsTheText();
    void uncommittedTypingIsDropped_data();
    void uncommittedTypingIsDropped();
    void escapeChangesNothing();
    void contextMenuKeepsThePad();
    void openingTheListCommitsNothing_data();
    void openingTheListCommitsNothing();
    void listSelectionCommits_data();
    void listSelectionCommits();
    void listLosingTheFocusCommitsNothing();
    void fontDialogCommits_data();
    void fontDialogCommits();
    void fontDialogCancelChangesNothing();
    void closedUnderTheFontDialog();
    void changeHandlerMayCallTheControl();
    void failedRebuildEndsTheCommitQuietly();
};

// The typed column has two special values: an empty string leaves the pad as it is, and a
// backspace character asks for the text to be deleted. Other values replace the whole text.
void PropgridEditors::enterCommitsTheText_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("first row, Return") << 0 << "Codice" << int(Qt::Key_Return) << 0;
    QTest::newRow("last row, keypad Enter") << 3 << "4,5" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Shift+Return") << 3 << "1" << int(Qt::Key_Return) << int(Qt::ShiftModifier);
    // Enter commits even when the text is the same, so this row expects one Change just like the
    // others.
    QTest::newRow("unchanged text") << 0 << "" << int(Qt::Key_Return) << 0;
    QTest::newRow("emptied") << 0 << "\b" << int(Qt::Key_Return) << 0;
}

// Opens the pad on a row, types, commits with the given key, then compares the store, the row, the
// event and the new selection. Starting from row 3 shows that the selection really goes back to
// row 0 after a commit.
void PropgridEditors::enterCommitsTheText()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Grid g;
    g.showSample();
    g.events.clear();
    // Name and value are copied now, because the commit rebuilds the rows and moves the selection.
    const QString name = g.q->row(row).name;
    QString expected = g.q->row(row).value;
    g.press(g.valueCell(row));
    QVERIFY(g.pad()->isVisible());
    QVERIFY(g.pad()->hasFocus());
    if (typed == QLatin1String("\b")) {
        // Backspace removes the selection in one key press; without selectAll it would take away a
        // single character at most.
        g.pad()->selectAll();
        QTest::keyClick(g.pad(), Qt::Key_Backspace);
        expected.clear();
    } else if (!typed.isEmpty()) {
        // With the whole text selected the keys replace it: "Numero" becomes "Codice" and not a
        // mix of the two.
        g.pad()->selectAll();
        QTest::keyClicks(g.pad(), typed);
        expected = typed;
    }
    QTest::keyClick(g.pad(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    Grid::settle();

    QCOMPARE(storedText(g.q, name), expected);
    // Store and row are compared separately, since a write to the store alone does not change the
    // rows.
    QCOMPARE(g.q->row(row).value, expected);
    QCOMPARE(g.changes().size(), 1);
    const Event e = g.changes().first();
    QCOMPARE(e.group, Campo);
    QCOMPARE(e.item, name);
    QCOMPARE(e.itemType, int(StringValue));
    // Raised after the rebuild: the rows already show the new value.
    QCOMPARE(e.rowsAtEvent, g.shownNames());
    // The first row is selected again, the pad up on it with the focus.
    QCOMPARE(g.q->selectedRow(), 0);
    QVERIFY(g.pad()->isVisible());
    QVERIFY(g.pad()->hasFocus());
    // valueRect counts from the contents corner and the pad's geometry from its parent, so the
    // rectangle is shifted before the two are compared.
    QCOMPARE(g.pad()->geometry(), g.q->row(0).valueRect.translated(g.rowArea()->contentsRect().topLeft()));
    QCOMPARE(g.pad()->text(), g.q->row(0).value);
}

// The column names the way the pad is left without Enter; the test turns it into the matching
// action.
void PropgridEditors::uncommittedTypingIsDropped_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("click another row") << "row";
    QTest::newRow("click the same row again") << "same";
    QTest::newRow("focus to another control") << "focus";
    QTest::newRow("group changed by the host") << "group";
}

// Types "99" over the stored "3,25" in row 3, leaves the pad in one of four ways, and expects the
// old value in the store and in the row.
void PropgridEditors::uncommittedTypingIsDropped()
{
    QFETCH(QString, then);
    Grid g;
    g.showSample();
    g.press(g.valueCell(3));
    g.pad()->selectAll();
    QTest::keyClicks(g.pad(), QStringLiteral("99"));
    // Cleared after the typing, so the log covers just the step that leaves the pad.
    g.events.clear();
    if (then == QLatin1String("row")) {
        g.press(g.nameCell(0));
    } else if (then == QLatin1String("same")) {
        // Pressing the name cell of the row being edited loads the pad again from the stored
        // value, so "99" gives way to "3,25".
        g.press(g.nameCell(3));
        QCOMPARE(g.pad()->text(), QStringLiteral("3,25"));
    } else if (then == QLatin1String("focus")) {
        // The grid stays as it is here and the pad merely hides; a real click on the second box is
        // what moves the focus.
        QTest::mouseClick(g.other, Qt::LeftButton);
        Grid::settle();
        QVERIFY(g.other->hasFocus());
        QVERIFY(!g.pad()->isVisible());
    } else {
        // Group 0 is already the selected one; selecting it again still throws the typing away.
        // The group event this logs does not disturb the check below, which counts Change events.
        g.q->SelectGroup(0);
    }
    QCOMPARE(storedText(g.q, QStringLiteral("X (cm)")), QStringLiteral("3,25"));
    QCOMPARE(g.q->row(3).value, QStringLiteral("3,25"));
    QVERIFY(g.changes().isEmpty());
}

// No row has to be pressed: selecting the group already puts the pad on row 0, where "Etichetta"
// holds "Numero".
void PropgridEditors::escapeChangesNothing()
{
    Grid g;
    g.showSample();
    g.events.clear();
    g.pad()->selectAll();
    QTest::keyClicks(g.pad(), QStringLiteral("Nuovo"));
    QTest::keyClick(g.pad(), Qt::Key_Escape);
    QVERIFY(g.pad()->isVisible());
    QCOMPARE(g.pad()->text(), QStringLiteral("Nuovo"));
    QCOMPARE(storedText(g.q, QStringLiteral("Etichetta")), QStringLiteral("Numero"));
    QVERIFY(g.changes().isEmpty());
    // Enter afterwards still commits what is in the pad.
    QTest::keyClick(g.pad(), Qt::Key_Return);
    QCOMPARE(storedText(g.q, QStringLiteral("Etichetta")), QStringLiteral("Nuovo"));
    QCOMPARE(g.changes().size(), 1);
}

// The pad's own menu (cut, copy, paste) takes the focus for a while: the
// pad and its typing stay, and Enter afterwards commits.
void PropgridEditors::contextMenuKeepsThePad()
{
    Grid g;
    g.showSample();
    g.pad()->selectAll();
    QTest::keyClicks(g.pad(), QStringLiteral("Copia"));
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack.
    // Position and global position must describe the same point of the pad.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), g.pad()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(g.pad(), &menuEvent);
    Grid::settle();
    // The menu is still open when sendEvent has returned, so it can be found here as the active
    // popup and closed by the test.
    QWidget* menu = QApplication::activePopupWidget();
    QVERIFY(menu);
    menu->close();
    Grid::settle();
    QVERIFY(g.pad()->isVisible());
    QCOMPARE(g.pad()->text(), QStringLiteral("Copia"));
    // Focus is set by hand so that the commit does not depend on where closing the menu left it.
    g.pad()->setFocus();
    QTest::keyClick(g.pad(), Qt::Key_Return);
    QCOMPARE(storedText(g.q, QStringLiteral("Etichetta")), QStringLiteral("Copia"));
}

// The list has "Sì" as entry 0 and "No" as entry 1, so a stored true must preselect 0 and a stored
// false 1.
void PropgridEditors::openingTheListCommitsNothing_data()
{
    QTest::addColumn<bool>("value");
    QTest::addColumn<int>("preselected");
    QTest::newRow("on Sì") << true << 0;
    QTest::newRow("on No") << false << 1;
}

// Opens the list for each stored value and checks its entries, preselection and place; neither
// opening it nor preselecting an entry may count as a choice.
void PropgridEditors::openingTheListCommitsNothing()
{
    QFETCH(bool, value);
    QFETCH(int, preselected);
    Grid g;
    fillSample(g.q);
    // The value is written before SelectGroup, because writers leave existing rows alone and the
    // row would go on showing the sample's value.
    g.q->EditBooleanItemValue(yesNo(Campo, QStringLiteral("Bordo"), value));
    g.q->SelectGroup(0);
    g.events.clear();
    // The list button belongs to the selected row, so row 1 is pressed before the button is
    // clicked.
    g.press(g.nameCell(1));
    QTest::mouseClick(g.child("BtnCombo"), Qt::LeftButton);
    Grid::settle();
    auto* list = qobject_cast<QListWidget*>(g.child("List1"));
    QVERIFY(list->isVisible());
    QVERIFY(list->hasFocus());
    QCOMPARE(list->currentRow(), preselected);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Sì"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("No"));
    // Under the button, as wide as the value cell, 28 high.
    const QRect cell = g.q->row(1).valueRect.translated(g.rowArea()->contentsRect().topLeft());
    // For a cell with its top at 20 and 100 wide, the list starts at 37, is 100 wide and ends at
    // 64.
    QCOMPARE(list->geometry(), QRect(cell.left(), cell.top() + 17, cell.width(), 28));
    // Both entries must fit into the 28 pixels completely, so that neither needs scrolling.
    for (int i = 0; i < 2; ++i)
        QVERIFY(list->viewport()->rect().contains(list->visualItemRect(list->item(i))));
    QVERIFY(g.changes().isEmpty());
    QCOMPARE(storedBool(g.q, QStringLiteral("Bordo")), value);
}

// The arrow rows start from the preselected entry: true opens on "Sì", so Down reaches "No"; false
// opens on "No", so Up reaches "Sì". Clicking the entry already selected must commit too, although
// the value stays the same.
void PropgridEditors::listSelectionCommits_data()
{
    QTest::addColumn<bool>("before");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("after");
    QTest::newRow("click No") << true << "click No" << false;
    QTest::newRow("click Sì") << false << "click Sì" << true;
    QTest::newRow("click the entry already selected") << true << "click Sì" << true;
    QTest::newRow("arrow down") << true << "down" << false;
    QTest::newRow("arrow up") << false << "up" << true;
}

// Opens the list on the value before, picks an entry by mouse or key, and expects one commit with
// the value after.
void PropgridEditors::listSelectionCommits()
{
    QFETCH(bool, before);
    QFETCH(QString, how);
    QFETCH(bool, after);
    Grid g;
    fillSample(g.q);
    g.q->EditBooleanItemValue(yesNo(Campo, QStringLiteral("Bordo"), before));
    g.q->SelectGroup(0);
    g.press(g.nameCell(1));
    QTest::mouseClick(g.child("BtnCombo"), Qt::LeftButton);
    // Cleared once the list is open, so the single Change counted below belongs to the choice
    // itself.
    g.events.clear();
    auto* list = qobject_cast<QListWidget*>(g.child("List1"));
    if (how.startsWith(QLatin1String("click"))) {
        const int r = how.endsWith(QStringLiteral("Sì")) ? 0 : 1;
        // An item view takes mouse events on its viewport, and visualItemRect is in viewport
        // coordinates, so the click goes there and not to the list widget.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(r)).center());
    } else {
        QTest::keyClick(list, how == QLatin1String("down") ? Qt::Key_Down : Qt::Key_Up);
    }
    Grid::settle();
    QCOMPARE(storedBool(g.q, QStringLiteral("Bordo")), after);
    QCOMPARE(g.q->row(1).value, after ? QStringLiteral("Sì") : QStringLiteral("No"));
    QCOMPARE(g.changes().size(), 1);
    QCOMPARE(g.changes().first().group, Campo);
    QCOMPARE(g.changes().first().item, QStringLiteral("Bordo"));
    QCOMPARE(g.changes().first().itemType, int(BooleanValue));
    // The rebuild closes the list and selects the first row.
    QVERIFY(!list->isVisible());
    QCOMPARE(g.q->selectedRow(), 0);
    QVERIFY(g.pad()->isVisible());
}

// The sample stores true for "Bordo". As storedBool gives false for a missing item, reading true
// afterwards proves that the value is still there.
void PropgridEditors::listLosingTheFocusCommitsNothing()
{
    Grid g;
    g.showSample(1);
    QTest::mouseClick(g.child("BtnCombo"), Qt::LeftButton);
    g.events.clear();
    auto* list = qobject_cast<QListWidget*>(g.child("List1"));
    QVERIFY(list->isVisible());
    // The click on the other box takes the focus from the list, which hides without choosing
    // anything.
    QTest::mouseClick(g.other, Qt::LeftButton);
    Grid::settle();
    QVERIFY(!list->isVisible());
    QVERIFY(storedBool(g.q, QStringLiteral("Bordo")));
    QVERIFY(g.changes().isEmpty());
    // The button stays: the list opens again.
    QTest::mouseClick(g.child("BtnCombo"), Qt::LeftButton);
    QVERIFY(list->isVisible());
    QVERIFY(g.changes().isEmpty());
}

// stored is what the grid holds before, family, pointSize and color are what the user picks, and
// expected is what the grid must hold after OK.
void PropgridEditors::fontDialogCommits_data()
{
    QTest::addColumn<FontType>("stored");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("pointSize");
    QTest::addColumn<QColor>("color");  // invalid: the user leaves the colour
    QTest::addColumn<FontType>("expected");
    const FontType arial = fontType(QStringLiteral("Arial"), 10, 0x0000FF, true);
    QTest::newRow("another face and size") << arial << "Courier New" << 12.0 << QColor()
                                           << fontType(QStringLiteral("Courier New"), 12, 0x0000FF, true);
    // A half goes to the even neighbour: 10.5 becomes 10, while 11.5 in the next row becomes 12.
    QTest::newRow("size rounds half to even") << arial << "Arial" << 10.5 << QColor()
                                              << fontType(QStringLiteral("Arial"), 10, 0x0000FF, true);
    QTest::newRow("size rounds up") << arial << "Arial" << 11.5 << QColor()
                                    << fontType(QStringLiteral("Arial"), 12, 0x0000FF, true);
    // Red goes into bits 0 to 7, green into 8 to 15 and blue into 16 to 23, so 0x12, 0x34, 0x56
    // are stored as 0x563412.
    QTest::newRow("colour, red in the low byte") << arial << "Arial" << 10.0 << QColor(0x12, 0x34, 0x56)
                                                 << fontType(QStringLiteral("Arial"), 10, 0x563412, true);
    // The top bit makes this colour negative. It has no exact QColor, so it survives only if an
    // untouched colour is left as stored and not converted there and back.
    QTest::newRow("untouched keeps a system colour") << fontType(QStringLiteral("Arial"), 9, qint32(0x80000008))
                                                     << "Arial" << 9.0 << QColor()
                                                     << fontType(QStringLiteral("Arial"), 9, qint32(0x80000008));
}

// The dialog comes preset from the stored font; OK stores the choice,
// rebuilds and raises Change with FontValue, even when nothing changed.
void PropgridEditors::fontDialogCommits()
{
    QFETCH(FontType, stored);
    QFETCH(QString, family);
    QFETCH(double, pointSize);
    QFETCH(QColor, color);
    QFETCH(FontType, expected);
    Grid g;
    fillSample(g.q);
    // Replaces the sample's font before the group is selected, so row 2 is built from the stored
    // value under test.
    g.q->EditFontItemValue(font(Campo, QStringLiteral("Font"), stored));
    g.q->SelectGroup(0);
    g.press(g.nameCell(2));
    QVERIFY(g.child("BtnFont")->isVisible());
    g.events.clear();

    // The recorder is in place before the click on the button, so that the dialog is answered by
    // the test and no user is needed.
    plat::testing::DialogRecorder rec;
    QFont chosen(family);
    // The size is set as a floating-point number so that 10.5 reaches the grid's rounding;
    // setPointSize takes whole numbers.
    chosen.setPointSizeF(pointSize);
    // The style flags come from expected, so the rows vary face, size and colour while the flags
    // pass through.
    chosen.setBold(expected.Bold);
    chosen.setItalic(expected.Italic);
    chosen.setUnderline(expected.Underline);
    chosen.setStrikeOut(expected.StrikeThru);
    rec.answerFont(chosen, color);
    QTest::mouseClick(g.child("BtnFont"), Qt::LeftButton);
    Grid::settle();

    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().title, QStringLiteral("Carattere - Campo: Font"));
    const plat::FontChoice preset = rec.last().font;
    QCOMPARE(preset.font.family(), stored.Name);
    QCOMPARE(preset.font.pointSize(), int(stored.Size));
    QCOMPARE(preset.font.bold(), stored.Bold);
    QCOMPARE(preset.font.italic(), stored.Italic);
    QCOMPARE(preset.font.underline(), stored.Underline);
    QCOMPARE(preset.font.strikeOut(), stored.StrikeThru);
    // The masks keep three bytes: 0x0000FF gives red 255, and 0x80000008 gives (8, 0, 0) because
    // its top byte is dropped.
    QCOMPARE(preset.color, QColor(stored.Color & 0xFF, (stored.Color >> 8) & 0xFF, (stored.Color >> 16) & 0xFF));

    QCOMPARE(storedFont(g.q, QStringLiteral("Font")), expected);
    QCOMPARE(g.q->row(2).value, expected.Name);  // the row shows the face name only
    QCOMPARE(g.changes().size(), 1);
    QCOMPARE(g.changes().first().item, QStringLiteral("Font"));
    QCOMPARE(g.changes().first().itemType, int(FontValue));
    QCOMPARE(g.q->selectedRow(), 0);
}

// Starts on row 2 and cancels. The selection would jump to row 0 if the rows were rebuilt, so its
// staying put shows that no commit ran.
void PropgridEditors::fontDialogCancelChangesNothing()
{
    Grid g;
    g.showSample(2);
    const FontType before = storedFont(g.q, QStringLiteral("Font"));
    g.events.clear();
    plat::testing::DialogRecorder rec;
    rec.cancelNext();
    QTest::mouseClick(g.child("BtnFont"), Qt::LeftButton);
    // Without this count the test would also pass if the dialog had never been asked for.
    QCOMPARE(rec.count(), 1);
    QCOMPARE(storedFont(g.q, QStringLiteral("Font")), before);
    QVERIFY(g.changes().isEmpty());
    // Nothing rebuilt: the font row stays selected.
    QCOMPARE(g.q->selectedRow(), 2);
}

// The grid's window closed while the font dialog is up, the button
// clicked from code: the grid stays whole until its command has returned,
// and goes with its window right after.
void PropgridEditors::closedUnderTheFontDialog()
{
    Grid g;
    g.showSample(2);
    // The window will delete itself on closing, so the fixture has to give up its ownership;
    // otherwise its destructor would delete the window a second time. The QPointer turns null once
    // the window is gone.
    const QPointer<QWidget> window = g.window.release();
    window->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<Quadrel> grid = g.q;
    int asked = 0;
    bool whole = false;
    // The handler stands in for the dialog: it closes the window while the button's command is
    // still running, then answers with the preset font as if the user had pressed OK.
    const plat::FontDialogHandler previous =
        plat::setFontDialogHandler([&](const plat::FontChoice& initial, const QString&) {
            ++asked;
            whole = plat::testing::closeUnderModal(window);
            return std::optional<plat::FontChoice>(initial);
        });
    qobject_cast<QPushButton*>(g.child("BtnFont"))->click();
    // The handler holds references to local variables, so the previous one is put back before they
    // go out of scope.
    plat::setFontDialogHandler(previous);
    QCOMPARE(asked, 1);
    QVERIFY(whole);
    // Runs the pending events in which window and grid are deleted. g.q points to a deleted object
    // from here on, so the checks use the QPointers.
    Grid::settle();
    QVERIFY(window.isNull());
    QVERIFY(grid.isNull());
}

// The host's handler runs inside the commit and may call the control, as
// the designer does (it reads the value back and may select a group).
void PropgridEditors::changeHandlerMayCallTheControl()
{
    Grid g;
    g.showSample();
    QString readBack;
    // This is a second connection beside the fixture's own log. It reads the value just stored,
    // then selects another group, which replaces the rows while the commit is still on the call
    // stack.
    QObject::connect(g.q, &QuadrelEvents::Change, g.q, [&](const QString& grp, const QString& item, ItemType) {
        StringItem r = text(grp, item);
        g.q->GetStringItemValue(r);
        readBack = r.Value;
        g.q->SelectGroup(QStringLiteral("Totale"));
    });
    g.pad()->selectAll();
    QTest::keyClicks(g.pad(), QStringLiteral("Descrizione"));
    QTest::keyClick(g.pad(), Qt::Key_Return);
    QCOMPARE(readBack, QStringLiteral("Descrizione"));
    // The handler's selection must last after the commit returns: the row is the "Etichetta" of
    // the second group, and "Totale" is its value.
    QCOMPARE(g.shownNames(), QStringList{QStringLiteral("Etichetta")});
    QCOMPARE(g.shownValues(), QStringList{QStringLiteral("Totale")});
}

// A commit whose rebuild fails (the text writer also hit a yes/no item of
// the same name, which then no longer reads as yes/no) ends there: no
// Change, and the program goes on.
void PropgridEditors::failedRebuildEndsTheCommitQuietly()
{
    // Two items share group and name, first a yes/no, then a text. Committing "b" writes it to
    // both, and "b" cannot be read as a yes/no when the rows are rebuilt.
    Grid g;
    g.q->AddGroup(Campo);
    g.q->AddBooleanItem(yesNo(Campo, QStringLiteral("Doppio"), true));
    g.q->AddStringItem(text(Campo, QStringLiteral("Doppio"), QStringLiteral("a")));
    g.q->SelectGroup(0);  // both rows take the later item's kind: the pad
    g.events.clear();
    QVERIFY(g.pad()->isVisible());
    g.pad()->selectAll();
    QTest::keyClicks(g.pad(), QStringLiteral("b"));
    // The expected message is announced before the key press that causes it; Qt Test fails the
    // test if it does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("text commit stopped")));
    QTest::keyClick(g.pad(), Qt::Key_Return);
    QVERIFY(g.changes().isEmpty());
    // The new text is in the store although the rebuild failed, so storing comes first and is not
    // undone.
    QCOMPARE(storedText(g.q, QStringLiteral("Doppio")), QStringLiteral("b"));
    // The host can mend the value and carry on.
    g.q->EditBooleanItemValue(yesNo(Campo, QStringLiteral("Doppio"), false));
    // The writer has changed both items but no rows, so Refresh is what brings the two rows back.
    g.q->Refresh();
    QCOMPARE(g.q->rowCount(), 2);
    QCOMPARE(g.q->row(0).value, QStringLiteral("No"));
}

BRONTESA_GUARDED_TEST_MAIN(PropgridEditors)
#include "tst_propgrid_editors.moc"
