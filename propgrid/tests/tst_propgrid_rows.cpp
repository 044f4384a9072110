// The rows of the grid as the user sees and touches them: their layout,
// hit-testing by position, the row pool, the group list, resizing and
// the painted colours.
#include "GridFixture.h"

#include "platform/testing/Errors.h"

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTest>

using namespace gridtest;

class PropgridRows : public QObject {
    Q_OBJECT
private slots:
    void rowsFollowEverySixteenPixels_data();
    void rowsFollowEverySixteenPixels();
    void pressSelectsTheRowUnderIt_data();
    void pressSelectsTheRowUnderIt();
    void editorMatchesTheKindOfTheRow_data();
    void editorMatchesTheKindOfTheRow();
    void rowsArePooled();
    void pickingAGroupRaisesThenShows();
    void resizeLaysOutTheRowArea_data();
    void resizeLaysOutTheRowArea();
    void paintedColours();
    void longValueIsClippedAndKeptWhole();
    void emptyGrid();
    void rowsBeyondTheAreaAreNotReachable();
    void rowIndexesStopAt16Bits();
    void multiLineValueShowsItsFirstLine();
};

void PropgridRows::rowsFollowEverySixteenPixels_data()
{
    QTest::addColumn<int>("items");
    QTest::newRow("one") << 1;
    QTest::newRow("three") << 3;
    QTest::newRow("twelve") << 12;
}

void PropgridRows::rowsFollowEverySixteenPixels()
{
    QFETCH(int, items);
    Grid g;
    g.q->AddGroup(QStringLiteral("G"));
    for (int i = 0; i < items; ++i)
        g.q->AddStringItem(text(QStringLiteral("G"), QStringLiteral("N%1").arg(i), QStringLiteral("v%1").arg(i)));
    g.q->SelectGroup(0);
    QCOMPARE(g.q->rowCount(), items);
    QCOMPARE(g.q->nextRowTop(), 16 * items);
    const int inner = g.rowArea()->contentsRect().width();
    for (int i = 0; i < items; ++i) {
        const auto r = g.q->row(i);
        QVERIFY(r.visible);
        QCOMPARE(r.nameRect, QRect(0, 16 * i, 105, 15));
        QCOMPARE(r.valueRect, QRect(106, 16 * i, inner - 106, 15));
        QCOMPARE(r.name, QStringLiteral("N%1").arg(i));
        QCOMPARE(r.value, QStringLiteral("v%1").arg(i));
    }
    // The row area sits under the top bar.
    QCOMPARE(g.rowArea()->geometry(), QRect(0, 24, 202, 304 - 24));
    QCOMPARE(g.child("PObject")->geometry(), QRect(0, 0, 202, 21));
}

void PropgridRows::pressSelectsTheRowUnderIt_data()
{
    QTest::addColumn<QPoint>("at");  // inside the row area's border
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("selected");
    // Rows: 0 "Etichetta" (text), 1 "Bordo" (yes/no), 2 "Font", 3 "X (cm)" (text).
    // Row 2 starts selected by each case.
    QTest::newRow("name of row 0") << QPoint(5, 3) << int(Qt::LeftButton) << 0;
    QTest::newRow("last pixel of row 0") << QPoint(104, 14) << int(Qt::LeftButton) << 0;
    QTest::newRow("name of row 1") << QPoint(50, 16) << int(Qt::LeftButton) << 1;
    QTest::newRow("value of row 3") << QPoint(150, 55) << int(Qt::LeftButton) << 3;
    QTest::newRow("right button selects too") << QPoint(10, 20) << int(Qt::RightButton) << 1;
    QTest::newRow("line between rows: nothing") << QPoint(50, 15) << int(Qt::LeftButton) << 2;
    QTest::newRow("line between columns: nothing") << QPoint(105, 20) << int(Qt::LeftButton) << 2;
    QTest::newRow("below the last row: nothing") << QPoint(50, 70) << int(Qt::LeftButton) << 2;
}

void PropgridRows::pressSelectsTheRowUnderIt()
{
    QFETCH(QPoint, at);
    QFETCH(int, button);
    QFETCH(int, selected);
    Grid g;
    g.showSample(2);
    QCOMPARE(g.q->selectedRow(), 2);
    g.press(g.rowArea()->contentsRect().topLeft() + at, Qt::MouseButton(button));
    QCOMPARE(g.q->selectedRow(), selected);
    // Only the name cell of the selected row is highlighted.
    for (int i = 0; i < g.q->rowCount(); ++i)
        QCOMPARE(g.q->row(i).nameColor, i == selected ? Quadrel::selectionColor() : g.q->rowBackColor());
    // A selection raises no event.
    QCOMPARE(g.groupEvents().size(), 1);
    QVERIFY(g.changes().isEmpty());
}

void PropgridRows::editorMatchesTheKindOfTheRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("editor");
    QTest::newRow("text: the pad") << 0 << "ValuePad";
    QTest::newRow("yes/no: the list button") << 1 << "BtnCombo";
    QTest::newRow("font: the font button") << 2 << "BtnFont";
    QTest::newRow("text again") << 3 << "ValuePad";
}

void PropgridRows::editorMatchesTheKindOfTheRow()
{
    QFETCH(int, row);
    QFETCH(QString, editor);
    Grid g;
    g.showSample();
    g.press(g.nameCell(row));
    for (const char* name : {"ValuePad", "BtnCombo", "BtnFont", "List1"})
        QCOMPARE(g.child(name)->isVisible(), editor == QLatin1String(name));
    const QRect cell = g.q->row(row).valueRect.translated(g.rowArea()->contentsRect().topLeft());
    QWidget* e = g.child(editor.toLatin1().constData());
    if (editor == QLatin1String("ValuePad")) {
        // Laid exactly over the value cell, with its text and the focus.
        QCOMPARE(e->geometry(), cell);
        QCOMPARE(g.pad()->text(), g.q->row(row).value);
        QVERIFY(g.pad()->hasFocus());
    } else {
        // 17 x 17 at the right end of the value cell; the cell's text stays.
        QCOMPARE(e->geometry(), QRect(cell.right() - 16, cell.top(), 17, 17));
        QCOMPARE(qobject_cast<QPushButton*>(e)->text(), editor == QLatin1String("BtnCombo") ? "<" : "...");
    }
}

// Cells are created once, the first time a group needs them, and then
// relabelled, shown and hidden.
void PropgridRows::rowsArePooled()
{
    Grid g;
    g.q->AddGroup(QStringLiteral("Dieci"));
    g.q->AddGroup(QStringLiteral("Tre"));
    for (int i = 0; i < 10; ++i)
        g.q->AddStringItem(text(QStringLiteral("Dieci"), QString::number(i)));
    for (int i = 0; i < 3; ++i)
        g.q->AddBooleanItem(yesNo(QStringLiteral("Tre"), QStringLiteral("b%1").arg(i), i == 1));
    QCOMPARE(g.q->rowPoolSize(), 1);  // row 0 exists from the start
    g.q->SelectGroup(0);
    QCOMPARE(g.q->rowPoolSize(), 10);
    g.q->SelectGroup(1);
    QCOMPARE(g.q->rowPoolSize(), 10);
    QCOMPARE(g.q->rowCount(), 3);
    QCOMPARE(g.shownValues(), (QStringList{"No", "Sì", "No"}));
    for (int i = 3; i < 10; ++i)
        QVERIFY(!g.q->row(i).visible);
    g.q->SelectGroup(0);
    QCOMPARE(g.q->rowPoolSize(), 10);
    QCOMPARE(g.q->rowCount(), 10);
    QCOMPARE(g.q->row(9).nameRect.top(), 144);
}

// The user's pick in the group list: the event with the group's name goes
// out first, then the rows show the group with its first row selected.
void PropgridRows::pickingAGroupRaisesThenShows()
{
    Grid g;
    g.showSample(3);
    g.events.clear();
    auto* list = qobject_cast<QComboBox*>(g.child("PObject"));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(g.events.size(), 1);
    QCOMPARE(g.events[0].kind, QStringLiteral("SelectGroup"));
    QCOMPARE(g.events[0].group, QStringLiteral("Totale"));
    QCOMPARE(g.events[0].rowsAtEvent, (QStringList{"Etichetta", "Bordo", "Font", "X (cm)"}));
    QCOMPARE(g.shownNames(), QStringList{QStringLiteral("Etichetta")});
    QCOMPARE(g.shownValues(), QStringList{QStringLiteral("Totale")});
    QCOMPARE(g.q->selectedRow(), 0);
    QVERIFY(g.pad()->isVisible());
    QCOMPARE(g.pad()->text(), QStringLiteral("Totale"));
}

void PropgridRows::resizeLaysOutTheRowArea_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("valueWidth");
    QTest::addColumn<QSize>("rowArea");
    // The row area has a 1-pixel border: its inside is 2 narrower.
    QTest::newRow("wider") << QSize(400, 200) << 400 - 2 - 106 << QSize(400, 176);
    QTest::newRow("value column empty") << QSize(108, 100) << 0 << QSize(108, 76);
    QTest::newRow("narrower than the name column: width kept") << QSize(80, 100) << 202 - 2 - 106 << QSize(80, 76);
    QTest::newRow("lower than the top bar: height kept") << QSize(300, 20) << 300 - 2 - 106 << QSize(300, 280);
}

void PropgridRows::resizeLaysOutTheRowArea()
{
    QFETCH(QSize, size);
    QFETCH(int, valueWidth);
    QFETCH(QSize, rowArea);
    Grid g;
    g.q->AddGroup(QStringLiteral("G"));
    for (int i = 0; i < 3; ++i)
        g.q->AddStringItem(text(QStringLiteral("G"), QString::number(i)));
    g.q->SelectGroup(0);
    g.q->AddGroup(QStringLiteral("Vuoto"));
    g.q->SelectGroup(1);  // rows 0-2 now hidden: they follow the resize too
    g.q->setFixedSize(size);
    Grid::settle();
    QCOMPARE(g.rowArea()->size(), rowArea);
    QCOMPARE(g.child("PObject")->width(), size.width());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(g.q->row(i).valueRect.width(), valueWidth);
    QCOMPARE(g.q->row(0).nameRect.width(), 105);
}

// The selected name cell in its own colour, the others in the lightened
// button face, value cells in the window colour, lines between them in
// the row area's colour.
void PropgridRows::paintedColours()
{
    Grid g;
    g.showSample(1);
    const QImage shot = g.rowArea()->grab().toImage();
    const QPoint o = g.rowArea()->contentsRect().topLeft();
    auto at = [&](int x, int y) { return QColor(shot.pixel(o + QPoint(x, y))); };
    QCOMPARE(at(100, 16 + 13), Quadrel::selectionColor());
    QCOMPARE(at(100, 13), g.q->rowBackColor());
    QCOMPARE(at(100, 32 + 13), g.q->rowBackColor());
    const QColor base = g.q->palette().color(QPalette::Base);
    QCOMPARE(at(180, 16 + 13), base);
    const QColor area = LightenColor(g.rowArea()->palette().color(QPalette::Dark), 80);
    QCOMPARE(at(105, 20), area);       // between the columns
    QCOMPARE(at(50, 15), area);        // between the rows
    QCOMPARE(at(50, 16 * 4 + 5), area); // below the last row
    QCOMPARE(g.q->rowBackColor(), LightenColor(g.child("Picture1")->palette().color(QPalette::Button), 40));
}

// A value longer than the cell is clipped on screen, and a text longer
// than the pad's typing limit is stored back whole on Enter.
void PropgridRows::longValueIsClippedAndKeptWhole()
{
    Grid g;
    const QString longText = QString(300, QLatin1Char('W'));
    g.q->AddGroup(QStringLiteral("G"));
    g.q->AddBooleanItem(yesNo(QStringLiteral("G"), QStringLiteral("Primo"), true));
    g.q->AddStringItem(text(QStringLiteral("G"), QStringLiteral("Lungo"), longText));
    g.q->SelectGroup(0);
    QCOMPARE(g.q->row(1).value, longText);
    // Clipped: the border right of the cell looks the same with a short text.
    const QImage longShot = g.rowArea()->grab().toImage();
    g.q->EditStringItemValue(text(QStringLiteral("G"), QStringLiteral("Lungo"), QStringLiteral("x")));
    g.q->Refresh();
    const QImage shortShot = g.rowArea()->grab().toImage();
    const int border = g.rowArea()->width() - 1;
    for (int y = 16; y < 31; ++y)
        QCOMPARE(QColor(longShot.pixel(border, y)), QColor(shortShot.pixel(border, y)));
    g.q->EditStringItemValue(text(QStringLiteral("G"), QStringLiteral("Lungo"), longText));
    g.q->Refresh();
    g.press(g.valueCell(1));
    QCOMPARE(g.pad()->text(), longText);
    QTest::keyClick(g.pad(), Qt::Key_Return);
    StringItem r = text(QStringLiteral("G"), QStringLiteral("Lungo"));
    g.q->GetStringItemValue(r);
    QCOMPARE(r.Value.size(), 300);
    // Typing stays limited to 255 characters on a short value.
    g.q->EditStringItemValue(text(QStringLiteral("G"), QStringLiteral("Lungo"), QStringLiteral("x")));
    g.q->Refresh();
    g.press(g.valueCell(1));
    g.pad()->selectAll();
    QTest::keyClicks(g.pad(), QString(260, QLatin1Char('a')));
    QCOMPARE(g.pad()->text().size(), 255);
}

void PropgridRows::emptyGrid()
{
    Grid g;
    g.q->Refresh();
    QCOMPARE(g.q->rowCount(), 0);
    QCOMPARE(g.q->selectedRow(), 0);
    for (const char* name : {"ValuePad", "BtnCombo", "BtnFont", "List1"})
        QVERIFY(!g.child(name)->isVisible());
    g.press(g.rowArea()->contentsRect().topLeft() + QPoint(10, 5));
    QCOMPARE(g.q->rowCount(), 0);
    // A group without items: no row and no editor, nothing to commit.
    g.q->AddGroup(QStringLiteral("Vuoto"));
    g.q->AddGroup(QStringLiteral("Pieno"));
    g.q->AddStringItem(text(QStringLiteral("Pieno"), QStringLiteral("A"), QStringLiteral("1")));
    g.q->SelectGroup(1);
    QVERIFY(g.pad()->isVisible());
    g.q->SelectGroup(0);
    QCOMPARE(g.q->rowCount(), 0);
    QVERIFY(!g.q->row(0).visible);
    QVERIFY(!g.pad()->isVisible());
    QVERIFY(g.changes().isEmpty());
}

// The row area does not scroll: rows laid out below its height exist but
// no press reaches them.
void PropgridRows::rowsBeyondTheAreaAreNotReachable()
{
    Grid g(QSize(202, 24 + 2 + 16 * 3));
    g.q->AddGroup(QStringLiteral("G"));
    for (int i = 0; i < 6; ++i)
        g.q->AddStringItem(text(QStringLiteral("G"), QString::number(i)));
    g.q->SelectGroup(0);
    QCOMPARE(g.q->rowCount(), 6);
    QCOMPARE(g.q->row(5).nameRect.top(), 80);
    QVERIFY(g.q->row(5).nameRect.top() > g.rowArea()->contentsRect().height());
    g.press(g.nameCell(2));
    QCOMPARE(g.q->selectedRow(), 2);
    QVERIFY(g.rowArea()->childAt(g.nameCell(5)) == nullptr);
    QVERIFY(!g.rowArea()->rect().contains(g.nameCell(5)));
}

// Row indexes are 16-bit: a group of more than 32768 items fails on the
// next row with an overflow that reaches the caller; the rows before stay.
void PropgridRows::rowIndexesStopAt16Bits()
{
    Grid g;
    g.q->AddGroup(QStringLiteral("G"));
    for (int i = 0; i < 32769; ++i)
        g.q->AddStringItem(text(QStringLiteral("G"), QStringLiteral("N")));
    QCOMPARE(plat::testing::errorNumberOf([&] { g.q->SelectGroup(0); }), int(plat::ErrOverflow));
    QCOMPARE(g.q->rowPoolSize(), 32768);
    QCOMPARE(g.q->rowCount(), 32768);
    // One item fewer fits.
    g.q->Clear();
    g.q->AddGroup(QStringLiteral("G"));
    for (int i = 0; i < 32768; ++i)
        g.q->AddStringItem(text(QStringLiteral("G"), QString::number(i)));
    g.q->SelectGroup(0);
    QCOMPARE(g.q->rowCount(), 32768);
    QCOMPARE(g.q->row(32767).nameRect.top(), 16 * 32767);
}

// A value of several lines (a label's caption) shows its first line in the
// cell, as a one-line value would; the row keeps the whole text.
void PropgridRows::multiLineValueShowsItsFirstLine()
{
    Grid g;
    const QString G = QStringLiteral("G");
    g.q->AddGroup(G);
    g.q->AddBooleanItem(yesNo(G, QStringLiteral("Primo"), true));
    g.q->AddStringItem(text(G, QStringLiteral("Etichetta"), QStringLiteral("Riga uno")));
    g.q->SelectGroup(0);
    const QImage oneLine = g.rowArea()->grab().toImage();
    const QString twoLines = QStringLiteral("Riga uno\r\nRiga due");
    g.q->EditStringItemValue(text(G, QStringLiteral("Etichetta"), twoLines));
    g.q->Refresh();
    QCOMPARE(g.q->row(1).value, twoLines);
    QCOMPARE(g.rowArea()->grab().toImage(), oneLine);
}

QTEST_MAIN(PropgridRows)
#include "tst_propgrid_rows.moc"
