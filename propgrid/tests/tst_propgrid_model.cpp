// The grid's storage through its methods: adding, reading and writing by
// group and name, duplicates, missing names, groups and their selection,
// late-bound calls, and the colour routine.
#include "GridFixture.h"

#include "platform/objects/Factory.h"
#include "platform/objects/LateBinding.h"
#include "platform/testing/Errors.h"

#include <QComboBox>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QTest>

using namespace gridtest;
using plat::testing::errorNumberOf;

// Qt Test runs the slots in this order, and a slot with a _data partner once per row of its table.
// Each test makes a fresh control, so their order does not matter.
class PropgridModel : public QObject {
    Q_OBJECT
private slots:
    void eachKindReadsBackByName_data();
    void eachKindReadsBackByName();
    void fontRoundTripKeepsAllSevenFields_data();
    void fontRoundTripKeepsAllSevenFields();
    void missingItemLeavesRecordUntouched_data();
    void missingItemLeavesRecordUntouched();
    void duplicatesReadLastWriteAll();
    void itemOfGroupAddedLaterIsShownOnceSelected();
    void methodsRaiseNoEventAndDoNotRebuildRows();
    void readerOfTheWrongKindFails_data();
    void readerOfTheWrongKindFails();
    void refreshStopsAtUnreadableYesNo();
    void groupIndex_data();
    void groupIndex();
    void selectGroup_data();
    void selectGroup();
    void selectGroupErrors_data();
    void selectGroupErrors();
    void clearForgetsEverything();
    void lateBoundCallsReachEveryMember();
    void lightenColor_data();
    void lightenColor();
};

// shown is the text expected in the value cell; the test also derives the stored value from it,
// such as true from "Sì".
void PropgridModel::eachKindReadsBackByName_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("text") << int(StringValue) << "Numero";
    QTest::newRow("empty text") << int(StringValue) << "";
    QTest::newRow("yes") << int(BooleanValue) << "Sì";
    QTest::newRow("no") << int(BooleanValue) << "No";
    QTest::newRow("font") << int(FontValue) << "Courier New";
}

// Each kind is stored, typed, read back and shown as the rows show it.
void PropgridModel::eachKindReadsBackByName()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    Grid g;
    const QString G = QStringLiteral("Campo");
    const QString N = QStringLiteral("Valore");
    g.q->AddGroup(G);
    switch (kind) {
    case StringValue: {
        g.q->AddStringItem(text(G, N, shown));
        // The record starts with a different text, so the comparison passes only if the reader has
        // filled it in.
        StringItem r = text(G, N, QStringLiteral("prima"));
        g.q->GetStringItemValue(r);
        QCOMPARE(r.Value, shown);
        g.q->EditStringItemValue(text(G, N, QStringLiteral("dopo")));
        g.q->GetStringItemValue(r);
        QCOMPARE(r.Value, QStringLiteral("dopo"));
        // The first text is written back because the end of the test compares the row with shown.
        g.q->EditStringItemValue(text(G, N, shown));
        break;
    }
    case BooleanValue: {
        const bool v = shown == QStringLiteral("Sì");
        g.q->AddBooleanItem(yesNo(G, N, v));
        // Starts as the opposite of the stored value, so a reader that did nothing would be caught
        // for both true and false.
        BooleanItem r = yesNo(G, N, !v);
        g.q->GetBooleanItemValue(r);
        QCOMPARE(r.Value, v);
        g.q->EditBooleanItemValue(yesNo(G, N, !v));
        g.q->GetBooleanItemValue(r);
        QCOMPARE(r.Value, !v);
        g.q->EditBooleanItemValue(yesNo(G, N, v));
        break;
    }
    case FontValue: {
        // The flags are given by position: bold false, then underline true.
        g.q->AddFontItem(font(G, N, fontType(shown, 12, 0x00FF8000, false, true)));
        FontItem r = font(G, N);
        g.q->GetFontItemValue(r);
        QCOMPARE(r.Font.Name, shown);
        QCOMPARE(int(r.Font.Size), 12);
        break;
    }
    }
    QCOMPARE(int(g.q->GetItemType(G, N)), kind);
    // The rows are built here, after all the writes, so they show the final value.
    g.q->SelectGroup(0);
    QCOMPARE(g.shownNames(), QStringList{N});
    QCOMPARE(g.shownValues(), QStringList{shown});
}

// Flags are set one at a time because a mix-up of two slots would not show with both on or both
// off. Size 255 is the largest a quint8 holds, and 0x80000008 covers a colour with the sign bit
// set.
void PropgridModel::fontRoundTripKeepsAllSevenFields_data()
{
    QTest::addColumn<FontType>("f");
    QTest::newRow("plain") << fontType(QStringLiteral("Arial"), 10, 0);
    QTest::newRow("bold only") << fontType(QStringLiteral("Arial"), 8, 255, true);
    QTest::newRow("underline only") << fontType(QStringLiteral("Times New Roman"), 14, 0x00FF00, false, true);
    QTest::newRow("italic only") << fontType(QStringLiteral("Verdana"), 9, 0xFF0000, false, false, true);
    QTest::newRow("strike only") << fontType(QStringLiteral("Tahoma"), 11, 0x123456, false, false, false, true);
    QTest::newRow("all flags, largest size") << fontType(QStringLiteral("Courier"), 255, 0x00FFFFFF, true, true, true, true);
    QTest::newRow("size 0, empty name") << fontType(QString(), 0, 0);
    QTest::newRow("system colour (negative)") << fontType(QStringLiteral("Arial"), 10, qint32(0x80000008));
}

// Italic and underline sit in swapped slots of the storage: a round trip
// through the adder and through the writer must still give them back.
void PropgridModel::fontRoundTripKeepsAllSevenFields()
{
    QFETCH(FontType, f);
    Grid g;
    const QString G = QStringLiteral("Campo");
    // No group is added in this test: items can be stored and read under a group name that the
    // control does not list.
    g.q->AddFontItem(font(G, QStringLiteral("Font"), f));
    FontItem r = font(G, QStringLiteral("Font"));
    g.q->GetFontItemValue(r);
    QCOMPARE(r.Font, f);

    // Added with a default font, so the values compared below can come only from the writer and
    // not from the adder.
    g.q->AddFontItem(font(G, QStringLiteral("Altro")));
    g.q->EditFontItemValue(font(G, QStringLiteral("Altro"), f));
    FontItem r2 = font(G, QStringLiteral("Altro"));
    g.q->GetFontItemValue(r2);
    QCOMPARE(r2.Font, f);
}

// Names must match exactly: another letter case or a trailing blank makes a different name. In
// each row at least one of the two names differs from the stored item's.
void PropgridModel::missingItemLeavesRecordUntouched_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown name") << "Campo" << "Nessuno";
    QTest::newRow("unknown group") << "Altro" << "Valore";
    QTest::newRow("name in another case") << "Campo" << "valore";
    QTest::newRow("group in another case") << "campo" << "Valore";
    QTest::newRow("trailing blank") << "Campo" << "Valore ";
    QTest::newRow("empty names") << "" << "";
}

void PropgridModel::missingItemLeavesRecordUntouched()
{
    QFETCH(QString, group);
    QFETCH(QString, name);
    Grid g;
    const QString G = QStringLiteral("Campo"), N = QStringLiteral("Valore");
    g.q->AddGroup(G);
    g.q->AddStringItem(text(G, N, QStringLiteral("testo")));
    g.q->AddBooleanItem(yesNo(G, QStringLiteral("Bordo"), true));
    g.q->AddFontItem(font(G, QStringLiteral("Font"), fontType(QStringLiteral("Arial"), 9, 1)));

    // The records hold values of the caller's own that differ from the stored ones, save for the
    // yes/no; if a reader touched the record for a missing item, the text or font comparison would
    // show it.
    StringItem s = text(group, name, QStringLiteral("mio"));
    g.q->GetStringItemValue(s);
    QCOMPARE(s.Value, QStringLiteral("mio"));
    QCOMPARE(s.Name, name);
    BooleanItem b = yesNo(group, name, true);
    g.q->GetBooleanItemValue(b);
    QCOMPARE(b.Value, true);
    const FontType mine = fontType(QStringLiteral("Mio"), 33, 7, true, true, true, true);
    FontItem f = font(group, name, mine);
    g.q->GetFontItemValue(f);
    QCOMPARE(f.Font, mine);
    // A missing item is reported as StringValue, so this answer alone does not tell a caller that
    // the item exists.
    QCOMPARE(g.q->GetItemType(group, name), StringValue);

    // Writers change nothing.
    g.q->EditStringItemValue(text(group, name, QStringLiteral("cambiato")));
    // Writes false while the one stored yes/no is true, so a write to the wrong item would be seen
    // below.
    g.q->EditBooleanItemValue(yesNo(group, name, false));
    g.q->EditFontItemValue(font(group, name, mine));
    // The stored items are read into fresh records, whose defaults differ from the values
    // expected.
    StringItem stored = text(G, N);
    g.q->GetStringItemValue(stored);
    QCOMPARE(stored.Value, QStringLiteral("testo"));
    BooleanItem storedBool = yesNo(G, QStringLiteral("Bordo"));
    g.q->GetBooleanItemValue(storedBool);
    QCOMPARE(storedBool.Value, true);
    FontItem storedFont = font(G, QStringLiteral("Font"));
    g.q->GetFontItemValue(storedFont);
    QCOMPARE(storedFont.Font, fontType(QStringLiteral("Arial"), 9, 1));
}

// Readers and writers treat equal names differently: a read gives the last item added, a write
// changes all that match. The item of the same name in "Altro" lies between the two, which shows
// that the group is part of the match.
void PropgridModel::duplicatesReadLastWriteAll()
{
    Grid g;
    const QString G = QStringLiteral("Campo"), N = QStringLiteral("Valore");
    g.q->AddGroup(G);
    g.q->AddStringItem(text(G, N, QStringLiteral("primo")));
    g.q->AddStringItem(text(QStringLiteral("Altro"), N, QStringLiteral("altro gruppo")));
    g.q->AddStringItem(text(G, N, QStringLiteral("secondo")));
    g.q->SelectGroup(G);
    QCOMPARE(g.shownNames(), (QStringList{N, N}));
    QCOMPARE(g.shownValues(), (QStringList{QStringLiteral("primo"), QStringLiteral("secondo")}));

    StringItem r = text(G, N);
    // Both "primo" and "secondo" match; the reader ends up with the later one.
    g.q->GetStringItemValue(r);
    QCOMPARE(r.Value, QStringLiteral("secondo"));

    g.q->EditStringItemValue(text(G, N, QStringLiteral("entrambi")));
    // The writer leaves the rows as they were, so they must be rebuilt before both can show the
    // new text.
    g.q->Refresh();
    QCOMPARE(g.shownValues(), (QStringList{QStringLiteral("entrambi"), QStringLiteral("entrambi")}));
    // The same name in another group is another item.
    StringItem other = text(QStringLiteral("Altro"), N);
    g.q->GetStringItemValue(other);
    QCOMPARE(other.Value, QStringLiteral("altro gruppo"));

    // The kind is the later match's.
    g.q->AddBooleanItem(yesNo(G, N, true));
    // Two texts and one yes/no now match, and the yes/no was added last, so its kind is the
    // answer.
    QCOMPARE(g.q->GetItemType(G, N), BooleanValue);
}

// Shows that an item may come before its group: it can be read at once, but is displayed only when
// the group exists and is selected.
void PropgridModel::itemOfGroupAddedLaterIsShownOnceSelected()
{
    Grid g;
    g.q->AddStringItem(text(QStringLiteral("Tardi"), QStringLiteral("Etichetta"), QStringLiteral("x")));
    StringItem r = text(QStringLiteral("Tardi"), QStringLiteral("Etichetta"));
    g.q->GetStringItemValue(r);
    QCOMPARE(r.Value, QStringLiteral("x"));
    // With no group selected a Refresh succeeds and leaves the grid empty.
    g.q->Refresh();
    QCOMPARE(g.q->rowCount(), 0);
    g.q->AddGroup(QStringLiteral("Tardi"));
    // Adding the group neither selects it nor builds rows, even though an item is already waiting
    // for it.
    QCOMPARE(g.q->rowCount(), 0);
    g.q->SelectGroup(QStringLiteral("Tardi"));
    QCOMPARE(g.shownNames(), QStringList{QStringLiteral("Etichetta")});
}

void PropgridModel::methodsRaiseNoEventAndDoNotRebuildRows()
{
    Grid g;
    fillSample(g.q);
    QCOMPARE(g.q->rowCount(), 0);  // nothing shown before Refresh or SelectGroup
    g.q->SelectGroup(0);
    // Drops the group event of the SelectGroup above, so the final check covers the writers,
    // AddGroup and Refresh.
    g.events.clear();
    g.q->EditStringItemValue(text(QStringLiteral("Campo"), QStringLiteral("Etichetta"), QStringLiteral("Nuovo")));
    g.q->EditBooleanItemValue(yesNo(QStringLiteral("Campo"), QStringLiteral("Bordo"), false));
    // The store already holds "Nuovo" and false, but the rows keep "Numero" and "Sì" until the
    // Refresh below. mid(0, 2) limits the comparison to the two edited rows.
    QCOMPARE(g.shownValues().mid(0, 2), (QStringList{QStringLiteral("Numero"), QStringLiteral("Sì")}));
    g.q->AddGroup(QStringLiteral("Terzo"));
    g.q->Refresh();
    QCOMPARE(g.shownValues().mid(0, 2), (QStringList{QStringLiteral("Nuovo"), QStringLiteral("No")}));
    QVERIFY(g.events.isEmpty());
}

// Both readers are tried on a stored text, which is neither a yes/no nor a complete font.
void PropgridModel::readerOfTheWrongKindFails_data()
{
    QTest::addColumn<bool>("asFont");
    QTest::newRow("yes/no reader on a text") << false;
    QTest::newRow("font reader on a text") << true;
}

// The stored text does not convert: a type mismatch reaches the caller,
// with the fields copied before it already filled.
void PropgridModel::readerOfTheWrongKindFails()
{
    QFETCH(bool, asFont);
    Grid g;
    const QString G = QStringLiteral("Campo"), N = QStringLiteral("Valore");
    g.q->AddStringItem(text(G, N, QStringLiteral("forse")));
    if (asFont) {
        FontItem f = font(G, N);
        // errorNumberOf runs the call and gives back the number of the error it raised, so the
        // test can go on and look at the record.
        QCOMPARE(errorNumberOf([&] { g.q->GetFontItemValue(f); }), int(plat::ErrTypeMismatch));
        // The name is a text and is copied before the conversion that fails, so it has changed; a
        // caller cannot count on the record being intact after an error.
        QCOMPARE(f.Font.Name, QStringLiteral("forse"));
    } else {
        BooleanItem b = yesNo(G, N, true);
        QCOMPARE(errorNumberOf([&] { g.q->GetBooleanItemValue(b); }), int(plat::ErrTypeMismatch));
        // The one value field is not written when its conversion fails, so the true set by the
        // test is still there.
        QCOMPARE(b.Value, true);
    }
}

// A text writer that also hits a yes/no item of the same name leaves it
// unreadable: Refresh fails there and keeps the rows added before it.
void PropgridModel::refreshStopsAtUnreadableYesNo()
{
    // The rows are added in storage order: "Prima" works, the first "Doppio" fails, and the second
    // "Doppio" and "Dopo" are not reached.
    Grid g;
    const QString G = QStringLiteral("Campo");
    g.q->AddGroup(G);
    g.q->AddStringItem(text(G, QStringLiteral("Prima"), QStringLiteral("a")));
    g.q->AddBooleanItem(yesNo(G, QStringLiteral("Doppio"), true));
    g.q->AddStringItem(text(G, QStringLiteral("Doppio"), QStringLiteral("b")));
    g.q->AddStringItem(text(G, QStringLiteral("Dopo"), QStringLiteral("c")));
    g.q->SelectGroup(0);
    // All four rows are built here, because the yes/no item still holds its proper value; the edit
    // in the next line spoils it.
    QCOMPARE(g.q->rowCount(), 4);
    g.q->EditStringItemValue(text(G, QStringLiteral("Doppio"), QStringLiteral("forse")));
    QCOMPARE(errorNumberOf([&] { g.q->Refresh(); }), int(plat::ErrTypeMismatch));
    QCOMPARE(g.shownNames(), QStringList{QStringLiteral("Prima")});

    // A user's pick of the group hits the same failure: it ends there,
    // the program goes on.
    g.q->AddGroup(QStringLiteral("Altro"));
    // Moves to a group without items, so that the key press below really changes the selection,
    // from entry 1 to entry 0.
    g.q->SelectGroup(QStringLiteral("Altro"));
    g.events.clear();
    auto* list = qobject_cast<QComboBox*>(g.child("PObject"));
    // Announced before the key press that causes the warning. The test fails if the warning does
    // not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("group change stopped")));
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->currentIndex(), 0);
    // The group event is raised before the rows are built, so it arrives although the rebuild then
    // fails.
    QCOMPARE(g.groupEvents().size(), 1);
    QCOMPARE(g.shownNames(), QStringList{QStringLiteral("Prima")});
}

// A missing name gives the number of groups, one past the last valid index: 3 for A, B, C. On an
// empty control that is 0, the same number as the first group's index, so callers have to compare
// with the count.
void PropgridModel::groupIndex_data()
{
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("empty control") << QStringList{} << "Campo" << 0;
    QTest::newRow("first") << QStringList{"A", "B", "C"} << "A" << 0;
    QTest::newRow("last") << QStringList{"A", "B", "C"} << "C" << 2;
    QTest::newRow("missing gives the count") << QStringList{"A", "B", "C"} << "D" << 3;
    QTest::newRow("case matters") << QStringList{"A", "B"} << "a" << 2;
    // Equal group names are kept as separate entries, and the search stops at the first of them.
    QTest::newRow("added twice gives the first") << QStringList{"A", "B", "A"} << "A" << 0;
    QTest::newRow("empty name") << QStringList{"A", ""} << "" << 1;
}

void PropgridModel::groupIndex()
{
    QFETCH(QStringList, groups);
    QFETCH(QString, name);
    QFETCH(int, index);
    Grid g;
    for (const QString& n : groups)
        g.q->AddGroup(n);
    QCOMPARE(g.q->GetGroupIndex(name), index);
    // The list holds the groups unsorted, in the order added.
    auto* list = qobject_cast<QComboBox*>(g.child("PObject"));
    // Reads the entries straight from the combo box, so duplicates, empty names and order are
    // compared as the user would see them.
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    QCOMPARE(entries, groups);
    // Adding selects nothing: Refresh shows no rows until a group is selected.
    QCOMPARE(list->currentIndex(), -1);
    // value(0) gives an empty string when the group list is empty, where an index access would
    // fail.
    g.q->AddStringItem(text(groups.value(0), QStringLiteral("Voce")));
    g.q->Refresh();
    QCOMPARE(g.q->rowCount(), 0);
    QVERIFY(g.groupEvents().isEmpty());
}

// The argument is a QVariant because a group may be given by number or by name. groupEvents is the
// number of group events the call must raise.
void PropgridModel::selectGroup_data()
{
    QTest::addColumn<QVariant>("arg");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("groupEvents");
    const QStringList campo{"Etichetta", "Bordo", "Font", "X (cm)"};
    const QStringList totale{"Etichetta"};
    // The list starts on "Campo" (entry 0, selected by a first call).
    QTest::newRow("number") << QVariant(1) << 1 << totale << 1;
    // Text that reads as a number is taken as an index, before any search by name.
    QTest::newRow("number as text") << QVariant(QStringLiteral("1")) << 1 << totale << 1;
    QTest::newRow("zero as text") << QVariant(QStringLiteral("0")) << 0 << campo << 1;
    // The text uses a decimal comma: "0,5" lies between 0 and 1 and goes to the even 0. The number
    // 1.4 in the next row goes to 1.
    QTest::newRow("decimal text rounds half to even") << QVariant(QStringLiteral("0,5")) << 0 << campo << 1;
    QTest::newRow("decimal number rounds") << QVariant(1.4) << 1 << totale << 1;
    QTest::newRow("name") << QVariant(QStringLiteral("Totale")) << 1 << totale << 1;
    // Selecting the current group is not skipped: the event comes again.
    QTest::newRow("already selected raises again") << QVariant(QStringLiteral("Campo")) << 0 << campo << 1;
    // An unknown name is ignored without error or event, unlike an index out of range, which
    // fails.
    QTest::newRow("missing name keeps the selection") << QVariant(QStringLiteral("Nessuno")) << 0 << campo << 0;
    QTest::newRow("name in another case is missing") << QVariant(QStringLiteral("totale")) << 0 << campo << 0;
    // -1 is a valid argument: it clears the selection and the rows and still raises the event,
    // with an empty group name.
    QTest::newRow("-1 selects nothing") << QVariant(-1) << -1 << QStringList{} << 1;
}

void PropgridModel::selectGroup()
{
    QFETCH(QVariant, arg);
    QFETCH(int, selected);
    QFETCH(QStringList, rows);
    QFETCH(int, groupEvents);
    Grid g;
    g.showSample();
    // showSample has already selected group 0 and logged that, so the log is emptied before the
    // call under test.
    g.events.clear();
    g.q->SelectGroup(arg);
    auto* list = qobject_cast<QComboBox*>(g.child("PObject"));
    QCOMPARE(list->currentIndex(), selected);
    QCOMPARE(g.shownNames(), rows);
    QCOMPARE(g.groupEvents().size(), groupEvents);
    if (groupEvents) {
        const Event e = g.groupEvents().first();
        // itemText is asked only for a valid entry; with -1 selected the event's group must be
        // empty.
        QCOMPARE(e.group, selected >= 0 ? list->itemText(selected) : QString());
        // Raised before the rows change: the previous group's rows.
        QCOMPARE(e.rowsAtEvent, (QStringList{"Etichetta", "Bordo", "Font", "X (cm)"}));
    }
    QVERIFY(g.changes().isEmpty());
}

// With two groups the valid indexes are 0 and 1, plus -1 for none; the rows try the values on
// either side.
void PropgridModel::selectGroupErrors_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<QVariant>("arg");
    QTest::addColumn<int>("error");
    QTest::newRow("0 on an empty list") << 0 << QVariant(0) << int(plat::ErrInvalidCall);
    QTest::newRow("one past the last") << 2 << QVariant(2) << int(plat::ErrInvalidCall);
    QTest::newRow("below -1") << 2 << QVariant(-2) << int(plat::ErrInvalidCall);
    QTest::newRow("past the last, as text") << 2 << QVariant(QStringLiteral("7")) << int(plat::ErrInvalidCall);
    // A 16-bit signed number ends at 32767, so 40000 fails with an overflow before its range in
    // the list matters.
    QTest::newRow("beyond 16 bits") << 2 << QVariant(40000) << int(plat::ErrOverflow);
}

// The error reaches the caller; selection and rows stay, no event.
void PropgridModel::selectGroupErrors()
{
    QFETCH(int, groups);
    QFETCH(QVariant, arg);
    QFETCH(int, error);
    Grid g;
    if (groups) {
        fillSample(g.q);
        // Starts on group 1, so both a jump to the first group and a cleared selection would be
        // noticed.
        g.q->SelectGroup(1);
    }
    g.events.clear();
    const QStringList before = g.shownNames();
    auto* list = qobject_cast<QComboBox*>(g.child("PObject"));
    // Selection and rows are noted before the call; on the empty control they are -1 and an empty
    // list.
    const int selectedBefore = list->currentIndex();
    // The error must come before anything is changed, because the three checks below expect the
    // state from before the call.
    QCOMPARE(errorNumberOf([&] { g.q->SelectGroup(arg); }), error);
    QCOMPARE(list->currentIndex(), selectedBefore);
    QCOMPARE(g.shownNames(), before);
    QVERIFY(g.events.isEmpty());
}

// Empties a filled control, checks that groups, items and rows are gone, then fills it again to
// show that nothing old is left in the way.
void PropgridModel::clearForgetsEverything()
{
    Grid g;
    g.showSample();
    g.events.clear();
    g.q->Clear();
    QVERIFY(g.events.isEmpty());
    // This 0 is the count of an empty list. "Campo" also had index 0 before, so the check of the
    // combo box count below is the one that proves the group is gone.
    QCOMPARE(g.q->GetGroupIndex(QStringLiteral("Campo")), 0);
    QCOMPARE(qobject_cast<QComboBox*>(g.child("PObject"))->count(), 0);
    StringItem s = text(QStringLiteral("Campo"), QStringLiteral("Etichetta"), QStringLiteral("mio"));
    // The item is no longer found, so the record keeps the caller's text.
    g.q->GetStringItemValue(s);
    QCOMPARE(s.Value, QStringLiteral("mio"));
    // The pool still has one row while rowCount is 0: the pool and the rows shown are counted
    // separately.
    QCOMPARE(g.q->rowPoolSize(), 1);
    QCOMPARE(g.q->rowCount(), 0);
    // The top for the next row is back at 0, so a new first row starts at the upper edge.
    QCOMPARE(g.q->nextRowTop(), 0);

    // Filled anew, it works as new.
    g.q->AddGroup(QStringLiteral("Nuovo"));
    g.q->AddStringItem(text(QStringLiteral("Nuovo"), QStringLiteral("A"), QStringLiteral("1")));
    g.q->AddStringItem(text(QStringLiteral("Nuovo"), QStringLiteral("B"), QStringLiteral("2")));
    g.q->SelectGroup(0);
    QCOMPARE(g.shownNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // Selecting the group also selects its first row, as on a control that was never cleared.
    QCOMPARE(g.q->selectedRow(), 0);
}

// The designer reaches the control by name: the methods with their
// records (readers fill the record passed by reference), and the events.
void PropgridModel::lateBoundCallsReachEveryMember()
{
    // The object is created without a parent, so the unique_ptr is its owner and deletes it at the
    // end.
    std::unique_ptr<QObject> obj(plat::createObject(QStringLiteral("Quadrel.Quadrel")));
    QVERIFY(obj);
    QCOMPARE(plat::typeName(obj.get()), QStringLiteral("Quadrel"));

    // Members in their published order.
    const QStringList expected{"AddGroup", "AddStringItem", "AddBooleanItem", "AddFontItem", "GetItemType",
                               "GetStringItemValue", "GetBooleanItemValue", "GetFontItemValue", "GetGroupIndex",
                               "EditStringItemValue", "EditBooleanItemValue", "EditFontItemValue", "Refresh",
                               "Clear", "SelectGroup"};
    const QMetaObject* mo = obj->metaObject();
    QStringList methods;
    // methodOffset skips what is inherited, so the list holds the methods the class itself
    // declares. Their order is compared too: a new or moved method breaks this test.
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
        methods << QString::fromLatin1(mo->method(i).name());
    QCOMPARE(methods, expected);

    // The events by their names.
    QVERIFY(mo->indexOfSignal("Change(QString,QString,quadrel::ItemType)") >= 0);
    QVERIFY(mo->indexOfSignal("SelectGroup(QString)") >= 0);

    QStringList seen;
    auto* q = qobject_cast<Quadrel*>(obj.get());
    QObject::connect(q, &QuadrelEvents::SelectGroup, q, [&](const QString& grp) { seen << grp; });

    plat::callByName(obj.get(), "AddGroup", {QStringLiteral("Campo")});
    // A record travels inside a QVariant, which is the form callByName takes its arguments in.
    plat::callByName(obj.get(), "AddStringItem", {QVariant::fromValue(text("Campo", "Etichetta", "Numero"))});
    plat::callByName(obj.get(), "AddBooleanItem", {QVariant::fromValue(yesNo("Campo", "Bordo", true))});
    plat::callByName(obj.get(), "AddFontItem",
                     {QVariant::fromValue(font("Campo", "Font", fontType("Arial", 9, 255, false, false, true)))});
    // The arguments are kept in a named list because the reader writes its result back into it; a
    // temporary list would lose the filled record.
    QVariantList args{QVariant::fromValue(text("Campo", "Etichetta"))};
    plat::callByName(obj.get(), "GetStringItemValue", args);
    QCOMPARE(args[0].value<StringItem>().Value, QStringLiteral("Numero"));
    args = {QVariant::fromValue(yesNo("Campo", "Bordo"))};
    plat::callByName(obj.get(), "GetBooleanItemValue", args);
    QCOMPARE(args[0].value<BooleanItem>().Value, true);
    args = {QVariant::fromValue(font("Campo", "Font"))};
    plat::callByName(obj.get(), "GetFontItemValue", args);
    // Size, colour and the italic flag are compared as well, so the whole font must survive the
    // way through the QVariant.
    QCOMPARE(args[0].value<FontItem>().Font, fontType("Arial", 9, 255, false, false, true));
    QCOMPARE(plat::callByName(obj.get(), "GetItemType", {QStringLiteral("Campo"), QStringLiteral("Font")}).toInt(),
             int(FontValue));
    QCOMPARE(plat::callByName(obj.get(), "GetGroupIndex", {QStringLiteral("Campo")}).toInt(), 0);
    // The method, not the event of the same name.
    plat::callByName(obj.get(), "SelectGroup", {QStringLiteral("Campo")});
    QCOMPARE(seen, QStringList{QStringLiteral("Campo")});
    // One row for each of the three items added by name above.
    QCOMPARE(q->rowCount(), 3);
    // From C++ too a text argument calls the method.
    q->SelectGroup(QStringLiteral("Campo"));
    // The list counts on from the call by name, so 2 means that this second call raised one more
    // event.
    QCOMPARE(seen.size(), 2);
    QCOMPARE(q->rowCount(), 3);
    // Fields of the records by name.
    const QVariant rec = QVariant::fromValue(font("Campo", "Font", fontType("Arial", 9, 255)));
    const QMetaObject& fmo = FontType::staticMetaObject;
    // The property names are read in declaration order, starting after inherited ones, so both
    // names and order of the seven fields are fixed here.
    QStringList fields;
    for (int i = fmo.propertyOffset(); i < fmo.propertyCount(); ++i)
        fields << QString::fromLatin1(fmo.property(i).name());
    QCOMPARE(fields, (QStringList{"Name", "Size", "Color", "Bold", "Underline", "Italic", "StrikeThru"}));
    QVERIFY(rec.isValid());
}

// The expected values fit one formula: a channel grows by strength + (max - channel) * strength /
// 50, where max is the largest channel, and stops at 255. For (212, 208, 200) and 40, 208 grows by
// 40 + 3.2 to 251.2, so 251, and 200 by 40 + 9.6 to 249.6, so 250.
void PropgridModel::lightenColor_data()
{
    QTest::addColumn<QColor>("in");
    QTest::addColumn<int>("strength");
    QTest::addColumn<QColor>("out");
    QTest::newRow("button face, 40") << QColor(212, 208, 200) << 40 << QColor(252, 251, 250);
    QTest::newRow("workspace grey, 80") << QColor(128, 128, 128) << 80 << QColor(208, 208, 208);
    QTest::newRow("white stays at the cap") << QColor(255, 255, 255) << 40 << QColor(255, 255, 255);
    QTest::newRow("black") << QColor(0, 0, 0) << 40 << QColor(40, 40, 40);
    // The largest channel grows by exactly the strength; the others more.
    QTest::newRow("max channel grows by strength") << QColor(100, 50, 0) << 10 << QColor(110, 70, 30);
    // With strength 5, 95 becomes 100.5 and goes down to the even 100, while 85 becomes 91.5 and
    // goes up to the even 92.
    QTest::newRow("halves to even") << QColor(100, 95, 85) << 5 << QColor(105, 100, 92);
    // Red would reach 290 and is cut to 255; the other two grow by 40 + 200 and stay below the cap
    // at 240.
    QTest::newRow("channels capped") << QColor(250, 0, 0) << 40 << QColor(255, 240, 240);
    QTest::newRow("no strength") << QColor(10, 20, 30) << 0 << QColor(10, 20, 30);
}

void PropgridModel::lightenColor()
{
    QFETCH(QColor, in);
    QFETCH(int, strength);
    QFETCH(QColor, out);
    QCOMPARE(LightenColor(in, strength), out);
}

// The macro sets up the QApplication that the widgets in these tests need before the first slot
// runs.
QTEST_MAIN(PropgridModel)
#include "tst_propgrid_model.moc"
