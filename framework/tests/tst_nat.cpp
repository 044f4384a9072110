/*
 * Checks the spelling of whole numbers in Italian words by Nat::Words, which also rewrites its
 * argument. One table of rows drives the accepted values, where both the words and the text left
 * in the argument are compared; a second drives the refused ones, where the answer is "Errore" and
 * the argument must stay as it was. A last check makes the same call by name through Qt's
 * meta-object system. Each check makes its own Nat, so no state passes between rows.
 */
#include "framework/app/Nat.h"

#include <QTest>

using Datovia::Nat;

class TstNat : public QObject {
    Q_OBJECT
private slots:
    void words_data()
    {
        QTest::addColumn<QVariant>("numero");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("writtenBack");
        // Takes the texts as UTF-8 and the number as a QVariant, so that one table can mix ints,
        // doubles, texts and an unset value.
        const auto row = [](const char* name, const QVariant& n, const char* w, const char* back) {
            QTest::newRow(name) << n << QString::fromUtf8(w) << QString::fromUtf8(back);
        };
        row("0", 0, "zero", "0");
        row("7", 7, "sette", "7");
        row("10", 10, "dieci", "10");
        row("16", 16, "sedici", "16");
        row("20", 20, "venti", "20");
        row("21", 21, "ventuno", "21");
        // The tens lose their last vowel before "uno" (21 is "ventuno") but keep it before "otto".
        row("28 keeps the full tens", 28, "ventiotto", "28");
        row("31", 31, "trentuno", "31");
        row("99", 99, "novantanove", "99");
        row("100", 100, "cento", "100");
        row("101", 101, "centouno", "101");
        row("108", 108, "centootto", "108");
        row("118", 118, "centodiciotto", "118");
        // Only "cento" standing alone drops its "o" before "ottanta": 280 gives "duecentoottanta",
        // and 108 keeps both vowels as "centootto".
        row("180", 180, "centottanta", "180");
        row("181", 181, "centottantuno", "181");
        row("280", 280, "duecentoottanta", "280");
        row("1000", 1000, "mille", "1000");
        row("1001", 1001, "milleuno", "1001");
        // Dots in a text separate thousands, so this is 1234 and not a fraction; the text written
        // back has no dots.
        row("text 1.234", QStringLiteral("1.234"), "milleduecentotrentaquattro", "1234");
        row("text 007", QStringLiteral("007"), "sette", "7");
        row("2021", 2021, "duemilaventuno", "2021");
        row("10000", 10000, "diecimila", "10000");
        row("21000", 21000, "ventunomila", "21000");
        row("99999", 99999, "novantanovemilanovecentonovantanove", "99999");
        row("100000", 100000, "centomila", "100000");
        row("123456", 123456, "centoventitremilaquattrocentocinquantasei", "123456");
        row("1000000", 1000000, "unmilione", "1000000");
        row("1000001", 1000001, "unmilioneuno", "1000001");
        // A single thousand is "mille" when it leads the number, but "unomila" after a million.
        row("1001000", 1001000, "unmilioneunomila", "1001000");
        row("2050000", 2050000, "duemilionicinquantamila", "2050000");
        row("2500000", 2500000, "duemilionicinquecentomila", "2500000");
        row("21000000", 21000000, "ventunomilioni", "21000000");
        row("123456789", 123456789, "centoventitremilioniquattrocentocinquantaseimilasettecentoottantanove",
            "123456789");
        row("1234567890", 1234567890.0,
            "unmiliardoduecentotrentaquattromilionicinquecentosessantasettemilaottocentonovanta", "1234567890");
        row("text 1.234.567.890", QStringLiteral("1.234.567.890"),
            "unmiliardoduecentotrentaquattromilionicinquecentosessantasettemilaottocentonovanta", "1234567890");
        row("2000000000", 2000000000.0, "duemiliardi", "2000000000");
        row("1001000000", 1001000000.0, "unmiliardounmilione", "1001000000");
        // Too large for a 32-bit int, hence the double, which holds whole numbers of this size
        // exactly.
        row("21000500000", 21000500000.0, "ventunomiliardicinquecentomila", "21000500000");
        row("999999999999", 999999999999.0,
            "novecentonovantanovemiliardinovecentonovantanovemilioninovecentonovantanovemila"
            "novecentonovantanove",
            "999999999999");
        row("negative", -1234, "menomilleduecentotrentaquattro", "-1234");
        row("negative text", QStringLiteral("-21"), "menoventuno", "-21");
        // The words cover the whole part only, while the text written back keeps the fraction,
        // with a decimal comma.
        row("fraction left to the cents", 12.5, "dodici", "12,5");
        row("double", 42.0, "quarantadue", "42");
        row("unset counts as 0", QVariant(), "zero", "0");
    }
    void words()
    {
        QFETCH(QVariant, numero);
        QFETCH(QString, words);
        QFETCH(QString, writtenBack);
        Nat nat;
        QCOMPARE(nat.Words(numero), words);
        // Whatever type went in, an int, a double or nothing, the argument comes out as text.
        QCOMPARE(numero.typeId(), QMetaType::QString);
        QCOMPARE(numero.toString(), writtenBack);
    }

    void notANumber_data()
    {
        QTest::addColumn<QVariant>("numero");
        QTest::newRow("letters") << QVariant(QStringLiteral("abc"));
        QTest::newRow("empty text") << QVariant(QString());
        // A variant holding a null pointer is refused, unlike the unset variant, which counts as
        // 0.
        QTest::newRow("null") << QVariant::fromValue(nullptr);
        QTest::newRow("digits and letters") << QVariant(QStringLiteral("12a"));
        // One more than 999999999999, the largest value spelled in the other table; the limit
        // holds for both signs.
        QTest::newRow("a trillion") << QVariant(1e12);
        QTest::newRow("minus a trillion") << QVariant(QStringLiteral("-1.000.000.000.000"));
    }
    void notANumber()
    {
        QFETCH(QVariant, numero);
        const QVariant before = numero;
        Nat nat;
        QCOMPARE(nat.Words(numero), QStringLiteral("Errore"));
        QCOMPARE(numero, before);
    }

    void reachableByName()
    {
        Nat nat;
        QString result;
        QVariant numero = QStringLiteral("1.234");
        // The argument type must be given as a non-const reference: the call writes into the local
        // variable, which is read again below.
        QVERIFY(QMetaObject::invokeMethod(&nat, "Words", Q_RETURN_ARG(QString, result),
                                          Q_ARG(QVariant&, numero)));
        QCOMPARE(result, QStringLiteral("milleduecentotrentaquattro"));
        QCOMPARE(numero.toString(), QStringLiteral("1234"));
    }
};

QTEST_GUILESS_MAIN(TstNat)
#include "tst_nat.moc"
