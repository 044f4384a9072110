#include "platform/Barcode.h"
#include "platform/LateBinding.h"

#include <QTest>

class TstBarcode : public QObject {
    Q_OBJECT
private slots:
    void namesAreNumberedWithoutGaps()
    {
        Axbarcode b;
        int count = 0;
        while (!b.SymbologyName(count).isEmpty())
            ++count;
        QCOMPARE(count, Axbarcode::symbologyCount());
        QVERIFY(count >= 9);
        QCOMPARE(b.SymbologyName(8), QString("Code 128"));
        QCOMPARE(b.SymbologyName(-1), QString());
        QCOMPARE(b.SymbologyName(100), QString());
        // Reached by name, as the label dialog reads it.
        QCOMPARE(plat::callByName(&b, "SymbologyName", {3}).toString(), QString("Code 39"));
    }

    void freshControlHasItsDesignPicture()
    {
        Axbarcode b;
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
        QCOMPARE(!picture.isNull(), encoded);
        QCOMPARE(b.errorText().isEmpty(), encoded);
        if (!encoded)
            return;
        // Always twice as wide as tall, whatever the code's length.
        QCOMPARE(picture.width(), picture.height() * 2);
        QVERIFY(picture.width() >= Axbarcode::kDesignWidth);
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
        QTest::newRow("EAN-13, wrong check digit") << 5 << "4006381333932"
                                                   << "Cifra di controllo errata (dovrebbe essere 1)";
        QTest::newRow("EAN, letters") << 5 << "ABC" << "Il codice contiene caratteri che la simbologia non ammette";
        QTest::newRow("EAN, too long") << 5 << "12345678901234567" << "Lunghezza del codice non ammessa";
        QTest::newRow("empty") << 8 << "" << "Nessun codice";
    }
    void refusals()
    {
        QFETCH(int, symbology);
        QFETCH(QString, code);
        QFETCH(QString, why);
        Axbarcode b;
        b.setSymbology(qint16(symbology));
        b.setCode(code);
        QVERIFY(b.picture().isNull());
        QCOMPARE(b.errorText(), why);
    }

    void changingTheSymbologyRendersAgain()
    {
        Axbarcode b;
        b.setSymbology(5);
        b.setCode(QStringLiteral("ABC"));
        QVERIFY(b.picture().isNull());
        b.setSymbology(8);
        QVERIFY(!b.picture().isNull());
    }
};

QTEST_MAIN(TstBarcode)
#include "tst_barcode.moc"
