// The report data as the previewer reads and empties it, rows per page,
// page counts and the drawing of one page.
#include "PreviewFixture.h"
#include "RecordingSurface.h"

#include "previewer/PageLayout.h"

#include <QTest>

using namespace stampiro;
using namespace previewtest;

namespace {
// The texts of a drawn page, each field's characters joined.
QString drawnPage(PageLayout& layout, int page, RecordingSurface* surface = nullptr)
{
    // This recorder serves callers that only want the text. A caller that passes its own surface
    // can look at the recorded pictures after the call, as the picture test does; s stands for
    // whichever of the two is in use.
    RecordingSurface own;
    RecordingSurface& s = surface ? *surface : own;
    PrinterObject d;
    d.SetDevice(&s);
    layout.DrawReport(page, d);
    return s.joined();
}
} // namespace

// Each test builds a PreviewFixture with a fresh database, loads it into a ReportData and lays it
// out with a template. The layout's public numbers are compared after drawnPage, because drawing
// is what works them out.
class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void headerValuesByColumnName_data();
    void headerValuesByColumnName();
    void missingDataGivesEmptyValues();
    void closingEmptiesBothTables();
    void reportNameReachesSqlOnlyAsAKnownTable();
    void rowsAndPages_data();
    void rowsAndPages();
    void smallestBoxDecidesRowsPerPage();
    void boxTooLowForARowStillPrintsRows();
    void rowLines_data();
    void rowLines();
    void pageShowsItsSliceAndNumber();
    void zoomOtherThan100KeepsPageCount();
    void pictureFieldStretchesToItsBox_data();
    void pictureFieldStretchesToItsBox();
};

void LayoutTest::headerValuesByColumnName_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::newRow("exact") << "Destinatario" << "Rossi S.r.l.";
    QTest::newRow("other case") << "TOTALE" << "1.234,50";
    QTest::newRow("Null") << "Iva %" << "";
    QTest::newRow("not a column") << "Vettore" << "";
}

void LayoutTest::headerValuesByColumnName()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    PreviewFixture fx;
    fx.createTables();
    fx.addHeader(QStringLiteral("Rossi S.r.l."), QStringLiteral("1.234,50"));
    // The second header row is a decoy. A lookup has to answer from the first row, so "TOTALE"
    // gives 1.234,50 and not 9.
    fx.addHeader(QStringLiteral("Altra riga"), QStringLiteral("9"));
    ReportData data;
    data.LoadDB(fx.componentFolder(), QStringLiteral("Fattura"));
    QCOMPARE(data.GetRecordValue(column), value);
}

void LayoutTest::missingDataGivesEmptyValues()
{
    PreviewFixture fx;
    ReportData data;
    // The same ReportData is loaded twice here, first from a folder that does not exist and then
    // from a real database. The second load must work on an object whose first load opened
    // nothing.
    data.LoadDB(fx.folder.file(QStringLiteral("nowhere")), QStringLiteral("Fattura"));
    QVERIFY(!data.isOpen());
    QCOMPARE(data.GetRecordValue(QStringLiteral("Destinatario")), QString());
    QCOMPARE(data.rowCount(), 0);
    QVERIFY(!data.EmptyTables());
    // The database without the type's tables: the same, nothing fails.
    data.LoadDB(fx.componentFolder(), QStringLiteral("Sconosciuto"));
    QCOMPARE(data.rowCount(), 0);
    QVERIFY(!data.EmptyTables());
}

void LayoutTest::closingEmptiesBothTables()
{
    PreviewFixture fx;
    fx.createTables();
    fx.addHeader(QStringLiteral("Rossi"), QStringLiteral("1"));
    fx.addRows(3);
    ReportData data;
    // The tables are named "Fattura-...", so the lower case name shows that the report type is
    // matched without regard to case.
    data.LoadDB(fx.componentFolder(), QStringLiteral("fattura"));
    QCOMPARE(data.rowCount(), 3);
    // Rows count from 0, so row 1 is the second one and its quantity is 2. With value_or a missing
    // value turns into "?" and fails the comparison instead of reading an empty optional.
    QCOMPARE(data.rowValue(1, QStringLiteral("quantità")).value_or(QStringLiteral("?")), QStringLiteral("2"));
    // Unlike GetRecordValue, which answers an unknown column with an empty string, rowValue gives
    // no value at all, so a caller can tell the two cases apart.
    QVERIFY(!data.rowValue(0, QStringLiteral("Nessuna")).has_value());
    QVERIFY(data.EmptyTables());
    QCOMPARE(fx.count(QStringLiteral("Fattura-Intestazione")), 0);
    QCOMPARE(fx.count(QStringLiteral("Fattura-Dettagli")), 0);
}

void LayoutTest::reportNameReachesSqlOnlyAsAKnownTable()
{
    PreviewFixture fx;
    fx.createTables();
    fx.addRows(2);
    ReportData data;
    // Pasted into a statement, this name would close a bracketed identifier and add a drop of its
    // own. It matches no table of the database, so the load finds no rows, and the two detail rows
    // must still be there after EmptyTables.
    data.LoadDB(fx.componentFolder(), QStringLiteral("Fattura-Dettagli]; drop table \"Fattura-Dettagli\"; --"));
    QCOMPARE(data.rowCount(), 0);
    data.EmptyTables();
    QCOMPARE(fx.count(QStringLiteral("Fattura-Dettagli")), 2);
}

// RowsPerPage is the smaller of what fits and what there is: 3 rows where 9 fit give 3. The page
// count rounds up, so 25 rows at 10 give 3 pages and 20 give 2. A report with no rows still has
// one page, for its header, although RowsPerPage is 0.
void LayoutTest::rowsAndPages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("fit");
    QTest::addColumn<int>("rowsPerPage");
    QTest::addColumn<int>("pages");
    QTest::newRow("25 at 10 a page") << 25 << 10 << 10 << 3;
    QTest::newRow("20 at 10 a page") << 20 << 10 << 10 << 2;
    QTest::newRow("fewer rows than fit") << 3 << 9 << 3 << 1;
    QTest::newRow("no rows") << 0 << 10 << 0 << 1;
}

void LayoutTest::rowsAndPages()
{
    QFETCH(int, rows);
    QFETCH(int, fit);
    QFETCH(int, rowsPerPage);
    QFETCH(int, pages);
    PreviewFixture fx;
    fx.createTables();
    fx.addRows(rows);
    const ReportData data = fx.load();
    const report::Template t = fx.standardTemplate(fit);
    PageLayout layout(t, data);
    // The drawing comes before the comparisons because it sets RowsPerPage and PageCount. Page
    // numbers passed to it start at 0.
    drawnPage(layout, 0);
    QCOMPARE(layout.RowsPerPage, rowsPerPage);
    QCOMPARE(layout.PageCount, pages);
}

void LayoutTest::smallestBoxDecidesRowsPerPage()
{
    PreviewFixture fx;
    fx.createTables();
    fx.addRows(30);
    const ReportData data = fx.load();
    report::Template t = fx.standardTemplate(12);
    // Fields counts from 1. The detail boxes now hold 12, 9 and 15 lines, and the lowest one, with
    // 9, has to limit the whole row, or the text of that column would leave its box.
    t.Fields[6].H = PreviewFixture::boxHeightFor(9);
    t.Fields[7].H = PreviewFixture::boxHeightFor(15);
    // A hidden column does not count, nor does a header field.
    report::TemplateField hidden = detailField(QStringLiteral("UM"), 560, 50, PreviewFixture::boxHeightFor(2));
    // Its box holds 2 lines. If hidden columns counted, the result below would be 2 instead of 9.
    hidden.Visible = 0;
    t.Fields.append(hidden);
    PageLayout layout(t, data);
    // The argument is the number of lines one row takes, and the result is how many such rows fit:
    // 9 / 1 gives 9, and 9 / 3 gives 3.
    QCOMPARE(layout.GetLineCount(1), 9);
    QCOMPARE(layout.GetLineCount(3), 3);  // 9 lines hold three rows of three
}

void LayoutTest::boxTooLowForARowStillPrintsRows()
{
    PreviewFixture fx;
    fx.createTables();
    fx.addRows(3);
    const ReportData data = fx.load();
    report::Template t = fx.standardTemplate(10);
    t.Fields[5].H = 20;  // lower than the caption's two lines
    PageLayout layout(t, data);
    const QString page = drawnPage(layout, 0);
    // One row is the least a page takes, however low the box is; with none, no page would ever
    // show a row. The 3 rows therefore spread over 3 pages.
    QCOMPARE(layout.RowsPerPage, 1);
    QCOMPARE(layout.PageCount, 3);
    QVERIFY(page.contains(QStringLiteral("C1")));
}

// A row of one line stays at 1. As soon as a cell has more lines, one blank line is added to set
// the row off from the next, so three lines give 3 + 1 = 4.
void LayoutTest::rowLines_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("lines");
    QTest::newRow("all on one line: no blank line") << "Vite" << 1;
    QTest::newRow("three lines give four") << "uno\r\ndue\r\ntre" << 4;
}

void LayoutTest::rowLines()
{
    QFETCH(QString, description);
    QFETCH(int, lines);
    PreviewFixture fx;
    fx.createTables();
    fx.addRows(2, QStringLiteral("Vite"));
    // Only row C2 gets the tested text, while C1 keeps its single line, so the measure has to come
    // from the tallest row. Each line break becomes a piece of SQL: "uno" and "due" are stored as
    // 'uno' || char(13,10) || 'due'.
    fx.sql(QStringLiteral("update \"Fattura-Dettagli\" set Descrizione = '%1' where Codice = 'C2'")
               .arg(QString(description).replace(QStringLiteral("\r\n"), QStringLiteral("' || char(13,10) || '"))));
    const ReportData data = fx.load();
    const report::Template t = fx.standardTemplate(10);
    QList<PrintField> columns = GetDetailColumns(t);
    QCOMPARE(columns.size(), 3);
    QCOMPARE(MeasureDetailRows(columns, data), lines);
    // Padding gives every cell of a row the same number of lines.
    FillRow(columns, data, 0);
    // Row 0 holds the one-line "Vite". When the tallest row measures 4, every column of this row
    // has to be filled up to 4 lines as well.
    PadDetailRows(columns, lines);
    for (const PrintField& c : columns)
        QCOMPARE(CountLines(c.Value), lines);
}

void LayoutTest::pageShowsItsSliceAndNumber()
{
    PreviewFixture fx;
    fx.createTables();
    fx.addHeader(QStringLiteral("Rossi"), QStringLiteral("99,00"));
    fx.addRows(25);
    const ReportData data = fx.load();
    const report::Template t = fx.standardTemplate(10);
    PageLayout layout(t, data);
    // With 10 rows a page, page p starts at row p * 10, counted from 0. Page 0 begins with C1 and
    // page 2 with C21, while the printed number is p + 1.
    const QString first = drawnPage(layout, 0);
    QVERIFY(first.contains(QStringLiteral("1 di 3")));
    // The codes stand next to each other because the cells of one column are drawn one after
    // another down the page, with no other column's text in between.
    QVERIFY(first.contains(QStringLiteral("C1C2C3")));
    const QString last = drawnPage(layout, 2);
    QVERIFY(last.contains(QStringLiteral("3 di 3")));
    QVERIFY(last.contains(QStringLiteral("C21C22C23C24C25")));
    // C20 is the last row of the page before; finding it here would mean that the slice starts one
    // row early.
    QVERIFY(!last.contains(QStringLiteral("C20")));
    // The header, totals included, on every page.
    QVERIFY(last.contains(QStringLiteral("Rossi")) && last.contains(QStringLiteral("99,00")));
}

void LayoutTest::zoomOtherThan100KeepsPageCount()
{
    PreviewFixture fx;
    fx.createTables();
    fx.addRows(25);
    const ReportData data = fx.load();
    report::Template t = fx.standardTemplate(10);
    PageLayout layout(t, data);
    drawnPage(layout, 0);
    QCOMPARE(layout.PageCount, 3);
    // The template is changed after the layout was made, and the next drawing is expected to
    // follow it. The layout therefore reads the caller's template and not a copy, and the template
    // has to live as long as the layout.
    t.Fields[5].H = PreviewFixture::boxHeightFor(5);
    layout.zoom = 150;
    drawnPage(layout, 0);
    // The rows that fit are worked out again at 150 %, but the page count is left alone: 25 rows
    // at 5 a page would be 5 pages, and it stays 3 until a drawing at 100 % counts them anew.
    QCOMPARE(layout.RowsPerPage, 5);
    QCOMPARE(layout.PageCount, 3);
    layout.zoom = 100;
    drawnPage(layout, 0);
    QCOMPARE(layout.PageCount, 5);
}

// A box of 101 by 51 units is painted 1000 by 500 device units, (101 - 1) * 10 by (51 - 1) * 10.
// By the same rule a box 1 unit wide has no width left, so no picture is expected.
void LayoutTest::pictureFieldStretchesToItsBox_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<int>("numbering");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("pictures");
    QTest::newRow("picture") << true << 0 << 101 << 1;
    QTest::newRow("picture and page number shows the picture") << true << 1 << 101 << 1;
    QTest::newRow("missing file draws nothing") << false << 0 << 101 << 0;
    QTest::newRow("box one unit wide is not painted") << true << 0 << 1 << 0;
}

void LayoutTest::pictureFieldStretchesToItsBox()
{
    QFETCH(bool, fileExists);
    QFETCH(int, numbering);
    QFETCH(int, w);
    QFETCH(int, pictures);
    PreviewFixture fx;
    fx.createTables();
    const QString logo = fx.folder.file(QStringLiteral("logo.png"));
    if (fileExists) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(logo));
    }
    // The path is stored whether or not the picture was written, so in the missing file case the
    // field has a value that leads to nothing.
    fx.sql(QStringLiteral("insert into \"Fattura-Intestazione\" (Logo) values ('%1')").arg(logo));
    report::Template t = fx.standardTemplate(10);
    report::TemplateField f = headerField(QStringLiteral("Logo"), QStringLiteral("Logo"), 10, 20, qint16(w), 51);
    f.Image = 1;
    // The field is picture and page number at once in one of the rows. The picture wins, and the
    // count of " di " at the end shows that the field prints no number of its own beside the
    // template's.
    f.Numbering = quint8(numbering);
    t.Fields.append(f);
    const ReportData data = fx.load();
    PageLayout layout(t, data);
    RecordingSurface s;
    const QString page = drawnPage(layout, 0, &s);
    QCOMPARE(int(s.pictures.size()), pictures);
    if (pictures)
        QCOMPARE(s.pictures.first(), QRectF(100, 200, 1000, 500));  // 10 device units a design unit
    // Neither its caption nor its path is printed.
    QVERIFY(!page.contains(QStringLiteral("Logo")));
    QCOMPARE(int(page.count(QStringLiteral(" di "))), 1);
}

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
