// What a printer's unprintable border would cut from a document placed on
// the paper: measured on the ink of each word and picture, not on the
// boxes they are laid out in, and named as the question lists it.
#include "platform/printing/PaperBorder.h"

#include "platform/testing/PrinterRecorder.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

using namespace plat::testing;

namespace {

constexpr double kTwipsPerCm = plat::kTwipsPerInch / 2.54;

plat::PrintItem text(const QString& t, const QRectF& cm, int flags = Qt::AlignLeft | Qt::AlignTop, bool clip = true)
{
    plat::PrintItem item;
    item.kind = plat::PrintItem::Text;
    item.text = t;
    item.rect = QRectF(cm.topLeft() * kTwipsPerCm, cm.size() * kTwipsPerCm);
    item.font = QFont(QStringLiteral("Arial"));
    item.font.setPointSizeF(12);
    item.flags = flags;
    item.clip = clip;
    return item;
}

// A picture of 100 x 100 pixels, blank but for a dark square in its lower
// right quarter.
plat::PrintItem picture(const QRectF& cm)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(50, 50, 50, 50, Qt::darkBlue);
    plat::PrintItem item;
    item.kind = plat::PrintItem::Picture;
    item.picture = image;
    item.rect = QRectF(cm.topLeft() * kTwipsPerCm, cm.size() * kTwipsPerCm);
    return item;
}

using Pages = QList<QList<plat::PrintItem>>;

} // namespace

class TstPaperBorder : public QObject {
    Q_OBJECT

private slots:
    // Items in twips from the sheet's corner (a document without margins
    // of its own), on an A4 printer with a border of 1 cm.
    void cutOnPaperNamesWhatIsLost_data()
    {
        QTest::addColumn<Pages>("pages");
        QTest::addColumn<QStringList>("lost");
        QTest::newRow("inside") << Pages{{text("Mia Ditta", {2, 2, 6, 1})}} << QStringList{};
        // The box starts in the border; the letters' tops lie below it.
        QTest::newRow("box in the border, ink below it")
            << Pages{{text("ace", {2, 0.9, 6, 1})}} << QStringList{};
        QTest::newRow("capitals reach into the border")
            << Pages{{text("Mia Ditta", {2, 0.9, 6, 1})}} << QStringList{"\"Mia Ditta\""};
        QTest::newRow("words past the right edge")
            << Pages{{text("Via Roma 1 bis", {18.9, 5, 4, 1}, Qt::AlignLeft | Qt::AlignTop, false)}}
            << QStringList{"\"Roma 1 bis\" di \"Via Roma 1 bis\""};
        QTest::newRow("right aligned into the left border")
            << Pages{{text("Totale generale", {-1, 5, 4.2, 1}, Qt::AlignRight | Qt::AlignTop)}}
            << QStringList{"\"Totale\" di \"Totale generale\""};
        QTest::newRow("lines past the bottom")
            << Pages{{text("uno\ndue\ntre\nquattro", {2, 27.9, 5, 3}, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap)}}
            << QStringList{"\"due tre quattro\" di \"uno due tre quattro\""};
        // Without its box the text would run past the right edge.
        QTest::newRow("a text cut at its box before the border")
            << Pages{{text("Mia Ditta e figli", {18, 5, 1.5, 1})}} << QStringList{};
        // Only the dark quarter of the picture is ink.
        QTest::newRow("blank part of a picture in the border") << Pages{{picture({0.3, 0.3, 1.6, 1.6})}}
                                                               << QStringList{};
        QTest::newRow("picture's ink in the border")
            << Pages{{picture({0, 0, 1.6, 1.6})}}
            << QStringList{"l'immagine di 1,6 × 1,6 cm a 0 cm dal bordo sinistro e 0 cm da quello superiore"};
        QTest::newRow("the same text on several pages")
            << Pages{{text("Intestazione", {2, 0.5, 6, 1})}, {text("Altro", {2, 5, 6, 1})},
                     {text("Intestazione", {2, 0.5, 6, 1})}, {text("Intestazione", {2, 0.5, 6, 1})}}
            << QStringList{"\"Intestazione\" (pagine 1, 3-4)"};
    }
    void cutOnPaperNamesWhatIsLost()
    {
        QFETCH(Pages, pages);
        QFETCH(QStringList, lost);
        plat::PrintDocument document;
        document.setup.margins = {};
        for (const QList<plat::PrintItem>& items : pages)
            document.pages.append(plat::PrintPage{items});
        const std::optional<QStringList> cut = plat::cutOnPaper(document, sheetWithBorder(1));
        QVERIFY(cut);
        QCOMPARE(*cut, lost);
    }

    // The document's own margins say where its items stand on the paper;
    // a landscape document on a printer set for portrait has the printer's
    // border turned with the sheet.
    void placesComeFromTheDocumentsSheet()
    {
        plat::PrintDocument document;
        document.setup.margins = QMarginsF(2, 2, 2, 2) * kTwipsPerCm;
        document.pages.append(plat::PrintPage{{text("Mia Ditta", {-1.95, 1, 6, 1})}});
        plat::PageSetup printer = sheetWithBorder(0);
        printer.margins.setLeft(1 * kTwipsPerCm);
        QCOMPARE(*plat::cutOnPaper(document, printer), QStringList{"\"Mia Ditta\""});
        printer.margins.setLeft(0);
        QCOMPARE(*plat::cutOnPaper(document, printer), QStringList{});

        document.setup.orientation = QPageLayout::Landscape;
        // The printer's top border becomes the left one of a landscape sheet.
        printer = sheetWithBorder(0);
        printer.margins.setTop(1 * kTwipsPerCm);
        const plat::PageSetup paper = plat::paperFor(document, printer);
        QCOMPARE(paper.margins.left(), 1 * kTwipsPerCm);
        QCOMPARE(paper.margins.top(), 0.0);
        QCOMPARE(*plat::cutOnPaper(document, printer), QStringList{"\"Mia Ditta\""});
    }

    void printableAreaIsNamed()
    {
        plat::PageSetup paper = sheetWithBorder(0);
        QCOMPARE(plat::printableAreaText(paper), QString("il foglio di 21 × 29,7 cm"));
        paper.margins = QMarginsF(0.3, 0.3, 0.3, 1.27) * kTwipsPerCm;
        QCOMPARE(plat::printableAreaText(paper),
                 QString("il foglio di 21 × 29,7 cm meno il bordo che la stampante non stampa: 0,3 cm a sinistra, "
                         "0,3 cm in alto, 0,3 cm a destra, 1,27 cm in basso"));
    }
};

QTEST_MAIN(TstPaperBorder)
#include "tst_paperborder.moc"
