// Values too long for their boxes: printed smaller down to the least
// print size, wrapped, and where that is not enough the box grows and what
// lies below it moves down while the lines can give up the room, the page
// breaks following; where they cannot (no lines, or not room enough),
// every field keeps its place and the value loses whole lines from its
// end. No field leaves its page.
#include "PreviewFixture.h"
#include "RecordingSurface.h"

#include "previewer/FittedLayout.h"
#include "previewer/PageLayout.h"

#include "platform/printing/PrintPage.h"

#include <QRegularExpression>
#include <QTest>
#include <climits>
#include <cmath>

using namespace stampiro;
using namespace previewtest;

namespace {

// Words "w001 w002 ..." up to the length: each word unique.
QString words(int length, QChar tag = QLatin1Char('w'))
{
    QString out;
    for (int n = 1; out.size() < length; ++n)
        out += tag + QStringLiteral("%1 ").arg(n, 3, 10, QLatin1Char('0'));
    return out.left(length).trimmed();
}

// The words of the text that no drawn page shows.
QStringList lostWords(const QString& text, const QString& drawn)
{
    QStringList lost;
    for (const QString& w : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (!drawn.contains(w))
            lost << w;
    return lost;
}

QString drawn(PageLayout& layout, int page)
{
    RecordingSurface surface;
    PrinterObject d;
    d.SetDevice(&surface);
    layout.DrawReport(page, d);
    return surface.joined();
}

// The template's fields by name: a header row and the detail columns.
report::Template headerTemplate(const QList<report::TemplateField>& fields)
{
    report::Template t;
    t.Header.ModelName = QStringLiteral("Fattura");
    for (const report::TemplateField& f : fields)
        t.Fields.append(f);
    return t;
}

// Lines "<tag>01", "<tag>02", ... joined by CR LF, for the SQL of a value.
QString numberedLines(int n, const QString& tag)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << tag + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return lines.join(QStringLiteral("' || char(13,10) || '"));
}

// Where a text was drawn, one character after the other: the box around
// the characters' corners; empty when it was not drawn.
QRectF drawnAt(const RecordingSurface& surface, const QString& text)
{
    for (int i = 0; i < surface.texts.size(); ++i) {
        QString joined;
        QRectF at;
        for (int k = i; k < surface.texts.size() && joined.size() < text.size(); ++k) {
            joined += surface.texts[k].text;
            at |= QRectF(surface.texts[k].at, QSizeF(1, 1));
        }
        if (joined == text)
            return at;
    }
    return {};
}

// A field's box on the recording surface (ten units a design unit).
QRectF boxOn(const report::TemplateField& f)
{
    return QRectF(f.X * 10.0, f.Y * 10.0, f.W * 10.0, f.H * 10.0);
}

int record(const report::Template& t, const QString& name)
{
    for (int i = 1; i <= t.count(); ++i)
        if (t.Fields[i].Name == name)
            return i;
    return -1;
}

} // namespace

class FittedTest : public QObject {
    Q_OBJECT
private slots:
    void headerValueFits_data();
    void headerValueFits();
    void fieldsBelowAGrownBoxMoveDown();
    void fieldsKeepTheirPlaces_data();
    void fieldsKeepTheirPlaces();
    void linesGiveUpTheRoomAndPagesFollow();
    void footerStaysOnThePage();
    void rowTallerThanItsBoxGoesOnOverPages();
    void columnPrintsSmallerOnlyForAWordTooWide_data();
    void columnPrintsSmallerOnlyForAWordTooWide();
    void figureNeverSplit_data();
    void figureNeverSplit();
};

void FittedTest::headerValueFits_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("smaller");
    QTest::addColumn<bool>("grown");
    QTest::newRow("fits as it is") << "Rossi S.r.l." << 40 << false << false;
    QTest::newRow("wraps in a box with room") << words(90) << 80 << false << false;
    QTest::newRow("one line too wide prints smaller") << words(55) << 40 << true << false;
    QTest::newRow("three lines in a box for two print smaller")
        << QStringLiteral("Rossi S.r.l.\r\nVia Roma 1\r\n10100 Torino") << 50 << true << false;
    QTest::newRow("too long at the least size: whole lines lost from its end") << words(255) << 40 << true << false;
}

void FittedTest::headerValueFits()
{
    QFETCH(QString, value);
    QFETCH(int, height);
    QFETCH(bool, smaller);
    QFETCH(bool, grown);
    PreviewFixture fx;
    fx.createTables();
    fx.addHeader(QString(value).replace(QStringLiteral("\r\n"), QStringLiteral("' || char(13,10) || '")), {});
    const ReportData data = fx.load();
    const report::Template t =
        headerTemplate({headerField(QStringLiteral("Destinatario"), QStringLiteral("Spett.le"), 20, 20, 300, qint16(height))});
    const QList<FieldPlace> places = FitFields(t, data);
    QCOMPARE(places[1].Size < 10, smaller);
    QVERIFY(places[1].Size >= plat::kLeastPrintSize);
    QCOMPARE(places[1].H > height, grown);
    QCOMPARE(places[1].Y, qint16(20));
    PageLayout layout(t, data);
    const QStringList lost = lostWords(value, drawn(layout, 0));
    if (places[1].Size > plat::kLeastPrintSize || lost.isEmpty()) {
        QCOMPARE(lost, QStringList());
        return;
    }
    // Cut: what is lost is the value's end, never a word in between.
    const QStringList all = value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QCOMPARE(lost, all.mid(all.size() - lost.size()));
}

void FittedTest::fieldsBelowAGrownBoxMoveDown()
{
    PreviewFixture fx;
    fx.createTables();
    fx.sql(QStringLiteral("insert into \"Fattura-Intestazione\" (Destinatario, Totale, \"Iva %\") values ('%1', '99,00', '22')")
               .arg(words(255)));
    fx.addRows(3);
    const ReportData data = fx.load();
    report::Template t = headerTemplate({
        headerField(QStringLiteral("Destinatario"), QStringLiteral("Spett.le"), 20, 20, 300, 40),
        headerField(QStringLiteral("Iva %"), QStringLiteral("Iva"), 330, 20, 100, 40),   // beside it
        headerField(QStringLiteral("Totale"), QStringLiteral("Totale"), 20, 60, 300, 40),  // under it
        headerField(QStringLiteral("Logo"), QStringLiteral("Logo"), 330, 60, 100, 40),    // under the one beside
        detailField(QStringLiteral("Codice"), 20, 100, 500),  // the lines give the room
    });
    const QList<FieldPlace> places = FitFields(t, data);
    const int grown = places[1].H - 40;
    QVERIFY(grown > 0);
    QCOMPARE(places[2].Y, qint16(20));
    QCOMPARE(places[3].Y, qint16(60 + grown));
    QCOMPARE(places[4].Y, qint16(60 + grown));  // rows of boxes stay rows
    PageLayout layout(t, data);
    const QString page = drawn(layout, 0);
    QVERIFY(page.contains(QStringLiteral("99,00")));
    QCOMPARE(lostWords(words(255), page), QStringList());
}

void FittedTest::fieldsKeepTheirPlaces_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("detailColumns");
    QTest::newRow("six lines, detail columns unticked") << 6 << false;
    QTest::newRow("forty lines, detail columns unticked") << 40 << false;
    QTest::newRow("forty lines, the lines cannot give the room") << 40 << true;
}

// A value taller than its box where nothing can give it room: every
// field is drawn inside its own box on the page, the page number too,
// and the tall value keeps its first lines only.
void FittedTest::fieldsKeepTheirPlaces()
{
    QFETCH(int, lines);
    QFETCH(bool, detailColumns);
    PreviewFixture fx;
    fx.createTables();
    fx.sql(QStringLiteral("insert into \"Fattura-Intestazione\" (Destinatario, Totale) values ('%1', 'T99')")
               .arg(numberedLines(lines, QStringLiteral("L"))));
    fx.addRows(3);
    const ReportData data = fx.load();
    report::Template t = fx.standardTemplate(10);
    const int destinatario = record(t, QStringLiteral("Destinatario"));
    const int totale = record(t, QStringLiteral("Totale"));
    const int pagina = record(t, QStringLiteral("Pagina"));
    t.Fields[destinatario].H = 40;
    // The total under the recipient, the page number at the page's foot.
    t.Fields[totale].X = 20;
    t.Fields[totale].Y = 70;
    t.Fields[totale].W = 300;
    t.Fields[pagina].Y = qint16(kDesignHeight - 40);
    t.Fields[pagina].H = 38;
    for (const char* c : {"Codice", "Descrizione", "Quantità"})
        t.Fields[record(t, QString::fromUtf8(c))].Visible = detailColumns ? 1 : 0;

    PageLayout layout(t, data);
    RecordingSurface surface;
    PrinterObject d;
    d.SetDevice(&surface);
    layout.DrawReport(0, d);
    QCOMPARE(layout.PageCount, 1);
    for (const RecordingSurface::Text& text : surface.texts)
        QVERIFY2(QRectF(0, 0, surface.width, surface.height).contains(text.at), qPrintable(text.text));
    const QRectF page = drawnAt(surface, QStringLiteral("1 di 1"));
    QVERIFY2(!page.isEmpty() && boxOn(t.Fields[pagina]).contains(page), "the page number");
    const QRectF total = drawnAt(surface, QStringLiteral("T99"));
    QVERIFY2(!total.isEmpty() && boxOn(t.Fields[totale]).contains(total), "the total");
    // The recipient's first line, inside its box; its last lost.
    const QRectF first = drawnAt(surface, QStringLiteral("L01"));
    QVERIFY2(!first.isEmpty() && boxOn(t.Fields[destinatario]).contains(first), "the first line");
    const QString all = surface.joined();
    QVERIFY(!all.contains(QStringLiteral("L%1").arg(lines, 2, 10, QLatin1Char('0'))));
    int kept = 0;
    while (kept < lines && all.contains(QStringLiteral("L%1").arg(kept + 1, 2, 10, QLatin1Char('0'))))
        ++kept;
    for (int n = kept + 1; n <= lines; ++n)
        QVERIFY(!all.contains(QStringLiteral("L%1").arg(n, 2, 10, QLatin1Char('0'))));
    if (detailColumns) {
        const QRectF row = drawnAt(surface, QStringLiteral("Articolo 3"));
        QVERIFY2(!row.isEmpty() && boxOn(t.Fields[record(t, QStringLiteral("Descrizione"))]).contains(row), "a row");
    }
}

void FittedTest::linesGiveUpTheRoomAndPagesFollow()
{
    PreviewFixture fx;
    fx.createTables();
    fx.addHeader(words(255), QStringLiteral("99,00"));
    fx.addRows(30);
    const ReportData data = fx.load();
    report::Template t = fx.standardTemplate(12);
    const int destinatario = record(t, QStringLiteral("Destinatario"));
    const int codice = record(t, QStringLiteral("Codice"));
    t.Fields[destinatario].H = 40;
    t.Fields[codice].Y = t.Fields[record(t, QStringLiteral("Descrizione"))].Y = t.Fields[record(t, QStringLiteral("Quantità"))].Y = 100;
    for (const char* c : {"Codice", "Descrizione", "Quantità"})
        t.Fields[record(t, QString::fromUtf8(c))].H = PreviewFixture::boxHeightFor(12) + 200;

    const QList<FieldPlace> places = FitFields(t, data);
    const int grown = places[destinatario].H - 40;
    QVERIFY(grown > 0);
    QCOMPARE(places[codice].Y, qint16(100 + grown));
    QCOMPARE(places[codice].Y + places[codice].H, t.Fields[codice].Y + t.Fields[codice].H);

    // The shorter boxes hold fewer rows than with a short recipient, and
    // every row is printed once over the pages.
    PageLayout layout(t, data);
    drawn(layout, 0);
    const int rows = layout.RowsPerPage;
    PreviewFixture shortFx;
    shortFx.createTables();
    shortFx.addHeader(QStringLiteral("Rossi"), QStringLiteral("99,00"));
    shortFx.addRows(30);
    const ReportData shortData = shortFx.load();
    PageLayout shortLayout(t, shortData);
    drawn(shortLayout, 0);
    QVERIFY2(rows < shortLayout.RowsPerPage, qPrintable(QStringLiteral("%1 rows").arg(rows)));
    QString all;
    for (int page = 0; page < layout.PageCount; ++page)
        all += drawn(layout, page);
    QCOMPARE(all.count(QStringLiteral("Articolo ")), 30);
    QVERIFY(all.contains(QStringLiteral("Articolo 30")));
    QCOMPARE(layout.PageCount, (30 + rows - 1) / rows);
}

void FittedTest::footerStaysOnThePage()
{
    PreviewFixture fx;
    fx.createTables();
    fx.addHeader(QStringLiteral("Rossi"), words(255));
    fx.addRows(3);
    const ReportData data = fx.load();
    report::Template t = fx.standardTemplate(10);
    const int totale = record(t, QStringLiteral("Totale"));
    const int codice = record(t, QStringLiteral("Codice"));
    const int listBottom = t.Fields[codice].Y + t.Fields[codice].H;
    t.Fields[totale].Y = qint16(kDesignHeight - 30);
    t.Fields[totale].H = 28;
    const QList<FieldPlace> places = FitFields(t, data);
    QVERIFY(places[totale].H > 28);
    QCOMPARE(places[totale].Y + places[totale].H, int(kDesignHeight));
    // The lines end where the moved footer leaves them room.
    const int overflow = int(kDesignHeight) - 30 + 28 + (places[totale].H - 28) - int(kDesignHeight);
    QCOMPARE(places[codice].Y + places[codice].H, listBottom - overflow);
    PageLayout layout(t, data);
    QCOMPARE(lostWords(words(255), drawn(layout, 0)), QStringList());
}

void FittedTest::rowTallerThanItsBoxGoesOnOverPages()
{
    PreviewFixture fx;
    fx.createTables();
    fx.addHeader(QStringLiteral("Rossi"), QStringLiteral("99,00"));
    const QString first = words(255, QLatin1Char('p')), second = words(255, QLatin1Char('s'));
    fx.sql(QStringLiteral("insert into \"Fattura-Dettagli\" (Codice, Descrizione) values ('C1', '%1'), ('C2', '%2')")
               .arg(first, second));
    const ReportData data = fx.load();
    report::Template t = fx.standardTemplate(3);
    const int descrizione = record(t, QStringLiteral("Descrizione"));
    t.Fields[descrizione].W = 150;
    PageLayout layout(t, data);
    drawn(layout, 0);
    QCOMPARE(layout.RowsPerPage, 1);
    QVERIFY2(layout.PageCount > 2 && layout.PageCount % 2 == 0, qPrintable(QString::number(layout.PageCount)));
    // Every word once, each page's lines inside the box.
    const report::TemplateField& box = t.Fields[descrizione];
    QString all;
    for (int page = 0; page < layout.PageCount; ++page) {
        RecordingSurface surface;
        PrinterObject d;
        d.SetDevice(&surface);
        layout.DrawReport(page, d);
        all += surface.joined() + QLatin1Char('|');
        const double bottom = surface.height / (kDesignHeight / (box.Y + box.H - 1));
        for (const RecordingSurface::Text& text : surface.texts)
            QVERIFY2(text.at.y() < bottom, qPrintable(QStringLiteral("page %1: %2").arg(page).arg(text.text)));
    }
    QCOMPARE(lostWords(first + QLatin1Char(' ') + second, all), QStringList());
    QCOMPARE(all.count(QStringLiteral("p001")), 1);
    QCOMPARE(all.count(QStringLiteral("s001")), 1);
    QVERIFY(all.indexOf(QStringLiteral("p001")) < all.indexOf(QStringLiteral("s001")));
}

void FittedTest::columnPrintsSmallerOnlyForAWordTooWide_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("quantitySmaller");
    QTest::addColumn<int>("rowLines");
    QTest::newRow("short values: as designed") << "2" << "Vite" << false << 1;
    QTest::newRow("a number wider than its column prints smaller, whole") << "1.234.567,89" << "Vite" << true << 1;
    QTest::newRow("a long description wraps at its size") << "2" << words(255) << false << 0;
}

void FittedTest::columnPrintsSmallerOnlyForAWordTooWide()
{
    QFETCH(QString, quantity);
    QFETCH(QString, description);
    QFETCH(bool, quantitySmaller);
    QFETCH(int, rowLines);
    PreviewFixture fx;
    fx.createTables();
    fx.sql(QStringLiteral("insert into \"Fattura-Dettagli\" (Codice, Descrizione, \"Quantità\") values ('C1', '%1', '%2')")
               .arg(description, quantity));
    const ReportData data = fx.load();
    report::Template t = fx.standardTemplate(40);
    const int quantita = record(t, QStringLiteral("Quantità"));
    const int descrizione = record(t, QStringLiteral("Descrizione"));
    t.Fields[quantita].W = 48;
    const QList<FieldPlace> places = FitFields(t, data);
    QCOMPARE(places[quantita].Size < 10, quantitySmaller);
    QCOMPARE(places[descrizione].Size, quint8(10));
    // At its size the number stays on one line of its column.
    PrintField column = GetDetailColumns(t)[2];
    column.ValueSize = places[quantita].Size;
    column.Value = quantity + QStringLiteral("\r\n");
    QCOMPARE(FitColumnText(column), quantity + QStringLiteral("\r\n"));
    PageLayout layout(t, data);
    const QString page = drawn(layout, 0);
    QVERIFY2(page.contains(quantity), qPrintable(page));
    QCOMPARE(lostWords(description, page), QStringList());
    if (rowLines > 0)
        QCOMPARE(layout.RowsPerPage, 1);
}

void FittedTest::figureNeverSplit_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("column"); // a detail column, else a header box
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("fits"); // at some size
    for (const bool column : {true, false}) {
        const char* where = column ? "a column" : "a header box";
        QTest::addRow("a price at the largest amount in %s", where) << "9.999.999.999.999,99" << column << 40 << true;
        QTest::addRow("a tax of 220 billions in %s", where) << "220.000.000.000,00" << column << 40 << true;
        QTest::addRow("a rate of 99999999,999 in %s", where) << "99999999,999" << column << 30 << true;
        QTest::addRow("an amount in euro in %s", where) << "€ 1.234.567,89" << column << 30 << true;
        QTest::addRow("a very narrow box in %s", where) << "1.234.567,89" << column << 12 << true;
        // Even at the least figure size: printed whole all the same.
        QTest::addRow("a box narrower than any size in %s", where) << "1.234.567,89" << column << 3 << false;
    }
    QTest::newRow("a list of rates in a header box") << "22\r\n99999999,999\r\n4" << false << 30 << true;
}

// A figure wider than its box prints smaller, below the least print size
// when it must, and whole on one line: never broken like a text.
void FittedTest::figureNeverSplit()
{
    QFETCH(QString, value);
    QFETCH(bool, column);
    QFETCH(int, width);
    QFETCH(bool, fits);
    PreviewFixture fx;
    fx.createTables();
    const QString sqlValue = QString(value).replace(QStringLiteral("\r\n"), QStringLiteral("' || char(13,10) || '"));
    report::Template t;
    int field = -1;
    if (column) {
        fx.sql(QStringLiteral("insert into \"Fattura-Dettagli\" (Codice, Descrizione, \"Quantità\") values ('C1', 'Vite', '%1')")
                   .arg(sqlValue));
        t = fx.standardTemplate(40);
        field = record(t, QStringLiteral("Quantità"));
    } else {
        fx.sql(QStringLiteral("insert into \"Fattura-Intestazione\" (Destinatario, Totale) values ('Rossi', '%1')").arg(sqlValue));
        fx.addRows(1);
        t = fx.standardTemplate(40);
        field = record(t, QStringLiteral("Totale"));
    }
    QVERIFY(field > 0);
    t.Fields[field].W = qint16(width);
    const ReportData data = fx.load();
    const QList<FieldPlace> places = FitFields(t, data);
    QVERIFY(places[field].Size >= 1);
    // Every figure on a line of its own, drawn on one line and inside its
    // box.
    const report::Template placed = PlacedTemplate(t, places);
    PageLayout layout(t, data);
    RecordingSurface surface;
    PrinterObject d;
    d.SetDevice(&surface);
    layout.DrawReport(0, d);
    for (const QString& figure : value.split(QStringLiteral("\r\n"))) {
        int first = -1;
        for (int i = 0; i + figure.size() <= surface.texts.size() && first < 0; ++i) {
            QString joined;
            for (int k = i; k < i + figure.size(); ++k)
                joined += surface.texts[k].text;
            if (joined == figure)
                first = i;
        }
        QVERIFY2(first >= 0, qPrintable(figure + QStringLiteral(" not drawn: ") + surface.joined()));
        for (int k = first; k < first + figure.size(); ++k)
            QVERIFY2(surface.texts[k].at.y() == surface.texts[first].at.y(),
                     qPrintable(figure + QStringLiteral(" broken before ") + surface.texts[k].text));
    }
    if (!fits)
        return;
    // At the size it prints at, each figure is narrower than its box.
    ref::setFont(placed.Fields[field].Font.Name, places[field].Size);
    const double box = ref::pageWidth() / (kDesignWidth / (width - 1));
    for (const QString& figure : value.split(QStringLiteral("\r\n")))
        QVERIFY2(ref::textWidth(figure) < box, qPrintable(figure));
}

QTEST_MAIN(FittedTest)
#include "tst_fitted.moc"
