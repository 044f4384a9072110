// The reader of typed numbers and dates, and the one formatter.
#include "platform/text/Italian.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/controls/FieldChecks.h"
#include "platform/text/StoredNumbers.h"
#include "platform/text/CheckedNumbers.h"
#include "platform/testing/MsgBoxRecorder.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <limits>

using namespace plat;
using plat::testing::MsgBoxRecorder;

// Qt Test runs each slot once for every row that the slot of the same name ending in _data adds; a
// slot without such a partner runs once. QFETCH finds a column by name and exact type, so a
// renamed or retyped column has to change in both slots. Plain literals in the rows arrive as
// QString, which is why those columns are declared so.
class TstNumbers : public QObject {
    Q_OBJECT
private slots:
    // A sum of many amounts shows as money, not as the binary sum's noise.
    void moneySums_data()
    {
        QTest::addColumn<double>("sum");
        QTest::addColumn<QString>("shown");
        // 0.1 has no exact binary form, so ten thousand additions drift a little from 1000. The
        // first two rows feed that drifted sum, once with each sign, and expect the bare whole
        // number.
        double tenThousandDimes = 0;
        for (int i = 0; i < 10000; ++i)
            tenThousandDimes += 0.1;
        QTest::newRow("10,000 x 0,1") << tenThousandDimes << "1000";
        QTest::newRow("owed") << -tenThousandDimes << "-1000";
        QTest::newRow("cents kept") << 83330665.9600008 << "83330665,96";
        // Together with the row above this bounds what moneySum may drop: the stray 0.0000008
        // goes, but the third and fourth decimals stay. Rounding to cents would turn 12.3456 into
        // 12,35 and fail here.
        QTest::newRow("four decimals kept") << 12.3456 << "12,3456";
        QTest::newRow("nothing") << 0.0 << "0";
    }
    void moneySums()
    {
        QFETCH(double, sum);
        QFETCH(QString, shown);
        QCOMPARE(plat::numberText(plat::moneySum(sum)), shown);
    }

    void reader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("refusal"); // part of the message
        QTest::newRow("whole") << "22" << true << 22.0 << "";
        QTest::newRow("decimal comma") << "22,5" << true << 22.5 << "";
        QTest::newRow("grouped") << "1.234,5" << true << 1234.5 << "";
        QTest::newRow("two groups") << "1.234.567,89" << true << 1234567.89 << "";
        QTest::newRow("blanks around") << "  7,25 " << true << 7.25 << "";
        QTest::newRow("no whole part") << ",5" << true << 0.5 << "";
        QTest::newRow("negative") << "-4" << true << -4.0 << "";
        QTest::newRow("plus") << "+4" << true << 4.0 << "";
        // From here on a dot counts only as a thousands separator with exactly three digits after
        // it. "22.5" is therefore refused, rather than read as 22,5 or as 225.
        QTest::newRow("dot as decimal") << "22.5" << false << 0.0 << "forma 1.234,56";
        QTest::newRow("one and a half") << "1.5" << false << 0.0 << "forma 1.234,56";
        QTest::newRow("dot cents") << "12.50" << false << 0.0 << "forma 1.234,56";
        QTest::newRow("trailing dot") << "1." << false << 0.0 << "forma 1.234,56";
        // Three digits do follow the dot, but four stand before it. Once a number is grouped, its
        // first group may hold at most three digits.
        QTest::newRow("group of four") << "1234.567" << false << 0.0 << "forma 1.234,56";
        QTest::newRow("group after comma") << "1,234.5" << false << 0.0 << "forma 1.234,56";
        QTest::newRow("exponent") << "1e5" << false << 0.0 << "forma 1.234,56";
        QTest::newRow("percent") << "10%" << false << 0.0 << "forma 1.234,56";
        QTest::newRow("unit") << "2 pz" << false << 0.0 << "forma 1.234,56";
        QTest::newRow("currency") << "€ 10,00" << false << 0.0 << "forma 1.234,56";
        QTest::newRow("letters") << "abc" << false << 0.0 << "forma 1.234,56";
        QTest::newRow("lone sign") << "-" << false << 0.0 << "forma 1.234,56";
        QTest::newRow("lone comma") << "," << false << 0.0 << "forma 1.234,56";
        QTest::newRow("two commas") << "1,2,3" << false << 0.0 << "forma 1.234,56";
        QTest::newRow("trailing sign") << "3-" << false << 0.0 << "forma 1.234,56";
        // Fifteen significant digits are what a double carries through decimal text and back
        // unchanged. Here 13 whole digits and 2 decimals use up the whole allowance; the dots and
        // the comma don't count.
        QTest::newRow("15 digits") << "1.234.567.890.123,45" << true << 1234567890123.45 << "";
        QTest::newRow("15 digits whole") << "999999999999999" << true << 999999999999999.0 << "";
        QTest::newRow("16 digits") << "12.345.678.901.234,56" << false << 0.0 << "15 cifre significative";
        // The value 1e15 would fit a double exactly, yet it is refused: zeros before the comma
        // count as digits, so this makes sixteen.
        QTest::newRow("16 digits whole") << "1000000000000000" << false << 0.0 << "15 cifre significative";
        QTest::newRow("twenty nines") << "99999999999999999999" << false << 0.0 << "15 cifre significative";
        QTest::newRow("16 decimals") << "0,1234567890123456" << false << 0.0 << "15 cifre significative";
        // Zeros that end the decimals are not counted, so this has two significant digits, 1 and
        // 5. The next row shows the same for zeros in front, leaving only the 1 and 2 of 12.
        QTest::newRow("zeros after the comma") << "1,50000000000000000" << true << 1.5 << "";
        QTest::newRow("leading zeros") << "0000000000000000012" << true << 12.0 << "";
    }
    void reader()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        QFETCH(QString, refusal);
        const NumberReading r = readNumber(text, QStringLiteral("Importo"));
        QCOMPARE(r.ok, ok);
        // isTypedNumber judges the form alone. A number with too many digits is still well formed,
        // so it must answer true there although readNumber refuses; "cifre" occurs only in that
        // refusal and so picks out those rows.
        QCOMPARE(isTypedNumber(text), ok || refusal.contains(QLatin1String("cifre")));
        if (ok) {
            QCOMPARE(r.value, value);
            QVERIFY(r.message.isEmpty());
        } else {
            // A refusal has to name the field in quotes as well as give the reason. The value
            // column is not looked at for refused rows, so their 0.0 is only a filler.
            QVERIFY2(r.message.contains(QLatin1String("\"Importo\"")), qPrintable(r.message));
            QVERIFY2(r.message.contains(refusal), qPrintable(r.message));
        }
    }

    void ranges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rule"); // 0 percent, 1 positive, 2 whole 1-9999
        QTest::addColumn<QString>("refusal");
        // Both ends of the percent range belong to it: 100 and 0 pass, while 225 and -1 get the
        // same message.
        QTest::newRow("rate 100") << "100" << 0 << "";
        QTest::newRow("rate 0") << "0" << 0 << "";
        QTest::newRow("rate 22,5") << "22,5" << 0 << "";
        QTest::newRow("rate 225") << "225" << 0 << "deve essere compreso tra 0 e 100.";
        QTest::newRow("rate negative") << "-1" << 0 << "deve essere compreso tra 0 e 100.";
        QTest::newRow("negative stock") << "-3" << 1 << "non può essere negativo.";
        // The positive rule refuses only what lies below zero, so 0 is accepted and -3 in the row
        // above is not.
        QTest::newRow("zero stock") << "0" << 1 << "";
        QTest::newRow("whole count") << "1.000" << 2 << "";
        // 2,5 lies between 1 and 9999, so only the demand for a whole number can refuse it. The
        // row above shows that a thousands dot is no fraction: "1.000" is one thousand.
        QTest::newRow("fraction of count") << "2,5" << 2 << "ammette solo numeri interi.";
        QTest::newRow("count too big") << "10.000" << 2 << "deve essere compreso tra 1 e 9.999.";
    }
    void ranges()
    {
        QFETCH(QString, text);
        QFETCH(int, rule);
        QFETCH(QString, refusal);
        // The rule column is an index into this array, so the order here must match the numbers in
        // the column's comment.
        const NumberRule rules[] = {NumberRule::percent(), NumberRule::positive(), NumberRule::whole(1, 9999)};
        const NumberReading r = readNumber(text, QStringLiteral("Aliquota"), rules[rule]);
        QCOMPARE(r.ok, refusal.isEmpty());
        // The whole message is compared, not a part of it as in reader(): the refusal column holds
        // everything that follows the field's name.
        if (!r.ok)
            QCOMPARE(r.message, QStringLiteral("Il campo \"Aliquota\" ") + refusal);
    }

    // The room of a number box: its largest value as typed, read back by
    // the reader whole and within its rule.
    void typedLength_data()
    {
        QTest::addColumn<int>("rule"); // 0 amount, 1 positive, 2 percent, 3 whole 0-999, 4 whole 1-9999
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("largest");
        // The length is that of the longest text: a minus, 13 digits, 4 dots, a comma and 2
        // decimals make 21. The positive rule in the next row needs no minus and gets 20.
        QTest::newRow("amount") << 0 << 2 << "-9.999.999.999.999,99";
        QTest::newRow("positive amount") << 1 << 2 << "9.999.999.999.999,99";
        QTest::newRow("rate") << 2 << 2 << "100,00";
        QTest::newRow("repeat count") << 3 << 0 << "999";
        QTest::newRow("count with a thousands dot") << 4 << 0 << "9.999";
        // Without decimals all fifteen digits may stand before the comma, so the text is 15 digits
        // and 4 dots, 19 characters. The largest value thus depends on the decimals as well as on
        // the rule.
        QTest::newRow("quantity without decimals") << 1 << 0 << "999.999.999.999.999";
    }
    void typedLength()
    {
        QFETCH(int, rule);
        QFETCH(int, decimals);
        QFETCH(QString, largest);
        const NumberRule rules[] = {NumberRule::amount(), NumberRule::positive(), NumberRule::percent(),
                                    NumberRule::whole(0, 999), NumberRule::whole(1, 9999)};
        // Only the length is compared here, so the largest text is also read under its rule below.
        // That keeps the table honest: a text of the right length that the rule refused would
        // otherwise pass.
        QCOMPARE(typedNumberLength(rules[rule], decimals), int(largest.size()));
        QVERIFY(readNumber(largest, QStringLiteral("Importo"), rules[rule]).ok);
    }

    // A double turned into cents or a whole number is checked: past the
    // largest amount a box holds (or a qint64), none, never a wrapped one.
    void checkedCents_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("cents"); // "none" past the largest
        QTest::newRow("a cent") << 0.01 << "1";
        // The double nearest 1.005 lies slightly below it, so multiplying by 100 and rounding the
        // binary value could give 100. The expected 101 follows the decimal value, and the next
        // row mirrors it away from zero.
        QTest::newRow("half a cent up, as shown") << 1.005 << "101";
        QTest::newRow("negative half a cent") << -1.005 << "-101";
        QTest::newRow("the largest amount") << 9999999999999.99 << "999999999999999";
        QTest::newRow("the largest negative amount") << -9999999999999.99 << "-999999999999999";
        // This makes 1000000000000000 cents, which a qint64 holds easily. It is refused by the
        // limit of fifteen digits, whereas 1.2e17 in the next row makes 1.2e19 cents, beyond the
        // qint64 limit of about 9.2e18.
        QTest::newRow("a cent past it") << 10000000000000.0 << "none";
        QTest::newRow("past a qint64 in cents") << 1.2e17 << "none";
        QTest::newRow("past a qint64 itself") << -1e300 << "none";
        QTest::newRow("not a number") << std::nan("") << "none";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "none";
    }
    void checkedCents()
    {
        QFETCH(double, amount);
        QFETCH(QString, cents);
        const auto c = amountCents(amount);
        // The optional is turned into text so that one column can hold both a count of cents and
        // its absence.
        QCOMPARE(c ? QString::number(*c) : QStringLiteral("none"), cents);
        // The text shown has to agree with the cents: whenever amountCents gives none,
        // amountOrTooLarge must give the words instead of a figure.
        QCOMPARE(amountOrTooLarge(amount), c ? formatNumber(amount) : QStringLiteral("troppo grande"));
    }
    // A figure as a screen or a printout shows it: its own decimals or the
    // mask's, never in exponent form; past fifteen digits told too large.
    void shownFigures_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("shown");
        const QString large = QStringLiteral("troppo grande");
        QTest::newRow("a tiny rate") << 1e-7 << "" << "0,0000001";
        QTest::newRow("a tiny quantity") << 5e-05 << "" << "0,00005";
        QTest::newRow("a tiny negative") << -1e-7 << "" << "-0,0000001";
        // With a mask the value is first rounded to the mask's decimals, so 1e-7 becomes 0,00.
        // Without one, as in the rows above, every decimal is written out.
        QTest::newRow("a tiny amount in cents") << 1e-7 << "#,0.00" << "0,00";
        QTest::newRow("fifteen digits") << 999999999999999.0 << "" << "999999999999999";
        QTest::newRow("sixteen") << 1e15 << "" << large;
        QTest::newRow("the largest amount") << 9999999999999.99 << "#,0.00" << "9.999.999.999.999,99";
        // As a box reads them: the mask's zeros after the comma are none.
        QTest::newRow("fifteen nines in cents") << 999999999999999.0 << "#,0.00" << "999.999.999.999.999,00";
        // Fourteen whole digits and a cent that is not zero make sixteen significant digits, so
        // this is too large although it is smaller than the value in the row before.
        QTest::newRow("fifteen digits and a cent") << 99999999999999.01 << "#,0.00" << large;
        QTest::newRow("sixteen in cents") << 1e15 << "#,0.00" << large;
        QTest::newRow("a negative past it") << -1e15 << "#,0.00" << large;
        // The limit is on significant digits, not on length: the zeros after the comma only place
        // the 1 and the 5, so a text this long is still shown.
        QTest::newRow("a tiny fraction in full") << 1.5e-20 << "" << "0,000000000000000000015";
        QTest::newRow("a rate of eleven digits") << 99999999.999 << "" << "99999999,999";
        QTest::newRow("1e300") << 1e300 << "" << large;
        QTest::newRow("1e300 in cents") << 1e300 << "#,0.00" << large;
        // Values that are no finite number have no digits to show and get the same words as an
        // overflow, with or without a mask.
        QTest::newRow("not a number") << std::nan("") << "" << large;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "#,0.00" << large;
    }
    void shownFigures()
    {
        QFETCH(double, value);
        QFETCH(QString, mask);
        QFETCH(QString, shown);
        QCOMPARE(shownFigure(value, mask), shown);
    }
    // Powers of ten and their neighbours, in every mask: never an
    // exponent; what is shown reads back, or is told too large.
    void shownFiguresNeverInExponentForm()
    {
        // The masks cover no mask, grouped cents, grouped wholes and optional decimals without
        // grouping. Exponents from -30 to 30 reach well past the fifteen digits on the large side
        // and far below a cent on the small side.
        for (const QString& mask : {QString(), QStringLiteral("#,0.00"), QStringLiteral("#,0"), QStringLiteral("0.##")})
            for (int e = -30; e <= 30; ++e)
                for (const double value : {std::pow(10.0, e), -3 * std::pow(10.0, e), 7.5 * std::pow(10.0, e)}) {
                    const QString text = shownFigure(value, mask);
                    // This must come before the search for an exponent: "troppo grande" itself
                    // contains an "e" and is no number, so both checks below would fail on it.
                    if (isTooLarge(text))
                        continue;
                    QVERIFY2(!text.contains(QLatin1Char('E')) && !text.contains(QLatin1Char('e')), qPrintable(text));
                    QVERIFY2(parseNumber(text), qPrintable(text));
                }
    }
    void checkedSumsAndWholes()
    {
        // The limit itself is still a valid sum; one cent more, on either side of zero, gives
        // none.
        QCOMPARE(addCents(kLargestCents - 1, 1), std::optional<qint64>(kLargestCents));
        QCOMPARE(addCents(kLargestCents, 1), std::optional<qint64>());
        QCOMPARE(addCents(-kLargestCents, -1), std::optional<qint64>());
        // Adding 1 to the largest qint64 would overflow, which is undefined for signed integers,
        // so addCents has to answer none without wrapping.
        QCOMPARE(addCents(std::numeric_limits<qint64>::max(), 1), std::optional<qint64>());
        // The fraction is cut off toward zero: -2.9 gives -2, where rounding down would give -3.
        QCOMPARE(wholeNumber(-2.9), std::optional<qint64>(-2));
        // This is 2 to the 63rd, one more than the largest qint64. That largest value has no exact
        // double and converts to this one, so a test for "not greater than the maximum" would let
        // it through. The negative one below is exactly the smallest qint64 and must be accepted.
        QCOMPARE(wholeNumber(9223372036854775808.0), std::optional<qint64>());
        QCOMPARE(wholeNumber(-9223372036854775808.0), std::optional<qint64>(std::numeric_limits<qint64>::min()));
        // clampedWhole always has a number to give: beyond the limit it returns the limit with the
        // value's sign, even for an infinity, and for not-a-number it returns 0.
        QCOMPARE(clampedWhole(1e300, 1000), qint64(1000));
        QCOMPARE(clampedWhole(-std::numeric_limits<double>::infinity(), 1000), qint64(-1000));
        QCOMPARE(clampedWhole(std::nan(""), 1000), qint64(0));
        QCOMPARE(largestAmount(), 9999999999999.99);
        QVERIFY(isTooLarge(tooLargeText()));
        QCOMPARE(tooLargeMessage(QStringLiteral("Totale"), QStringLiteral("Correggere le righe.")),
                 QStringLiteral("L'importo del campo \"Totale\" è troppo grande: un campo contiene importi fino a "
                                "9.999.999.999.999,99.\nCorreggere le righe."));
    }

    void emptyIsNoValue()
    {
        // Blanks alone count as empty, and the percent rule doesn't refuse them. Since ok is true
        // here, a caller that needs a number must look at empty too.
        const NumberReading r = readNumber(QStringLiteral("  "), QStringLiteral("Importo"), NumberRule::percent());
        QVERIFY(r.ok);
        QVERIFY(r.empty);
    }

    void formatter_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        QTest::newRow("amount") << 1234.5 << "#,0.00" << "1.234,50";
        QTest::newRow("zero") << 0.0 << "#,0.00" << "0,00";
        QTest::newRow("tenth") << 0.1 << "#,0.00" << "0,10";
        QTest::newRow("whole") << 200.0 << "#,0.00" << "200,00";
        QTest::newRow("negative") << -1234.5 << "#,0.00" << "-1.234,50";
        // The sign is decided after rounding: -0.001 becomes zero cents, and zero carries no
        // minus.
        QTest::newRow("no minus zero") << -0.001 << "#,0.00" << "0,00";
        // Halves away from zero, on the decimal value the double stands for.
        QTest::newRow("half up from an even cent") << 2.345 << "#,0.00" << "2,35";
        // Rounding halves to the even digit would also give 2,36 here, but 2,34 for 2.345 in the
        // row above. The two rows together settle that halves go away from zero.
        QTest::newRow("half up from an odd cent") << 2.355 << "#,0.00" << "2,36";
        QTest::newRow("negative half") << -2.345 << "#,0.00" << "-2,35";
        QTest::newRow("half cent") << 0.005 << "#,0.00" << "0,01";
        QTest::newRow("negative half cent") << -0.005 << "#,0.00" << "-0,01";
        QTest::newRow("one and a half cents") << 0.015 << "#,0.00" << "0,02";
        QTest::newRow("1,005 stored as 1,00499...") << 1.005 << "#,0.00" << "1,01";
        QTest::newRow("below half") << 2.3449999 << "#,0.00" << "2,34";
        QTest::newRow("above half") << 2.3451 << "#,0.00" << "2,35";
        // 309 x 1,025 + 18,90 is 335,62499999999994 in binary.
        QTest::newRow("computed half") << 309 * 1.025 + 18.90 << "#,0.00" << "335,63";
        QTest::newRow("computed half, less a deposit") << 309 * 1.025 + 18.90 - 50 << "#,0.00" << "285,63";
        // Sixteen digits are written out here and twenty-one whole ones for 1e20 below:
        // formatNumber has no limit on digits. The words for too large come from shownFigure,
        // tested above.
        QTest::newRow("ten trillion and a cent") << 10000000000000.01 << "#,0.00" << "10.000.000.000.000,01";
        QTest::newRow("tiny") << 1e-20 << "#,0.00" << "0,00";
        QTest::newRow("tiny negative") << -1e-20 << "#,0.00" << "0,00";
        QTest::newRow("whole half") << 2.5 << "#,0" << "3";
        QTest::newRow("whole negative half") << -2.5 << "#,0" << "-3";
        // The percent sign in the mask multiplies by 100 before rounding, so 0.12345 becomes
        // 12.345 and then 12,35.
        QTest::newRow("percent half") << 0.12345 << "0.00%" << "12,35%";
        // Rounding comes before grouping: 999.995 gains a fourth whole digit, and with it a
        // thousands dot.
        QTest::newRow("carry") << 999.995 << "#,0.00" << "1.000,00";
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << "#,0.00" << "0,30";
        QTest::newRow("a trillion and a cent") << 1000000000000.01 << "#,0.00" << "1.000.000.000.000,01";
        QTest::newRow("15 digits") << 1234567890123.45 << "#,0.00" << "1.234.567.890.123,45";
        QTest::newRow("15 nines") << 999999999999999.0 << "#,0.00" << "999.999.999.999.999,00";
        QTest::newRow("1e20") << 1e20 << "#,0.00" << "100.000.000.000.000.000.000,00";
        // With # in place of 0 before the decimal point the mask demands no whole digit, so a
        // value below one starts with the comma.
        QTest::newRow("no whole digit") << 0.0 << "#,#.00" << ",00";
        QTest::newRow("no whole digit 0,5") << 0.5 << "#,#.00" << ",50";
        QTest::newRow("grouped no zero") << 1234.5 << "#,#.00" << "1.234,50";
        QTest::newRow("euro") << 1234.5 << "€ #,0.00" << "€ 1.234,50";
        // The minus goes in front of the mask's own text, not between the euro sign and the
        // digits.
        QTest::newRow("euro negative") << -5.0 << "€ #,0.00" << "-€ 5,00";
        QTest::newRow("euro plain") << 1234.5 << "€ 0.00" << "€ 1234,50";
        QTest::newRow("plain") << 1234.5 << "0.00" << "1234,50";
        QTest::newRow("whole grouped") << 1234.5 << "#,0" << "1.235";
        QTest::newRow("whole grouped odd") << 1235.5 << "#,0" << "1.236";
        QTest::newRow("hash grouped") << 1234567.0 << "#,#" << "1.234.567";
        // A lone # shows no digit for zero, so the result is an empty text.
        QTest::newRow("hash zero") << 0.0 << "#" << "";
        QTest::newRow("zero mask") << 7.0 << "0" << "7";
        QTest::newRow("padded") << 42.0 << "00000" << "00042";
        QTest::newRow("optional decimals") << 3.2 << "#,0.##" << "3,2";
        QTest::newRow("optional decimals whole") << 3.0 << "#,0.##" << "3";
        QTest::newRow("percent") << 0.225 << "0.0%" << "22,5%";
    }
    void formatter()
    {
        QFETCH(double, value);
        QFETCH(QString, mask);
        QFETCH(QString, text);
        QCOMPARE(formatNumber(value, mask), text);
    }

    // The one rounding of amounts: the double nearest the decimal rounded
    // as the masks round it.
    void roundAmount_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("rounded");
        QTest::newRow("half a cent") << 2.345 << 2 << 2.35;
        QTest::newRow("negative half a cent") << -2.345 << 2 << -2.35;
        QTest::newRow("computed half") << 309 * 1.025 + 18.90 << 2 << 335.63;
        QTest::newRow("half cent alone") << 0.005 << 2 << 0.01;
        QTest::newRow("1,005 as typed") << 1.005 << 2 << 1.01;
        // Rounding happens in one step. Going through three decimals would make 1.0049 into 1.005
        // and then 1.01, instead of 1.0.
        QTest::newRow("below half") << 1.0049 << 2 << 1.0;
        QTest::newRow("carry") << 999.995 << 2 << 1000.0;
        QTest::newRow("ten trillion and a cent") << 10000000000000.01 << 2 << 10000000000000.01;
        QTest::newRow("large") << 1e20 << 2 << 1e20;
        QTest::newRow("tiny") << 1e-20 << 2 << 0.0;
        QTest::newRow("tiny half") << 0.00005 << 4 << 0.0001;
        QTest::newRow("whole half") << 2.5 << 0 << 3.0;
        QTest::newRow("negative whole half") << -2.5 << 0 << -3.0;
        // 6.25 is exact in binary, so this is a true half, and it goes up to 6.3 where rounding to
        // even would give 6.2.
        QTest::newRow("a tenth") << 6.25 << 1 << 6.3;
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << 2 << 0.3;
        QTest::newRow("zero") << 0.0 << 2 << 0.0;
    }
    void roundAmount()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, rounded);
        // QCOMPARE allows doubles a small relative difference, which shrinks to nothing at zero:
        // the rows expecting 0.0 pass only when the result is exactly zero.
        QCOMPARE(plat::roundAmount(value, decimals), rounded);
    }

    // What the reader accepts, the formatter writes back unchanged.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        // Each text must already be in the form the mask "#,0.00" writes, with its dots and two
        // decimals. "1234,5" would be read well but come back as "1.234,50".
        QTest::newRow("cents") << "1.234,56";
        QTest::newRow("15 digits") << "1.234.567.890.123,45";
        QTest::newRow("small") << "0,01";
        QTest::newRow("negative") << "-9.999.999.999.999,99";
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        const auto r = readNumber(text, QStringLiteral("Importo"));
        QVERIFY(r.ok);
        QCOMPARE(formatNumber(r.value, QStringLiteral("#,0.00")), text);
    }

    // The stored-text reader takes the same groups.
    void sharedParser_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        QTest::newRow("grouped") << "1.234,50" << true << 1234.5;
        QTest::newRow("dot cents") << "12.50" << false << 0.0;
        QTest::newRow("dot decimal") << "22.5" << false << 0.0;
        // Here parseNumber is wider than readNumber: it takes the exponent form of stored numbers,
        // while the reader of typed text refuses "1e5".
        QTest::newRow("written large") << "1E+15" << true << 1e15;
    }
    void sharedParser()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        const auto v = parseNumber(text);
        QCOMPARE(v.has_value(), number);
        if (number)
            QCOMPARE(*v, value);
        // The runtime's test stays lenient for key filters while typing.
        QVERIFY(IsNumeric(QStringLiteral("1.")));
    }

    // A stored number as a box shows it: in the box's mask when that keeps
    // every digit, otherwise written out in full, never in an exponent.
    void storedNumberShown_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cents") << "1234,5" << "#,0.00" << "1.234,50";
        QTest::newRow("whole") << "15" << "#,0" << "15";
        QTest::newRow("tiny") << "1E-07" << "#,0.00" << "0,0000001";
        QTest::newRow("tiny, whole mask") << "1E-07" << "#,0" << "0,0000001";
        QTest::newRow("negative tiny") << "-2,5E-08" << "#,0.00" << "-0,000000025";
        // The mask would round this to 1.234,57 and lose two digits, so the number is written out
        // in full, without the mask's grouping.
        QTest::newRow("more decimals") << "1234,5678" << "#,0.00" << "1234,5678";
        QTest::newRow("decimals under a whole mask") << "0,3" << "#,0" << "0,3";
        // Text that is no number is shown as it stands, so what was stored stays visible. The next
        // row does the same for an empty text.
        QTest::newRow("no number") << "abc" << "#,0.00" << "abc";
        QTest::newRow("empty") << "" << "#,0.00" << "";
        QTest::newRow("fifteen digits under a mask of cents") << "123456789012345" << "#,0.00" << "123.456.789.012.345,00";
        // 1E+15 has sixteen digits, one more than the row above, so the words replace the figure.
        // The reader could not take such a figure back.
        QTest::newRow("past what a box holds") << "1E+15" << "#,0" << "troppo grande";
        QTest::newRow("1e300") << "1e300" << "#,0.00" << "troppo grande";
    }
    void storedNumberShown()
    {
        QFETCH(QString, stored);
        QFETCH(QString, mask);
        QFETCH(QString, shown);
        QCOMPARE(storedNumberText(stored, mask), shown);
        // What a box shows of a number, the reader takes back.
        if (parseNumber(stored) && !isTooLarge(shown))
            QVERIFY2(readNumber(shown, QStringLiteral("Importo")).ok, qPrintable(shown));
    }

    void checkShowsTheRefusal()
    {
        // The recorder is set up before the first check and lives through the whole test, so its
        // count adds up over all three checks.
        MsgBoxRecorder boxes;
        QLineEdit box;
        box.setText(QStringLiteral("22.5"));
        QVERIFY(!checkNumber(&box, QStringLiteral("Aliquota IVA"), NumberRule::percent()).has_value());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.calls()[0].title, QStringLiteral("Brontesa 2"));
        QCOMPARE(boxes.calls()[0].icon(), int(vbCritical));
        QVERIFY(boxes.calls()[0].prompt.startsWith(QStringLiteral("Il campo \"Aliquota IVA\"")));
        box.setText(QStringLiteral("22,5"));
        const auto r = checkNumber(&box, QStringLiteral("Aliquota IVA"), NumberRule::percent());
        QVERIFY(r.has_value());
        QCOMPARE(r->value, 22.5);
        box.clear();
        // The last argument makes a value compulsory: an empty box, which readNumber accepts, is
        // now refused with a request of its own.
        QVERIFY(!checkNumber(&box, QStringLiteral("Quantità"), {}, QStringLiteral("Brontesa 2"), true));
        QCOMPARE(boxes.last().prompt, QStringLiteral("Inserire un valore nel campo \"Quantità\"."));
        // One box came from "22.5" and one from the empty field. A total of two also proves that
        // the accepted "22,5" opened none.
        QCOMPARE(boxes.count(), 2);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("iso");
        QTest::newRow("date") << "14/12/2026" << "2026-12-14";
        QTest::newRow("leap day") << "29/02/2028" << "2028-02-29";
        QTest::newRow("empty") << "" << "";
        // This is what a date mask leaves when nothing is typed. The text is not empty, so it gets
        // the message for an invalid date and not the one asking for a value.
        QTest::newRow("blank mask") << "  /  /    " << "";
        QTest::newRow("impossible") << "31/02/2026" << "";
        QTest::newRow("not leap") << "29/02/2027" << "";
        QTest::newRow("month 13") << "01/13/2026" << "";
        QTest::newRow("words") << "domani" << "";
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QString, iso);
        MsgBoxRecorder boxes;
        const auto d = checkDateText(text, nullptr, QStringLiteral("Data consegna"));
        // An empty iso column stands for a refusal: value_or turns a missing date into an empty
        // text, so one comparison serves both kinds of row.
        QCOMPARE(d.value_or(QString()), iso);
        // A refusal must show exactly one box and a good date none. The checks below read
        // calls()[0], so they rely on this count.
        QCOMPARE(boxes.count(), iso.isEmpty() ? 1 : 0);
        if (!iso.isEmpty())
            return;
        if (text.isEmpty()) {
            // Empty, it is asked for as every date box asks it, with a warning.
            QCOMPARE(boxes.calls()[0].prompt, QStringLiteral("Il campo \"Data consegna\" non può restare vuoto.\n"
                                                             "Scrivere una data del calendario nella forma 14/12/2026 "
                                                             "(giorno/mese/anno)."));
            QCOMPARE(boxes.calls()[0].icon(), int(vbExclamation));
            return;
        }
        QCOMPARE(boxes.calls()[0].prompt, QStringLiteral("La data inserita non è valida.\n"
                                                         "Scrivere nel campo \"Data consegna\" una data del calendario "
                                                         "nella forma 14/12/2026 (giorno/mese/anno)."));
        QCOMPARE(boxes.calls()[0].icon(), int(vbCritical));
    }
};

// The tests create a QLineEdit, which needs a running QApplication; this macro supplies it
// together with main. The moc file is included below because the Q_OBJECT class is declared in
// this source and not in a header.
QTEST_MAIN(TstNumbers)
#include "tst_numbers.moc"
