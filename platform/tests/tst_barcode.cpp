/*
 * Drives the barcode control from outside: a symbology number and a code go in, and either a
 * picture or an Italian error text comes out. Rows of data feed the same few checks, some through
 * late binding by property name, others through the setters directly. The refusal rows and the
 * accepted rows mirror each other, so a changed length or prefix rule usually touches both tables.
 */
#include "platform/controls/Barcode.h"
#include "platform/objects/LateBinding.h"

#include <QTest>

// Qt runs a slot once per row of the slot with the same name plus _data. Each run builds its own
// control, so no code or error carries over.
class TstBarcode : public QObject {
    Q_OBJECT
private slots:
    void namesAreNumberedWithoutGaps()
    {
        Axbarcode b;
        int count = 0;
        // Stops at the first empty name, so a gap in the numbering would leave count short of
        // symbologyCount().
        while (!b.SymbologyName(count).isEmpty())
            ++count;
        QCOMPARE(count, Axbarcode::symbologyCount());
        QVERIFY(count >= 9);
        QCOMPARE(b.SymbologyName(8), QString("Code 128"));
        // Numbers out of range give an empty name instead of raising; the loop above ends on that.
        QCOMPARE(b.SymbologyName(-1), QString());
        QCOMPARE(b.SymbologyName(100), QString());
        // Reached by name, as the label dialog reads it.
        QCOMPARE(plat::callByName(&b, "SymbologyName", {3}).toString(), QString("Code 39"));
    }

    void freshControlHasItsDesignPicture()
    {
        Axbarcode b;
        // The picture is there before any code is set, unlike the null one that the "empty code"
        // row of rendering expects.
        QCOMPARE(b.picture().size(), QSize(Axbarcode::kDesignWidth, Axbarcode::kDesignHeight));
        QVERIFY(!b.isVisible());
    }

    void rendering_data()
    {
        QTest::addColumn<int>("symbology");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("encoded");
        QTest::newRow("code 128, free text") << 8 << "ART-0042 x" << true;
        QTest::newRow("code 128, long") << 8 << "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ" << true;
        QTest::newRow("EAN-13") << 5 << "978020137962" << true;
        QTest::newRow("EAN refuses letters") << 5 << "ABC" << false;
        QTest::newRow("interleaved 2 of 5") << 2 << "123456" << true;
        QTest::newRow("empty code") << 8 << "" << false;
        QTest::newRow("no such symbology") << 99 << "123" << false;
    }
    void rendering()
    {
        QFETCH(int, symbology);
        QFETCH(QString, code);
        QFETCH(bool, encoded);
        Axbarcode b;
        plat::setProperty(&b, "Symbology", symbology);
        plat::setProperty(&b, "Code", code);
        const QImage picture = plat::getProperty(&b, "Picture").value<QImage>();
        // One flag decides both checks: a picture comes with no error text, and a missing picture
        // with one.
        QCOMPARE(!picture.isNull(), encoded);
        QCOMPARE(b.errorText().isEmpty(), encoded);
        if (!encoded)
            return;
        // Always twice as wide as tall, whatever the code's length.
        QCOMPARE(picture.width(), picture.height() * 2);
        QVERIFY(picture.width() >= Axbarcode::kDesignWidth);
        // The size checks would pass on a blank picture, so dark pixels are counted along the
        // middle row, where the bars must cross.
        int dark = 0;
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, picture.height() / 2)) < 128)
                ++dark;
        QVERIFY(dark > 10);
    }

    // A refused code says why, in the user's words.
    void refusals_data()
    {
        QTest::addColumn<int>("symbology");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("why");
        // The first twelve digits, weighted 1 and 3 in turn, sum to 89, so the check digit is 1
        // and the typed 2 is refused.
        QTest::newRow("EAN-13, wrong check digit") << 5 << "4006381333932"
                                                   << "Cifra di controllo errata (dovrebbe essere 1)";
        QTest::newRow("EAN, letters") << 5 << "ABC" << "Il codice contiene caratteri che la simbologia non ammette";
        QTest::newRow("EAN, too long") << 5 << "12345678901234567"
                                       << "Un codice EAN ha 7 o 8 cifre (EAN-8), 12 o 13 (EAN-13): il codice ne ha 17";
        QTest::newRow("code 93, too long") << 9 << QString(200, QLatin1Char('A')) << "Lunghezza del codice non ammessa";
        QTest::newRow("empty") << 8 << "" << "Nessun codice";
        // Codes the symbology would pad, prefix or renumber.
        QTest::newRow("interleaved, odd length")
            << 2 << "1234567" << "Interleaved 2 of 5 codifica le cifre a coppie, ne vuole un numero pari: il codice ne ha 7";
        // With digits only, the message offers the code itself between A and B; the next row
        // already has its start character and expects no example.
        QTest::newRow("codabar, digits only")
            << 7 << "1234567" << "Codabar vuole un carattere di inizio e uno di fine (A, B, C o D), per esempio A1234567B";
        QTest::newRow("codabar, no stop") << 7 << "A1234567"
                                          << "Codabar vuole un carattere di inizio e uno di fine (A, B, C o D)";
        // Thirteen digits, so the length passes and only the prefix is at fault.
        QTest::newRow("ISBN, no prefix") << 11 << "1234567890123" << "Un codice ISBN inizia con 978 o 979";
        // Both length and prefix are wrong here: the expected text holds the control to reporting
        // the length first.
        QTest::newRow("ISBN-10") << 11 << "0306406152" << "Un codice ISBN ha 13 cifre: il codice ne ha 10";
        // Twelve digits are refused here, though symbology 5 takes them as an EAN-13 lacking its
        // check digit.
        QTest::newRow("ISBN, 12 digits") << 11 << "978123456789" << "Un codice ISBN ha 13 cifre: il codice ne ha 12";
        QTest::newRow("EAN, short") << 5 << "123" << "Un codice EAN ha 7 o 8 cifre (EAN-8), 12 o 13 (EAN-13): il codice ne ha 3";
        QTest::newRow("EAN, 11 digits") << 5 << "12345678901"
                                        << "Un codice EAN ha 7 o 8 cifre (EAN-8), 12 o 13 (EAN-13): il codice ne ha 11";
        QTest::newRow("UPC-A, short") << 6 << "123" << "Un codice UPC-A ha 11 o 12 cifre: il codice ne ha 3";
        QTest::newRow("UPC-E, six digits") << 10 << "123456" << "Un codice UPC-E ha 7 o 8 cifre: il codice ne ha 6";
        // Code 39 has capitals only; the control refuses rather than print something other than
        // what was typed.
        QTest::newRow("code 39, small letters") << 3 << "abc" << "La simbologia stamperebbe ABC invece di abc";
    }

    // What a scanner reads is what was typed, a check character appended
    // at most.
    void printedAsTyped_data()
    {
        QTest::addColumn<int>("symbology");
        QTest::addColumn<QString>("code");
        QTest::newRow("interleaved, even length") << 2 << "01234567";
        QTest::newRow("codabar") << 7 << "A1234567B";
        // The check digits of both ISBN rows are right: the weighted sums are 133 and 134, which
        // give 7 and 6.
        QTest::newRow("ISBN 978") << 11 << "9781234567897";
        QTest::newRow("ISBN 979") << 11 << "9791234567896";
        QTest::newRow("EAN-13 without its check digit") << 5 << "978020137962";
        // Seven digits and a two-digit add-on: the EAN length rule can't be counting what follows
        // the plus sign.
        QTest::newRow("EAN-8 with add-on") << 5 << "1234567+12";
        QTest::newRow("UPC-A") << 6 << "12345678901";
        QTest::newRow("UPC-E") << 10 << "1234567";
        QTest::newRow("code 11") << 0 << "12-3";
        QTest::newRow("code 39") << 3 << "ART-42";
        QTest::newRow("pharmacode") << 14 << "1234";
    }
    void printedAsTyped()
    {
        QFETCH(int, symbology);
        QFETCH(QString, code);
        Axbarcode b;
        b.setSymbology(qint16(symbology));
        b.setCode(code);
        QCOMPARE(b.errorText(), QString());
        QVERIFY(!b.picture().isNull());
    }
    void refusals()
    {
        QFETCH(int, symbology);
        QFETCH(QString, code);
        QFETCH(QString, why);
        Axbarcode b;
        b.setSymbology(qint16(symbology));
        b.setCode(code);
        // A refusal must leave no picture at all, neither the design one nor an earlier one.
        QVERIFY(b.picture().isNull());
        QCOMPARE(b.errorText(), why);
    }

    void changingTheSymbologyRendersAgain()
    {
        Axbarcode b;
        b.setSymbology(5);
        b.setCode(QStringLiteral("ABC"));
        QVERIFY(b.picture().isNull());
        // The code is not set again: ABC, refused as an EAN, must be kept and encoded once the
        // symbology allows letters.
        b.setSymbology(8);
        QVERIFY(!b.picture().isNull());
    }
};

// The class is declared in a .cpp, so its moc output is included below, after the class it needs
// to see.
QTEST_MAIN(TstBarcode)
#include "tst_barcode.moc"
