/*
 * Tests printing from the text and drawing calls down to recorded pages, PDF files and preview
 * pictures. Most tests create a PrinterRecorder, draw through the shared printer(), end the
 * document and then inspect the items recorded in twips; others give a Printer a PDF backend or
 * paint a PrintDocument directly and read the words back from the file. The recorder has to exist
 * before printer() is used, and a job can be inspected only after endDoc. Text fitting is compared
 * with a slow but simple reference, breakSlowly and fitSlowly, that tries each size and each
 * character in turn.
 */
#include "platform/printing/Printer.h"
#include "platform/core/RuntimeError.h"
#include "platform/printing/TextPrint.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrinterRecorder.h"

#include <QApplication>
#include <QPdfWriter>
#include <QPrinter>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace plat;
using plat::testing::PrinterRecorder;
using plat::testing::pdfPageCount;

namespace {

// A text fitted as a box fits it, measured the slow way: every size a
// quarter point apart from the top, every head of a line a character at a
// time.
QStringList breakSlowly(const QFont& font, QString text, double width)
{
    const auto fits = [&](const QString& piece) { return twipsTextWidth(font, piece) <= width; };
    // Text that fits once its trailing blanks are ignored is returned with those blanks still on
    // it; they are cut only when the text has to be broken.
    if (fits(text) || fits(withoutTrailingBlanks(text)))
        return {text};
    text = withoutTrailingBlanks(text);
    QStringList pieces;
    while (!fits(text)) {
        qsizetype head = 0;
        while (head < text.size() && fits(text.left(head + 1)))
            ++head;
        // Looks one character past the last that fits, so a blank right after a full word counts
        // as a break. With room for three characters, "one two" gives head 3, finds the blank at 3
        // and cuts "one", leaving "two".
        const qsizetype blank = text.left(head + 1).lastIndexOf(QLatin1Char(' '));
        // A blank at position 0 would cut an empty piece, so it does not count. Without a usable
        // blank the cut falls inside the word, and it takes at least one character even if that
        // one is too wide, or the loop would never end.
        const qsizetype cut = blank > 0 ? blank : qMax<qsizetype>(head, 1);
        pieces << withoutTrailingBlanks(text.left(cut));
        text = text.mid(cut);
        // Blanks at the break belong to neither piece, so the next line starts with a visible
        // character.
        while (text.startsWith(QLatin1Char(' ')))
            text.remove(0, 1);
    }
    return pieces << text;
}

// Lowers the size by a quarter point until the text stays on one line, its lines fit in maxHeight,
// or the least size is reached. With maxHeight 0 the height test cannot succeed, so only a single
// line or the least size ends the search. Text that starts at or below the least size is returned
// after the first pass, its size unchanged.
FittedText fitSlowly(const QFont& font, const QString& text, double width, double maxHeight)
{
    FittedText fitted{font, {}};
    // Steps are counted from the size asked for, not from round quarters: 9.1 goes to 8.85 and
    // then 8.6. The max keeps the last step from passing below the least size, where the exit test
    // then stops the loop.
    for (double size = font.pointSizeF();; size = std::max(kLeastPrintSize, size - 0.25)) {
        fitted.font.setPointSizeF(size);
        // Lines broken at the previous size are dropped, since a smaller font breaks in other
        // places.
        fitted.lines.clear();
        for (const QString& line : splitPrintLines(text))
            fitted.lines << breakSlowly(fitted.font, line, width);
        if (fitted.lines.size() == 1 || fitted.lines.size() * twipsLineHeight(fitted.font) <= maxHeight ||
            size <= kLeastPrintSize)
            return fitted;
    }
}

} // namespace

class TstPrinter : public QObject {
    Q_OBJECT
private slots:
    // A text is fitted (its size, its lines) as measuring every size and
    // every character would, every word of it kept.
    void fittingMeasuresLittle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("points");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("maxHeight");
        QTest::newRow("fits") << "Entrata" << 9.75 << 1440.0 << 0.0;
        QTest::newRow("a little smaller") << "Pagamento fattura" << 9.75 << 1440.0 << 0.0;
        QTest::newRow("least size, lines") << "Rimborso spese trasferta n. 1234/2019 Rossi S.r.l." << 9.75 << 1440.0
                                           << 0.0;
        QTest::newRow("one long word") << "Precipitevolissimevolmente_e_ancora_di_piu" << 10.0 << 900.0 << 0.0;
        QTest::newRow("trailing blanks") << "Codice fiscale:      " << 8.25 << 1214.0 << 0.0;
        // The line end in the text already makes two lines, so with height 0 this goes down to the
        // least size even where each line would fit sooner.
        QTest::newRow("two lines given") << "Via Roma 3\r\n35100 Padova" << 12.0 << 2000.0 << 0.0;
        // The only row with a height: the text may stop shrinking as soon as its wrapped lines fit
        // within 600 twips.
        QTest::newRow("wraps in its box") << "Maria Giovanna Dell'Annunziata Santangelo" << 10.0 << 1500.0 << 600.0;
        QTest::newRow("odd size") << "Contropartita:" << 9.1 << 1100.0 << 0.0;
        QTest::newRow("already least") << "Una descrizione lunga" << 6.0 << 500.0 << 0.0;
    }
    void fittingMeasuresLittle()
    {
        QFETCH(QString, text);
        QFETCH(double, points);
        QFETCH(double, width);
        QFETCH(double, maxHeight);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(points);
        const FittedText fast = fitText(font, text, width, maxHeight);
        const FittedText slow = fitSlowly(font, text, width, maxHeight);
        // Exact equality is meant: the fast search must stop on the very same quarter-point step
        // as the slow one, not merely near it.
        QCOMPARE(fast.font.pointSizeF(), slow.font.pointSizeF());
        QCOMPARE(fast.lines, slow.lines);
        // Nothing lost: the same characters but blanks and line ends.
        static const QRegularExpression blanks(QStringLiteral("\\s"));
        QCOMPARE(fast.lines.join(QString()).remove(blanks), QString(text).remove(blanks));
    }

    void textGoesWhereThePositionIs()
    {
        PrinterRecorder rec;
        Printer& p = printer();
        p.setFontName(QStringLiteral("Arial"));
        p.setFontSize(10);
        // Taken after the font is set, because the line height depends on it; the position of
        // "Due" is checked against it.
        const double lh = p.textHeight();
        p.print(QStringLiteral("Uno"));
        p.print(QStringLiteral("Due"));
        p.setCurrentX(1440);
        p.setCurrentY(720);
        // With false the line is not ended: the position moves right by the width of "A" and stays
        // at 720, which is where "B" must start.
        p.print(QStringLiteral("A"), false);
        const double afterA = p.currentX();
        p.print(QStringLiteral("B"));
        p.endDoc();

        QCOMPARE(rec.count(), 1);
        const PrintPage& page = rec.last().pages.first();
        QCOMPARE(page.texts(), QStringList({"Uno", "Due", "A", "B"}));
        QCOMPARE(page.findText("Uno")->rect.topLeft(), QPointF(0, 0));
        QCOMPARE(page.findText("Due")->rect.topLeft(), QPointF(0, lh));
        QCOMPARE(page.findText("A")->rect.topLeft(), QPointF(1440, 720));
        QCOMPARE(afterA, 1440 + p.textWidth(QStringLiteral("A")));
        QCOMPARE(page.findText("B")->rect.topLeft(), QPointF(afterA, 720));
        QCOMPARE(page.findText("B")->font.pointSizeF(), 10.0);
        QCOMPARE(page.findText("B")->font.family(), QStringLiteral("Arial"));
        // After a line the position is back at the left, one line lower.
        QCOMPARE(p.currentX(), 0.0);
    }

    void lineEndsInsideTheText()
    {
        PrinterRecorder rec;
        Printer& p = printer();
        const double lh = p.textHeight();
        QCOMPARE(p.textHeight(QStringLiteral("a\r\nb")), 2 * lh);
        p.setCurrentX(500);
        // Three lines, the middle one empty. It leaves no item on the page but still takes its
        // height, so "Codice" stands at 2 * lh. Only the first line starts at 500; those after a
        // line end start at 0.
        p.print(QStringLiteral("Elenco banche\r\n\r\nCodice:     01"));
        p.endDoc();
        const PrintPage& page = rec.last().pages.first();
        QCOMPARE(page.texts(), QStringList({"Elenco banche", "Codice:     01"}));
        QCOMPARE(page.findText("Elenco banche")->rect.topLeft(), QPointF(500, 0));
        QCOMPARE(page.findText("Codice:     01")->rect.topLeft(), QPointF(0, 2 * lh));
    }

    void linesBoxesAndPoints()
    {
        PrinterRecorder rec;
        Printer& p = printer();
        p.line(100, 200, 3000, 200, Qt::red);
        // Drawing a line moves the current position to its end point, just as printing text does.
        QCOMPARE(p.currentX(), 3000.0);
        // The corners come in reverse order, lower right first. The recorded rectangle must be
        // normalised: left 100, top 100, width 500 - 100 = 400, height 600 - 100 = 500.
        p.box(500, 600, 100, 100, Qt::blue, true);
        p.pset(10, 20, Qt::green);
        p.endDoc();
        const PrintPage& page = rec.last().pages.first();
        QCOMPARE(page.items.size(), 3);
        const PrintItem& line = page.items[0];
        QCOMPARE(line.kind, PrintItem::Line);
        QCOMPARE(line.from(), QPointF(100, 200));
        QCOMPARE(line.to(), QPointF(3000, 200));
        QCOMPARE(line.color, QColor(Qt::red));
        const PrintItem& box = page.items[1];
        QCOMPARE(box.kind, PrintItem::Box);
        QVERIFY(box.filled);
        QCOMPARE(box.rect, QRectF(100, 100, 400, 500));
        QCOMPARE(page.items[2].kind, PrintItem::Point);
        QCOMPARE(page.items[2].from(), QPointF(10, 20));
    }

    void pictures()
    {
        PrinterRecorder rec;
        QImage picture(96, 48, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // QImage keeps its resolution in whole dots per metre, so 96 dpi becomes 3780 instead of
        // 3779.5. The natural width is then about 1439.8 twips, which is why the last check allows
        // a difference of up to one twip.
        picture.setDotsPerMeterX(qRound(96 / 0.0254));
        picture.setDotsPerMeterY(qRound(96 / 0.0254));
        printer().setScaleMode(vbCentimeters);
        // Position and size are both read in the current scale mode, but the item is recorded in
        // twips: 1 cm from the left becomes about 566.9.
        printer().paintPicture(picture, 1, 2, 5, 2.5);
        printer().setScaleMode(vbTwips);
        printer().paintPicture(picture, 0, 0, 0, 0);  // its own size: an inch by half an inch
        // An empty picture must raise an error and leave nothing on the page; the count of two
        // items below would catch a stray one.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, printer().paintPicture(QImage(), 0, 0, 10, 10));
        printer().endDoc();
        const QList<PrintItem> items = rec.last().pages.first().itemsOf(PrintItem::Picture);
        QCOMPARE(items.size(), 2);
        const double cm = 1440 / 2.54;
        QVERIFY(qAbs(items[0].rect.left() - cm) < 1e-6 && qAbs(items[0].rect.top() - 2 * cm) < 1e-6);
        QVERIFY(qAbs(items[0].rect.width() - 5 * cm) < 1e-6 && qAbs(items[0].rect.height() - 2.5 * cm) < 1e-6);
        QVERIFY(qAbs(items[1].rect.width() - 1440) < 1 && qAbs(items[1].rect.height() - 720) < 1);
    }

    void scaleModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("twips");
        QTest::newRow("twips") << int(vbTwips) << 1.0;
        QTest::newRow("points") << int(vbPoints) << 20.0;
        QTest::newRow("inches") << int(vbInches) << 1440.0;
        QTest::newRow("centimetres") << int(vbCentimeters) << 1440.0 / 2.54;
        QTest::newRow("millimetres") << int(vbMillimeters) << 1440.0 / 25.4;
        // 1440 twips to the inch over 600 dots gives 2.4 twips a pixel.
        QTest::newRow("pixels at 600 dpi") << int(vbPixels) << 2.4;
    }
    void scaleModes()
    {
        QFETCH(int, mode);
        QFETCH(double, twips);
        PrinterRecorder rec;
        Printer& p = printer();
        // Read before the mode changes, so the value is in twips; later readings are this width
        // divided by the size of the unit.
        const double widthTwips = p.scaleWidth();
        // A4 less the default unprintable margins of a quarter inch.
        QCOMPARE(widthTwips, 11906.0 - 720);
        p.setScaleMode(mode);
        // The usable width is 11186 twips, so in centimetres it reads about 19.73 and in points
        // 559.3.
        QVERIFY(qAbs(p.scaleWidth() - widthTwips / twips) < 1e-6);
        // Four different coordinates, so that a swapped or unscaled one cannot pass. In points, x
        // 1 must be recorded as 20 twips and y 4 as 80.
        p.line(1, 2, 3, 4, Qt::black);
        p.endDoc();
        const PrintItem& line = rec.last().pages.first().items.first();
        QVERIFY(qAbs(line.from().x() - twips) < 1e-9);
        QVERIFY(qAbs(line.to().y() - 4 * twips) < 1e-9);
    }

    void landscapeTurnsTheSheet()
    {
        PrinterRecorder rec;
        Printer& p = printer();
        const double w = p.width();
        const double sw = p.scaleWidth();
        const double sh = p.scaleHeight();
        // The sheet and its printable area both swap their sides; this works out exactly because
        // the margins are the same all round. The orientation is not put back here, though
        // linesFitThePage expects an upright printer, so each test relies on its own recorder for
        // a printer in its default state.
        p.setOrientation(vbPRORLandscape);
        QCOMPARE(p.orientation(), int(vbPRORLandscape));
        QCOMPARE(p.height(), w);
        QCOMPARE(p.scaleWidth(), sh);
        QCOMPARE(p.scaleHeight(), sw);
        // A value that is neither portrait nor landscape is refused with an error instead of being
        // ignored.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, p.setOrientation(3));
    }

    void plainTextPaginates_data()
    {
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("pages");
        QTest::newRow("one page exactly full") << 0 << 1;
        QTest::newRow("one line more") << 1 << 2;
        // Here -1 is a marker and not an offset: it selects 2 * perPage + 3 lines, which need a
        // third page.
        QTest::newRow("two pages and a bit") << -1 << 3;
    }
    void plainTextPaginates()
    {
        QFETCH(int, extra);
        QFETCH(int, pages);
        PrinterRecorder rec;
        Printer& p = printer();
        p.setFontName(QStringLiteral("Lucida Console"));
        p.setFontSize(8);
        // Rounded down, because a line that fits only in part belongs on the next page. It is
        // worked out from the live font, so the rows hold whatever the metrics of the installed
        // face are.
        const int perPage = int(p.scaleHeight() / p.textHeight());
        const int count = extra >= 0 ? perPage + extra : 2 * perPage + 3;
        QStringList lines;
        for (int i = 1; i <= count; ++i)
            lines << QStringLiteral("Riga %1").arg(i);
        QVERIFY(printTextLines(lines));
        QCOMPARE(rec.count(), 1);
        const PrintDocument& doc = rec.last();
        QCOMPARE(doc.pageCount(), pages);
        QCOMPARE(doc.pages.first().items.size(), qMin(count, perPage));
        // The recorded texts across the pages must be the input in its order, so a line dropped or
        // doubled at a page break fails here.
        QCOMPARE(rec.texts(), lines);
        if (pages > 1) {
            const PrintItem& first = doc.pages[1].items.first();
            QCOMPARE(first.text, QStringLiteral("Riga %1").arg(perPage + 1));
            // The first line of a new page starts at the very top, with no height carried over
            // from the page before.
            QCOMPARE(first.rect.top(), 0.0);
        }
        for (const PrintPage& page : doc.pages)
            for (const PrintItem& item : page.items)
                QVERIFY(item.rect.bottom() <= p.scaleHeight() + 1e-6);
    }

    // Fixed columns never lose characters at the right margin: lines too
    // wide for an upright sheet print across a landscape one at their own
    // size; wider still the block prints smaller, and below the least size
    // its lines are broken. The printer's orientation comes back after.
    void linesFitThePage_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("shrinks");
        QTest::addColumn<bool>("broken");
        // 89 blanks and a nine-character amount, 98 columns in all. The row that uses it drops the
        // first 18 and puts an 18-character text there, so the amount still ends in column 98.
        const QString amounts = QString(89, QLatin1Char(' ')) + QStringLiteral("12.345,67");
        QTest::newRow("fits as asked") << QStringLiteral("Bilancio") << 12.0 << false << false << false;
        QTest::newRow("trailing blanks do not count")
            << QStringLiteral("Inventario") + QString(190, QLatin1Char(' ')) << 12.0 << false << false << false;
        QTest::newRow("a hundred columns on A4") << QStringLiteral("01/02/2026 Affitto") + amounts.mid(18) << 10.0
                                                 << true << false << false;
        QTest::newRow("two hundred columns at 6 points")
            << QStringLiteral("AR0000000000014") + QString(184, QLatin1Char(' ')) + QLatin1Char('X') << 6.0 << true
            << false << false;
        // 10 + 141 + 9 characters make 160 columns: too wide for the landscape sheet at 10 points,
        // yet still whole once shrunk.
        QTest::newRow("a hundred and sixty columns at 10 points")
            << QStringLiteral("01/02/2026") + QString(141, QLatin1Char(' ')) + QStringLiteral("12.345,67") << 10.0
            << true << true << false;
        QTest::newRow("too wide even at the least size")
            << QStringLiteral("parola ").repeated(60) + QStringLiteral("12.345,67") << 10.0 << true << true << true;
        // There is no blank to break at, so the pieces have to be cut inside the word.
        QTest::newRow("one word wider than the page") << QStringLiteral("9").repeated(300) << 10.0 << true << true
                                                      << true;
    }
    void linesFitThePage()
    {
        QFETCH(QString, line);
        QFETCH(double, size);
        QFETCH(bool, landscape);
        QFETCH(bool, shrinks);
        QFETCH(bool, broken);
        PrinterRecorder rec;
        // The short title goes along to show that the lines are treated as one block: it must take
        // the same size as the wide line.
        QVERIFY(printTextLines({QStringLiteral("Titolo"), line}, {QStringLiteral("Lucida Console"), size}));
        const PrintDocument& doc = rec.last();
        // The job itself must have been landscape, while the shared printer must already be
        // upright again when the call returns.
        QCOMPARE(doc.setup.orientation == QPageLayout::Landscape, landscape);
        QCOMPARE(printer().orientation(), int(vbPRORPortrait));
        QString printed;
        for (const PrintPage& page : doc.pages)
            for (const PrintItem& item : page.items) {
                // Blanks at the end of a line print nothing.
                const QString ink = QString(item.text).replace(QRegularExpression(QStringLiteral("\\s+$")), QString());
                QVERIFY2(item.rect.left() + twipsTextWidth(item.font, ink) <= doc.setup.printableTwips().width() + 1e-6,
                         qPrintable(item.text));
                QVERIFY(item.font.pointSizeF() >= kLeastPrintSize);
                // Checked on the title too, so shrinking only the line that is too wide would
                // fail.
                QCOMPARE(item.font.pointSizeF() < size, shrinks);
                if (item.text != QLatin1String("Titolo"))
                    printed += item.text;
            }
        // Two texts are the title and an unbroken line; more than two mean that the line was
        // split.
        QCOMPARE(rec.texts().size() > 2, broken);
        // Every character is printed: only the blanks where a line broke go.
        QString expected = line;
        expected.remove(QLatin1Char(' '));
        printed.remove(QLatin1Char(' '));
        QCOMPARE(printed, expected);
    }

    // A printed line never passes the right margin: what does not fit goes
    // on from the left on the next line, broken at a blank (inside a word
    // only when it has none), and a line that continues one printed
    // without a line end breaks the same way.
    void printWrapsAtTheRightMargin_data()
    {
        QTest::addColumn<double>("startX");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        const QString words = QStringLiteral("Comune San Giovanni in Persiceto Prov BO Tel. 051 6812345 ");
        QTest::newRow("fits") << 0.0 << QStringLiteral("Il sottoscritto Mario Rossi") << 1;
        QTest::newRow("words past the margin") << 0.0 << words.repeated(3) << 2;
        // About 2186 twips remain to the right of 9000, so the text starts there and goes on from
        // the left one line lower.
        QTest::newRow("after text on the same line") << 9000.0 << words << 2;
        QTest::newRow("one word wider than the page") << 0.0 << QStringLiteral("9").repeated(400) << 4;
        // 12000 lies beyond the usable width of 11186, so nothing fits on the first line and the
        // whole text moves to the second.
        QTest::newRow("position past the margin") << 12000.0 << QStringLiteral("Tel. 051 6812345") << 2;
    }
    void printWrapsAtTheRightMargin()
    {
        QFETCH(double, startX);
        QFETCH(QString, text);
        QFETCH(int, lines);
        PrinterRecorder rec;
        Printer& p = printer();
        p.setFontName(QStringLiteral("Arial"));
        p.setFontSize(9);
        p.setCurrentX(startX);
        p.print(text);
        // Printed after the text to show where the position was left: directly below the last
        // piece, whatever the number of pieces.
        p.print(QStringLiteral("dopo"));
        p.endDoc();
        const PrintPage& page = rec.last().pages.first();
        QString printed;
        QSet<double> rows;
        for (const PrintItem& item : page.items) {
            QVERIFY2(item.rect.right() <= p.scaleWidth() + 1e-6, qPrintable(item.text));
            if (item.text == QLatin1String("dopo")) {
                // The next line comes under the last piece.
                QCOMPARE(item.rect.top(), lines * p.textHeight());
                continue;
            }
            printed += item.text;
            rows.insert(item.rect.top());
            // Pieces after the first line must begin at the left edge and not at startX.
            if (item.rect.top() > 0)
                QCOMPARE(item.rect.left(), 0.0);
        }
        // When the start is past the margin, the first line stays empty. The position still moves
        // two lines down, but the text itself stands on only one row.
        QCOMPARE(int(rows.size()), startX > p.scaleWidth() ? 1 : lines);
        printed.remove(QLatin1Char(' '));
        QCOMPARE(printed, QString(text).remove(QLatin1Char(' ')));
    }

    void plainTextFont()
    {
        PrinterRecorder rec;
        printer().setFontSize(12);
        // Only a face is passed, so the size has to come from the 12 points set on the printer
        // just before.
        QVERIFY(printPlainText(QStringLiteral("Elenco registrazioni\r\nx"), {QStringLiteral("Lucida Console")}));
        const PrintItem& item = rec.last().pages.first().items.first();
        QCOMPARE(item.font.family(), QStringLiteral("Lucida Console"));
        QCOMPARE(item.font.pointSizeF(), 12.0);
        // A fixed-width face really is fixed-width here.
        QCOMPARE(printer().textWidth(QStringLiteral("iiii")), printer().textWidth(QStringLiteral("WWWW")));
    }

    void failingPrinter_data()
    {
        QTest::addColumn<bool>("noPrinter");
        QTest::newRow("no printer installed") << true;
        QTest::newRow("job refused") << false;
    }
    void failingPrinter()
    {
        QFETCH(bool, noPrinter);
        PrinterRecorder rec;
        if (noPrinter)
            rec.setNoPrinter(true);
        else
            rec.setRefuseJobs(true);
        // The text helpers report a failure by returning false, while the direct calls below raise
        // a RuntimeError. After either, no job may be recorded and the printer must not be left in
        // the middle of one.
        QVERIFY(!printTextLines({QStringLiteral("Elenco banche"), QString()}, {QStringLiteral("Arial"), 10}));
        QCOMPARE(rec.count(), 0);
        QVERIFY(!printer().isPrinting());
        // Both calls stand inside the try because the error may come from either: drawing may
        // already fail, or only the sending of the job.
        try {
            printer().print(QStringLiteral("x"));
            printer().endDoc();
            QFAIL("printing did not fail");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), ErrPrinter);
        }
        // Throws away what the failed attempt may have left, so that "x" cannot turn up in the
        // next job; the final check expects "ok" alone.
        printer().killDoc();
        // The printer works again once the device does.
        rec.setNoPrinter(false);
        rec.setRefuseJobs(false);
        QVERIFY(printTextLines({QStringLiteral("ok")}));
        QCOMPARE(rec.texts(), QStringList({"ok"}));
    }

    void pagesOfADocument()
    {
        PrinterRecorder rec;
        Printer& p = printer();
        QCOMPARE(p.page(), 1);
        p.print(QStringLiteral("uno"));
        p.newPage();
        QCOMPARE(p.page(), 2);
        QCOMPARE(p.currentY(), 0.0);
        // Drawing on the second page is what makes it count. The break that follows opens a third
        // page that stays empty and is dropped at endDoc, hence two pages.
        p.print(QStringLiteral("due"));
        p.newPage();  // a page break right before the end adds no page
        p.endDoc();
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().pageCount(), 2);
        QCOMPARE(rec.last().pages[1].texts(), QStringList({"due"}));
        p.endDoc();  // nothing drawn: nothing sent
        QCOMPARE(rec.count(), 1);
        p.print(QStringLiteral("via"));
        // After killDoc the document is empty again, so the endDoc that follows has nothing to
        // send and the count stays at 1.
        p.killDoc();
        p.endDoc();
        QCOMPARE(rec.count(), 1);
    }

    void pdfFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.pdf"));
        // A printer of its own writing to a file, so neither the shared printer() nor a recorder
        // takes part.
        Printer p(std::make_shared<PdfPrinterBackend>(path));
        p.setFontSize(14);
        p.print(QStringLiteral("Prima pagina"));
        p.line(0, 500, p.scaleWidth(), 500, Qt::black);
        p.newPage();
        p.print(QStringLiteral("Seconda pagina"));
        p.newPage();
        // The third page holds no text, only a box. That is enough for it to be kept, as the page
        // count of 3 shows.
        p.box(1000, 1000, 5000, 3000, Qt::gray, true);
        // The file can be read only after this call, which completes the document.
        p.endDoc();
        QVERIFY(QFile(path).size() > 500);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        QCOMPARE(pdfPageCount(path), 3);
    }

    // A document's items land on the paper where its own margins put them,
    // whatever margins the device had: a printer with an unprintable border
    // of its own (0,64 cm) adds nothing to them.
    void itemsLandWhereTheDocumentPutsThem_data()
    {
        QTest::addColumn<bool>("printer");
        QTest::addColumn<double>("documentMargin"); // twips
        QTest::newRow("printer, document edge to edge") << true << 0.0;
        // 360 twips are a quarter of an inch, or 0.635 cm; 1134 in the next row are 2 cm.
        QTest::newRow("printer, document with a 0,635 cm border") << true << 360.0;
        QTest::newRow("printer, document with a 2 cm border") << true << 1134.0;
        QTest::newRow("pdf writer, document edge to edge") << false << 0.0;
        QTest::newRow("pdf writer, document with a 2 cm border") << false << 1134.0;
    }
    void itemsLandWhereTheDocumentPutsThem()
    {
        // This local hides the printer() function, so within this test the name means only the
        // choice of device.
        QFETCH(bool, printer);
        QFETCH(double, documentMargin);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("foglio.pdf"));
        PrintDocument doc;
        doc.setup.margins = QMarginsF(documentMargin, documentMargin, documentMargin, documentMargin);
        // Two pages, so that a margin applied only to the first page, or added again at each new
        // one, is noticed.
        for (int p = 0; p < 2; ++p) {
            PrintPage page;
            PrintItem item;
            item.text = QStringLiteral("Etichetta%1").arg(p + 1);
            item.font = QFont(QStringLiteral("Arial"), 12);
            // Aligned to the top left, so the word starts at the corner of its rectangle and its
            // place in the file can be compared with that corner.
            item.flags = Qt::AlignLeft | Qt::AlignTop;
            item.color = Qt::black;
            item.rect = QRectF(1000, 2000, 3000, 400);
            page.items << item;
            doc.pages << page;
        }
        if (printer) {
            QPrinter device(QPrinter::HighResolution);
            device.setOutputFormat(QPrinter::PdfFormat);
            device.setOutputFileName(path);
            // 6.4 mm are about 18 points. Were they added to the document's own margin, the words
            // would be off by far more than the tolerances below.
            device.setPageMargins(QMarginsF(6.4, 6.4, 6.4, 6.4), QPageLayout::Millimeter);
            QVERIFY(printDocument(device, doc));
        } else {
            QPdfWriter device(path);
            device.setPageMargins(QMarginsF(6.4, 6.4, 6.4, 6.4), QPageLayout::Millimeter);
            QVERIFY(paintDocument(device, doc));
        }
        const QList<testing::PdfWord> words = testing::pdfWords(path);
        QCOMPARE(words.size(), 2);
        for (const testing::PdfWord& w : words) {
            QCOMPARE(w.text, QStringLiteral("Etichetta%1").arg(w.page + 1));
            // Points from the paper's corner: 20 twips a point.
            QVERIFY2(std::fabs(w.box.left() - (documentMargin + 1000) / 20) < 1.5,
                     qPrintable(QString::number(w.box.left())));
            QVERIFY2(std::fabs(w.box.top() - (documentMargin + 2000) / 20) < 3, qPrintable(QString::number(w.box.top())));
        }
    }

    // A column print's padding is an advance, not glyphs: each word of a
    // padded line stands where the whole line drawn at once puts it, in a
    // PDF and in a preview's picture alike, and the padding's blanks are
    // not written into the file.
    void paddingIsAnAdvance_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("columns") << QStringLiteral("Cliente 000123             1.234,56          12");
        QTest::newRow("padding at the start and end") << QStringLiteral("      Totale     99,00      ");
        QTest::newRow("one blank between words") << QStringLiteral("Saldo al 31/12/2026 di cassa");
    }
    void paddingIsAnAdvance()
    {
        QFETCH(QString, line);
        QFont font(QStringLiteral("Liberation Mono"));
        font.setPointSizeF(10);
        PrintItem item;
        item.text = line;
        item.font = font;
        item.flags = Qt::AlignLeft | Qt::AlignTop;
        item.color = Qt::black;
        item.rect = QRectF(700, 900, twipsTextWidth(font, line), twipsLineHeight(font));
        // The line, then under it a page of lines like it.
        PrintDocument doc;
        doc.pages << PrintPage{{item}};
        for (int i = 1; i < 60; ++i) {
            PrintItem more = item;
            // The number overwrites as many characters as it has digits, so the length and the
            // columns stay the same: in row 12, "Cliente 000123" becomes "12iente 000123". Each
            // line thus differs from the others, and a swapped one would be seen.
            more.text = QString::number(i) + line.mid(QString::number(i).size());
            more.rect.translate(0, i * item.rect.height());
            doc.pages.first().items << more;
        }
        // The same lines, each drawn whole the plain way on the same scale.
        const auto plain = [&](QPaintDevice& device, double sx, double sy) {
            QPainter painter(&device);
            painter.scale(sx, sy);
            const QFont twips = detail::twipsFont(font);
            painter.setFont(twips);
            painter.setPen(Qt::black);
            for (const PrintItem& each : doc.pages.first().items)
                painter.drawText(QPointF(each.rect.left(), each.rect.top() + QFontMetricsF(twips).ascent()), each.text);
        };

        QTemporaryDir dir;
        const QString ours = dir.filePath(QStringLiteral("colonne.pdf"));
        const QString whole = dir.filePath(QStringLiteral("intera.pdf"));
        {
            // The block ends the device's life before the file is read, so that the PDF is
            // complete by then.
            QPdfWriter device(ours);
            device.setPageMargins(QMarginsF());
            QVERIFY(paintDocument(device, doc));
        }
        {
            QPdfWriter device(whole);
            device.setPageMargins(QMarginsF());
            // Dots per twip: at 1200 dots per inch this is 1200 / 1440, about 0.83.
            const double dots = device.resolution() / 1440.0;
            plain(device, dots, dots);
        }
        const QList<testing::PdfWord> got = testing::pdfWords(ours);
        const QList<testing::PdfWord> want = testing::pdfWords(whole);
        qsizetype words = 0;
        for (const PrintItem& each : doc.pages.first().items)
            words += each.text.simplified().count(QLatin1Char(' ')) + 1;
        QCOMPARE(got.size(), words);
        QCOMPARE(got.size(), want.size());
        // The document's own margin moves the whole line alike.
        const QPointF shift = got.first().box.topLeft() - want.first().box.topLeft();
        // The words are compared pairwise, which relies on both files listing them in the same
        // order; the text check guards that before the positions are compared.
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].text, want[i].text);
            QVERIFY2((got[i].box.topLeft() - shift - want[i].box.topLeft()).manhattanLength() < 0.05,
                     qPrintable(got[i].text));
        }
        // Only lines with a run of blanks have padding to save. Lines with single blanks between
        // words promise no smaller file, so that row skips the check.
        if (line.contains(QLatin1String("  ")))
            QVERIFY2(QFile(ours).size() < QFile(whole).size(), "the padding was written as glyphs");

        QImage preview(900, 1100, QImage::Format_RGB32), plainImage(preview.size(), preview.format());
        preview.fill(Qt::white);
        plainImage.fill(Qt::white);
        {
            QPainter painter(&preview);
            // A tenth of a pixel per twip, so the picture covers 9000 by 11000 twips. No shift is
            // taken off here as with the PDF: paintPage must put the items at their own
            // coordinates, without the document's margin.
            paintPage(painter, doc.pages.first(), 0.1, 0.1);
        }
        plain(plainImage, 0.1, 0.1);
        // Every pixel must match, so even a word rounded to a neighbouring pixel position fails.
        QCOMPARE(preview, plainImage);
    }

    void pdfInAMissingFolderFails()
    {
        // Neither creating the printer nor drawing reports the bad path; the error comes at
        // endDoc. The failed document must not stay open, or isPrinting would still be true.
        Printer p(std::make_shared<PdfPrinterBackend>(QStringLiteral("/nonexistent/folder/out.pdf")));
        p.print(QStringLiteral("x"));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, p.endDoc());
        QVERIFY(!p.isPrinting());
    }
};

QTEST_MAIN(TstPrinter)
#include "tst_printer.moc"
