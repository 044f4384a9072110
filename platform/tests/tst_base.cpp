/*
 * Checks the base layer with Qt Test: line ends, Italian numbers and dates, raised errors,
 * recorded message boxes, the settings store and the list view. Conversions are mostly
 * table-driven: a slot ending in _data fills rows, and the slot of the same name runs once per row
 * and fetches the columns by name. Two tests instead compare the code with a second way to the
 * same result, on pseudo-random input whose fixed seeds make a failure repeatable. The settings
 * tests make a TestFolder before they touch a setting, and count writes as differences of
 * settingsSyncs(), because that counter runs on from earlier tests.
 */
#include "platform/text/Italian.h"
#include "platform/text/LineEnds.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/Settings.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

using namespace plat;

// The class has no fields: what a test needs lives in its own locals, so nothing here passes from
// one slot to the next. Qt Test finds the private slots through the meta-object, so a test
// declared outside that section would silently not run.
class TstBase : public QObject {
    Q_OBJECT
private slots:
    // One input with three expected results, because the three conversions treat a CR differently.
    // A new row must fill the four columns in the order they are added here.
    void lineEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("crLf");     // toCrLf
        QTest::addColumn<QString>("feeds");    // fromCrLf
        QTest::addColumn<QString>("anyCrLf");  // crLfLines
        QTest::newRow("empty") << "" << "" << "" << "";
        QTest::newRow("no line end") << "abc" << "abc" << "abc" << "abc";
        QTest::newRow("line feeds") << "a\nb\n" << "a\r\nb\r\n" << "a\nb\n" << "a\r\nb\r\n";
        // toCrLf looks at the LF alone, so an existing pair gains a second CR: "a\r\nb" becomes
        // "a\r\r\nb". crLfLines goes through the plain form first and leaves the pair as it was.
        QTest::newRow("CR LF") << "a\r\nb" << "a\r\r\nb" << "a\nb" << "a\r\nb";
        // A CR by itself is no line end to toCrLf, which leaves it, but is one to fromCrLf, which
        // turns it into LF.
        QTest::newRow("lone CR") << "a\rb\r" << "a\rb\r" << "a\nb\n" << "a\r\nb\r\n";
        // Read from the left, the input holds CR LF, LF, CR, CR LF before the x, so four line
        // ends, then LF and CR after it, so two. The third CR must stand alone, since the one
        // after it belongs to the next LF.
        QTest::newRow("mixed, ends at the edges") << "\r\n\n\r\r\nx\n\r" << "\r\r\n\r\n\r\r\r\nx\r\n\r"
                                                  << "\n\n\n\nx\n\n" << "\r\n\r\n\r\n\r\nx\r\n\r\n";
        // LF CR is not a pair: it counts as two line ends, an LF and then a lone CR.
        QTest::newRow("LF CR") << "a\n\rb" << "a\r\n\rb" << "a\n\nb" << "a\r\n\r\nb";
    }
    // Line ends converted in one pass, each kind as replacing them one at
    // a time did.
    void lineEnds()
    {
        QFETCH(QString, text);
        QFETCH(QString, crLf);
        QFETCH(QString, feeds);
        QFETCH(QString, anyCrLf);
        QCOMPARE(toCrLf(text), crLf);
        // The reference works on a copy, since QString::replace changes the string it is called on
        // and text is needed again below.
        QCOMPARE(toCrLf(text), QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
        QCOMPARE(fromCrLf(text), feeds);
        // The pairs must be replaced before the lone CRs. The other way round, "\r\n" would first
        // become "\n\n" and count as two line ends.
        QCOMPARE(fromCrLf(text),
                 QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        QCOMPARE(crLfLines(text), anyCrLf);
        QCOMPARE(crLfLines(text), toCrLf(fromCrLf(text)));
        // The text already there ends in a bare LF on purpose: appending converts what is added
        // and must leave "x\n" as it stands.
        QString after = QStringLiteral("x\n");
        appendCrLfLines(after, text);
        QCOMPARE(after, QStringLiteral("x\n") + anyCrLf);
    }
    // The value column counts for the numeric rows; where numeric is false, the 0.0 is a filler
    // that isNumeric() does not compare.
    void isNumeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << "12" << true << 12.0;
        QTest::newRow("blanks") << "  7 " << true << 7.0;
        QTest::newRow("decimal comma") << "1234,5" << true << 1234.5;
        // The point groups thousands and the comma starts the decimals, so "1.234,50" is 1234.5.
        QTest::newRow("grouped") << "1.234,50" << true << 1234.5;
        QTest::newRow("negative") << "-0,25" << true << -0.25;
        // A minus after the digits negates as one before them does: "3-" is -3.
        QTest::newRow("trailing sign") << "3-" << true << -3.0;
        QTest::newRow("exponent") << "1,5E3" << true << 1500.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("letters") << "12a" << false << 0.0;
        QTest::newRow("two commas") << "1,2,3" << false << 0.0;
        QTest::newRow("lone sign") << "-" << false << 0.0;
        // Digits may be missing on one side of the comma but not on both: "5," is 5 and ",5" is
        // 0.5, while "," alone is no number.
        QTest::newRow("comma last") << "5," << true << 5.0;
        QTest::newRow("comma first") << ",5" << true << 0.5;
        QTest::newRow("lone comma") << "," << false << 0.0;
        QTest::newRow("leading zeros") << "-007,50" << true << -7.5;
        QTest::newRow("long fraction") << "0,1000000000000000055511151231257827" << true << 0.1;
        QTest::newRow("a name") << "Descrizione" << false << 0.0;
        QTest::newRow("exponent alone") << "e5" << false << 0.0;
        QTest::newRow("exponent without point") << "2e3" << true << 2000.0;
        // Far more digits than a 64-bit integer can hold, so a reading that gathers the digits in
        // one would overflow here.
        QTest::newRow("a hundred digits") << QString(100, QLatin1Char('1')) << true << 1.1111111111111111e99;
    }

    // A number in the plain form ("-1234,5") reads as the same number
    // written with a blank before it, which takes the general reading.
    void plainNumbersReadAsAnyOther()
    {
        // The seed is fixed, so each run tries the same 100000 texts and a failing one comes back.
        std::mt19937_64 random(7);
        for (int i = 0; i < 100000; ++i) {
            QString text;
            // About one text in four is negative, including "-" with no digits and minus zero.
            if (random() % 4 == 0)
                text += QLatin1Char('-');
            // whole runs from 0 to 16 and fraction from -1 to 17. A fraction of -1 means no comma,
            // and 0 a comma with nothing after it, so the empty text, "-", "," and "5," can come
            // up beside ordinary numbers.
            const int whole = int(random() % 17), fraction = int(random() % 19) - 1;
            for (int d = 0; d < whole; ++d)
                text += QLatin1Char(char('0' + random() % 10));
            if (fraction >= 0)
                text += QLatin1Char(',');
            for (int d = 0; d < fraction; ++d)
                text += QLatin1Char(char('0' + random() % 10));
            const auto plain = parseNumber(text), general = parseNumber(QLatin1Char(' ') + text);
            // Two refusals count as agreement, because two empty optionals are equal. The sign bit
            // is compared apart since -0.0 == 0.0 holds, and a lost minus in "-0" would otherwise
            // pass.
            if (plain != general || (plain && std::signbit(*plain) != std::signbit(*general)))
                QFAIL(qPrintable(text));
        }
    }
    void isNumeric()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(double, value);
        // IsNumeric and CDbl must agree: what the first accepts the second converts, and what it
        // refuses makes CDbl throw instead of giving 0.
        QCOMPARE(IsNumeric(text), numeric);
        // QCOMPARE allows doubles a small relative difference, so the last bits are not checked
        // here. The exact comparison is in plainNumbersReadAsAnyOther().
        if (numeric)
            QCOMPARE(CDbl(text), value);
        else
            QVERIFY_THROWS_EXCEPTION(RuntimeError, CDbl(text));
    }

    // The rows sit around the limits of C's "%.15G": fifteen significant digits, and an exponent
    // from 1e15 upwards and below 0.0001. numberTextAsC() covers the range between them with
    // pseudo-random values.
    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("integer") << 22.0 << "22";
        QTest::newRow("decimal") << 1234.5 << "1234,5";
        QTest::newRow("negative") << -0.125 << "-0,125";
        QTest::newRow("fifteen digits") << 123456789012345.0 << "123456789012345";
        // Never in exponent form: written out in full.
        QTest::newRow("large") << 1e15 << "1000000000000000";
        QTest::newRow("small") << 0.00001 << "0,00001";
        QTest::newRow("a tiny quantity") << 5e-05 << "0,00005";
        QTest::newRow("a tiny rate") << 1e-7 << "0,0000001";
        QTest::newRow("a tiny negative") << -2.5e-08 << "-0,000000025";
        QTest::newRow("large with digits") << 1.25e20 << "125000000000000000000";
        // Rounding to fifteen digits turns the sixteenth into a zero that keeps the place:
        // 1234567890123456 becomes 1234567890123460.
        QTest::newRow("sixteen digits rounded to fifteen") << 1234567890123456.0 << "1234567890123460";
        QTest::newRow("one third") << 1.0 / 3.0 << "0,333333333333333";
        // Rounding to fifteen digits carries through all the nines and adds a digit, so the result
        // is 1e15, just where C would change to an exponent. The form has to be chosen after
        // rounding, not before.
        QTest::newRow("rounded up to the next power") << 999999999999999.9 << "1000000000000000";
        QTest::newRow("smallest without exponent") << 0.0001 << "0,0001";
        // The largest double has 309 digits before the comma: fifteen significant ones and 294
        // zeros.
        QTest::newRow("huge") << 1.7976931348623157e308 << QStringLiteral("179769313486232") + QString(294, u'0');
        // The smallest double has its first significant digit in the 324th decimal place, hence
        // 323 zeros after the comma.
        QTest::newRow("tiny") << 4.9406564584124654e-324 << QStringLiteral("0,") + QString(323, u'0') + "494065645841247";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "NAN";
        QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << "-INF";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        // Qualified because inside the class the bare name finds this slot, which hides the
        // function under test.
        QCOMPARE(plat::numberText(value), text);
    }

    // Written as C's "%.15G" writes it, comma for point, where that has no
    // exponent; where it has one, the same number written out in full: no
    // exponent, fifteen significant digits at most, read back as C's text
    // reads.
    void numberTextAsC()
    {
        std::mt19937_64 random(21);
        for (int i = 0; i < 200000; ++i) {
            // Taking 64 random bits as a double reaches very large, very small and infinite values
            // that a random quotient would hardly give. memcpy does it without breaking the
            // aliasing rules.
            const quint64 bits = random();
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            // Odd rounds use a quotient of ordinary size instead: 0 to 99999999 divided by 1 to
            // 10000. Most random bit patterns have an exponent in their text and would leave the
            // exact comparison below little to do.
            if (i % 2)
                value = double(qint64(bits % 100000000)) / double(1 + bits % 10000);
            // Zero and NaN are left to the rows of numberText_data(). Infinity stays in: C writes
            // it as "INF", without an E, so it is compared as text.
            if (value == 0 || std::isnan(value))
                continue;
            char c[64];
            std::snprintf(c, sizeof c, "%.15G", value);
            const QString expected = QString::fromLatin1(c).replace(QLatin1Char('.'), QLatin1Char(','));
            const QString written = plat::numberText(value);
            // Without an exponent the two texts must match character by character. With one, the
            // text cannot be predicted so simply, and its properties are checked instead.
            if (!expected.contains(QLatin1Char('E'))) {
                if (written != expected)
                    QFAIL(qPrintable(expected + QStringLiteral(" written ") + written));
                continue;
            }
            static const QRegularExpression notDigit(QStringLiteral("[^0-9]")), outerZeros(QStringLiteral("^0+|0+$"));
            // Zeros at either end only hold the place, so they go before the digits are counted:
            // "0,000000025" leaves "25", and 1.25e20 written in full leaves "125".
            QString digits = written;
            digits.remove(notDigit).remove(outerZeros);
            // The text read back is compared with C's rounded text and not with value, since
            // fifteen digits do not always identify a double. An empty result of parseNumber
            // differs from any number, so a text it cannot read fails as well.
            if (written.contains(QLatin1Char('E')) || digits.size() > 15
                || plat::parseNumber(written) != std::strtod(c, nullptr))
                QFAIL(qPrintable(expected + QStringLiteral(" written ") + written));
        }
    }

    // The pattern is written with a comma for grouping and a point for the decimals, while the
    // text comes out the Italian way round: "#,0.00" gives "1.234,50".
    void formatNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("amount") << 1234.5 << "#,0.00" << "1.234,50";
        QTest::newRow("millions") << 1234567.891 << "#,0.00" << "1.234.567,89";
        QTest::newRow("half away from zero") << 2.345 << "#,0.00" << "2,35";
        QTest::newRow("above half") << 2.3451 << "#,0.00" << "2,35";
        QTest::newRow("negative") << -1234.5 << "#,0.00" << "-1.234,50";
        // The minus depends on the rounded result: -0.001 rounds to zero at two decimals, and zero
        // is shown without a sign.
        QTest::newRow("no minus zero") << -0.001 << "#,0.00" << "0,00";
        // A half goes up here, 1234.5 to 1235, whereas CInt below takes a half to the even
        // neighbour. The two roundings must not be merged.
        QTest::newRow("whole, half away from zero") << 1234.5 << "#,0" << "1.235";
        // With no "#," in the pattern the thousands are not grouped.
        QTest::newRow("plain") << 1234.5 << "0.00" << "1234,50";
    }
    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(plat::formatNumber(value, pattern), text);
    }

    void roundingAndOverflow()
    {
        // A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and "-2,5" read from text
        // gives -2.
        QCOMPARE(CInt(2.5), qint16(2));
        QCOMPARE(CInt(3.5), qint16(4));
        QCOMPARE(CInt(QStringLiteral("-2,5")), qint16(-2));
        QCOMPARE(CInt(32767), qint16(32767));
        // The result is a qint16, so 32767 is the last value that fits. One more must raise error
        // 6 and not wrap round to -32768; if the call returns, QFAIL ends the test.
        try {
            CInt(32768);
            QFAIL("no overflow");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), 6);
        }
        // An invalid QVariant stands for null here, and CDbl raises error 94 for it instead of
        // converting it to 0.
        try {
            CDbl(QVariant());
            QFAIL("no error");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), 94);
        }
    }

    // Each row goes from the text typed to the stored form and back to the text shown, so "shown"
    // is the normal form of "screen" and may differ from it.
    void dates_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date") << "14/12/2026" << QVariant("2026-12-14") << "14/12/2026";
        // The day comes first, so 1/2 is the first of February. The two-digit year 26 is read as
        // 2026, and the text shown has its zeros filled in.
        QTest::newRow("short year") << "1/2/26" << QVariant("2026-02-01") << "01/02/2026";
        QTest::newRow("dashes") << "14-12-2026" << QVariant("2026-12-14") << "14/12/2026";
        QTest::newRow("with time") << "14/12/2026 10:30" << QVariant("2026-12-14 10:30:00")
                                   << "14/12/2026 10:30:00";
        // Empty input is accepted and stored as null. That is not the same as a refusal, which
        // storedDate reports with an empty optional.
        QTest::newRow("empty is null") << "" << QVariant() << "";
    }
    void dates()
    {
        QFETCH(QString, screen);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        const auto s = storedDate(screen);
        // Checked before s is dereferenced, since reading an empty optional is undefined
        // behaviour; QVERIFY leaves the slot if it fails.
        QVERIFY(s.has_value());
        QCOMPARE(s->isNull(), stored.isNull());
        // A null has no text to turn back, so for the empty row the test ends at the null check.
        if (!stored.isNull()) {
            QCOMPARE(s->toString(), stored.toString());
            QCOMPARE(displayDate(s->toString()), shown);
        }
    }
    // What a date box refuses as a day its month does not have: a whole
    // date only, never one still being typed or another form.
    void impossibleDays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("impossible");
        QTest::newRow("31 February") << "31/02/2026" << true;
        QTest::newRow("29 February, common year") << "29/02/2026" << true;
        QTest::newRow("31 April") << "31/04/2026" << true;
        QTest::newRow("31 June") << "31/06/2026" << true;
        QTest::newRow("31 September") << "31/09/2026" << true;
        QTest::newRow("31 November") << "31/11/2026" << true;
        // The month may be written with one digit, while the year must have its four, as the row
        // with year 20 shows.
        QTest::newRow("single-digit month") << "31/4/2026" << true;
        QTest::newRow("29 February, leap year") << "29/02/2028" << false;
        QTest::newRow("30 April") << "30/04/2026" << false;
        QTest::newRow("year still typed") << "31/02/20" << false;
        // Neither this nor month 13 is a date, yet both give false: the function singles out a day
        // its own month lacks, so false does not mean the date is good.
        QTest::newRow("day 32") << "32/01/2026" << false;
        QTest::newRow("month 13") << "31/13/2026" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("words") << "oggi" << false;
    }
    void impossibleDays()
    {
        QFETCH(QString, text);
        QFETCH(bool, impossible);
        QCOMPARE(impossibleDay(text), impossible);
    }
    void badDates()
    {
        // An empty optional means the text was refused. A caller has to test it before the null
        // check, because a blank text is accepted and gives a null value, as the blank number
        // further down shows.
        QVERIFY(!storedDate(QStringLiteral("31/02/2026")).has_value());
        QVERIFY(!storedDate(QStringLiteral("domani")).has_value());
        QVERIFY(!storedNumber(QStringLiteral("1,2,3")).has_value());
        QCOMPARE(storedNumber(QStringLiteral("1.234,50"))->toDouble(), 1234.5);
        QVERIFY(storedNumber(QStringLiteral(" "))->isNull());
        // displayDate has no way to report a failure: what it cannot read comes back unchanged.
        QCOMPARE(displayDate(QStringLiteral("non una data")), QStringLiteral("non una data"));
        // Stored dates that are no day of the calendar are shown as stored.
        QCOMPARE(displayDate(QStringLiteral("2026-02-30")), QStringLiteral("2026-02-30"));
        QCOMPARE(displayDate(QStringLiteral("2026-1a-01")), QStringLiteral("2026-1a-01"));
        // A year below 1000 is still a valid date, and it keeps its four digits when shown.
        QCOMPARE(displayDate(QStringLiteral("0999-01-05")), QStringLiteral("05/01/0999"));
    }

    void ignoreErrorsKeepsGoing()
    {
        int steps = 0;
        // The counter goes up before the error is raised, so a final count of 2 proves that both
        // callables ran. The result is false when the callable raised, and the number stays
        // readable through lastErrorNumber().
        QVERIFY(!ignoreErrors([&] { ++steps; raise(ErrSubscript); }));
        QCOMPARE(lastErrorNumber(), 9);
        QVERIFY(ignoreErrors([&] { ++steps; }));
        QCOMPARE(steps, 2);
    }

    void msgBoxRecorder()
    {
        // The answer given here is the standing one, while answerNext() serves one box. So the
        // first question gets Yes and the second falls back to No.
        testing::MsgBoxRecorder rec(vbNo);
        rec.answerNext(vbYes);
        QCOMPARE(MsgBox(QStringLiteral("Si desidera eliminare il record selezionato?"), vbYesNo | vbQuestion,
                        QStringLiteral("Brontesa 2")),
                 int(vbYes));
        QCOMPARE(MsgBox(QStringLiteral("di nuovo?"), vbYesNo), int(vbNo));
        // A box without a button argument gives OK although the standing answer is No, a button it
        // does not have.
        QCOMPARE(MsgBox(QStringLiteral("ok")), int(vbOK));
        QCOMPARE(rec.count(), 3);
        QCOMPARE(rec.calls().first().title, QStringLiteral("Brontesa 2"));
        // Icon and buttons were passed as one combined value, vbYesNo | vbQuestion, and the
        // recorder splits it again.
        QCOMPARE(rec.calls().first().icon(), int(vbQuestion));
        QCOMPARE(rec.calls().first().buttons(), int(vbYesNo));
    }

    void settingsStore()
    {
        testing::TestFolder folder;
        // Nothing is saved in the new folder yet, so the read returns the default passed as the
        // last argument.
        QCOMPARE(GetSetting(kAppName, QStringLiteral("Moduli"), QStringLiteral("Count"), QStringLiteral("0")),
                 QStringLiteral("0"));
        SaveSetting(kAppName, QStringLiteral("Moduli"), QStringLiteral("1Name"), QStringLiteral("Clienti"));
        QCOMPARE(GetSetting(kAppName, QStringLiteral("Moduli"), QStringLiteral("1Name")), QStringLiteral("Clienti"));
        const QString file = folder.settingsFolder() + QStringLiteral("/Tessaro.ini");
        QVERIFY(QFile::exists(file));
        // The same value again does not write the file; another one does.
        const QDateTime written = QFileInfo(file).lastModified();
        // Without the pause, a needless second write could fall within the same tick of the file's
        // time stamp and go unnoticed.
        QTest::qWait(20);
        SaveSetting(kAppName, QStringLiteral("Moduli"), QStringLiteral("1Name"), QStringLiteral("Clienti"));
        QCOMPARE(QFileInfo(file).lastModified(), written);
        SaveSetting(kAppName, QStringLiteral("Moduli"), QStringLiteral("1Name"), QStringLiteral("Fornitori"));
        QCOMPARE(GetSetting(kAppName, QStringLiteral("Moduli"), QStringLiteral("1Name")), QStringLiteral("Fornitori"));
        // Given no key, the call removes the whole section, so the single value in it must be gone
        // as well.
        DeleteSetting(kAppName, QStringLiteral("Moduli"));
        QVERIFY(!HasSetting(kAppName, QStringLiteral("Moduli"), QStringLiteral("1Name")));
    }

    // Many values written as one: seen at once by every read, on disk in
    // one write when the batch ends, also when it ends by a failure.
    void settingsBatchWritesOnce()
    {
        testing::TestFolder folder;
        const QString file = folder.settingsFolder() + QStringLiteral("/Tessaro.ini");
        const QString section = QStringLiteral("Moduli");
        // The file's own lines: a store of this process would show what it
        // holds in memory.
        const auto onDisk = [&](const QString& key) {
            // A file that cannot be opened and a key that is not there both give a null string,
            // which is what the check inside the batch expects while nothing is written.
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                return QString();
            const QString prefix = key + QLatin1Char('=');
            for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
                if (line.startsWith(prefix))
                    return line.mid(prefix.size()).trimmed();
            return QString();
        };
        // The counter is compared as a difference, since earlier tests in this process have
        // already raised it.
        const int before = settingsSyncs();
        {
            SettingsBatch batch;
            for (int n = 1; n <= 20; ++n)
                SaveSetting(kAppName, section, QString::number(n) + QStringLiteral("Name"), QString::number(n));
            SaveSetting(kAppName, section, QStringLiteral("Count"), QStringLiteral("20"));
            // Within the batch the two views differ on purpose: GetSetting and HasSetting see the
            // new values, while the file does not hold them yet.
            QCOMPARE(GetSetting(kAppName, section, QStringLiteral("20Name")), QStringLiteral("20"));
            QVERIFY(HasSetting(kAppName, section, QStringLiteral("Count")));
            QCOMPARE(onDisk(QStringLiteral("Count")), QString());
            batch.finish();
        }
        // Counted after the block has closed, so it also shows that the destructor does not write
        // a second time once finish() has run. The 21 values made one write.
        QCOMPARE(settingsSyncs() - before, 1);
        QCOMPARE(onDisk(QStringLiteral("Count")), QStringLiteral("20"));
        QCOMPARE(onDisk(QStringLiteral("20Name")), QStringLiteral("20"));

        // Left without finish: what it holds is still written.
        try {
            // The raised error unwinds past the batch before the catch is reached, so the value
            // can get to disk only through the destructor.
            SettingsBatch batch;
            SaveSetting(kAppName, section, QStringLiteral("Count"), QStringLiteral("21"));
            raise(ErrFileIo, QStringLiteral("a metà"));
        } catch (const RuntimeError&) {
        }
        QCOMPARE(onDisk(QStringLiteral("Count")), QStringLiteral("21"));

        // Outside a batch each value is on disk when the call returns.
        const int single = settingsSyncs();
        SaveSetting(kAppName, section, QStringLiteral("Count"), QStringLiteral("22"));
        QCOMPARE(settingsSyncs() - single, 1);
        QCOMPARE(onDisk(QStringLiteral("Count")), QStringLiteral("22"));
    }

    // A value kept for later (a screen's help page) is read at once and
    // touches no file; the next batch writes it with its own values in one
    // write, and so does leaving the folder; a plain write of the key
    // takes its place.
    void settingsKeptForLater()
    {
        auto folder = std::make_unique<testing::TestFolder>();
        const QString file = folder->settingsFolder() + QStringLiteral("/Tessaro.ini");
        const auto onDisk = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        const QString section = QStringLiteral("Generale"), key = QStringLiteral("HelpFile");
        const int before = settingsSyncs();
        SaveSettingLater(kAppName, section, key, QStringLiteral("pagina uno"));
        QCOMPARE(GetSetting(kAppName, section, key), QStringLiteral("pagina uno"));
        QVERIFY(HasSetting(kAppName, section, key));
        // The second value replaces the waiting one, so a single value is left to write: "pagina
        // uno" must not reach the file.
        SaveSettingLater(kAppName, section, key, QStringLiteral("pagina due"));
        QCOMPARE(GetSetting(kAppName, section, key), QStringLiteral("pagina due"));
        QCOMPARE(settingsSyncs(), before);
        QVERIFY(!onDisk().contains(QStringLiteral("pagina")));
        {
            SettingsBatch batch;
            SaveSetting(kAppName, QStringLiteral("Moduli"), QStringLiteral("Count"), QStringLiteral("3"));
            batch.finish();
        }
        // One write in all: the batch took the waiting value along with its own, and finish() and
        // the destructor did not each add one.
        QCOMPARE(settingsSyncs() - before, 1);
        QVERIFY(onDisk().contains(QStringLiteral("HelpFile=pagina due")));
        QVERIFY(onDisk().contains(QStringLiteral("Count=3")));

        // Written as the folder changes (a test's, the user's).
        SaveSettingLater(kAppName, section, key, QStringLiteral("pagina tre"));
        // The waiting value belongs to the folder being left, so it must be written there before
        // the change. The path read below still names the old file, and the new folder knows
        // nothing of the key.
        setSettingsFolder(folder->settingsFolder() + QStringLiteral("/altra"));
        QVERIFY(onDisk().contains(QStringLiteral("HelpFile=pagina tre")));
        QCOMPARE(GetSetting(kAppName, section, key), QString());
        setSettingsFolder(folder->settingsFolder());
        QCOMPARE(GetSetting(kAppName, section, key), QStringLiteral("pagina tre"));

        // The same value again is no change; a plain write wins.
        const int again = settingsSyncs();
        // The value equals the one already in the file, so nothing is left waiting and
        // writeLaterSettings() adds no write.
        SaveSettingLater(kAppName, section, key, QStringLiteral("pagina tre"));
        writeLaterSettings();
        QCOMPARE(settingsSyncs(), again);
        SaveSettingLater(kAppName, section, key, QStringLiteral("pagina quattro"));
        // The plain write must also drop the waiting value. Otherwise the next line would put
        // "pagina quattro" over the newer "pagina cinque".
        SaveSetting(kAppName, section, key, QStringLiteral("pagina cinque"));
        writeLaterSettings();
        QCOMPARE(GetSetting(kAppName, section, key), QStringLiteral("pagina cinque"));
        QVERIFY(onDisk().contains(QStringLiteral("HelpFile=pagina cinque")));
        SaveSettingLater(kAppName, section, key, QStringLiteral("pagina sei"));
        // Deleting the section has to discard the waiting value too, or the next write would bring
        // the deleted key back.
        DeleteSetting(kAppName, section);
        QVERIFY(!HasSetting(kAppName, section, key));
        writeLaterSettings();
        QVERIFY(!onDisk().contains(QStringLiteral("HelpFile")));
    }

    // A program that ends through exit() (a tool's error, a benchmark)
    // after a setting was written aside ends with its own code: the
    // writer's thread never aborts it.
    void exitAfterAWriteAsideKeepsItsCode()
    {
        testing::TestFolder folder;
        QProcess program;
        // The child's output goes to this test's own output, so its messages can be read when the
        // test fails.
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        // What an exit() from the middle of a program leaves allocated is
        // no leak of its own (a sanitizer build).
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The option is added behind the present ones, which keeps them in force. Where the
        // variable is not set, the environment stays as it is.
        if (const QString asan = env.value(QStringLiteral("ASAN_OPTIONS")); !asan.isEmpty())
            env.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral(":detect_leaks=0"));
        program.setProcessEnvironment(env);
        // SETTINGS_EXIT must be defined by the build as a string literal naming the program to
        // run. The arguments are the settings folder and the exit code expected below.
        program.start(QStringLiteral(SETTINGS_EXIT), {folder.settingsFolder(), QStringLiteral("3")});
        // -1 waits without a time limit. The result is false as well when the program could not be
        // started.
        QVERIFY(program.waitForFinished(-1));
        // Checked before the code, since the exit code has a meaning only after a normal exit and
        // not after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 3);
        QFile file(folder.settingsFolder() + QStringLiteral("/Tessaro.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly) && file.readAll().contains("HelpFile=pagina scritta"));
    }

    void settingsBatchTellsAFailedWrite()
    {
        testing::TestFolder folder;
        // A file where the settings folder should be: nothing can be written.
        const QString blocked = folder.file(QStringLiteral("bloccata"));
        // Opening for writing and closing again leaves an empty file, whose path then serves as
        // the settings folder.
        QFile f(blocked);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        setSettingsFolder(blocked);
        SettingsBatch batch;
        SaveSetting(kAppName, QStringLiteral("Moduli"), QStringLiteral("Count"), QStringLiteral("1"));
        try {
            // SaveSetting inside the batch raises nothing although the folder is unusable, so the
            // error has to come from finish(), the one place where the caller can still handle it.
            batch.finish();
            QFAIL("the failed write was not told");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), int(ErrFileIo));
            QVERIFY2(e.description().startsWith(QStringLiteral("Impossibile salvare le impostazioni nel file ")),
                     qPrintable(e.description()));
        }
    }

    void deliveredDatabaseHasLockTable()
    {
        testing::TestFolder folder;
        // sql() gives its result as text. "0" says that the table can be queried and has no rows.
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from ID")), QStringLiteral("0"));
    }

    void listViewSortsWithoutCase()
    {
        ListView lv;
        lv.addColumnHeader(QStringLiteral("Codice"));
        lv.addColumnHeader(QStringLiteral("Nome"));
        lv.addRows({{"b", "2"}, {"A", "1"}, {"c", "3"}});
        lv.addItem(QStringLiteral("a2"));
        // Items count from 1 and columns from 0. The item added last is number 4, and its sub-item
        // is read back from column 1.
        lv.addSubItem(4, QStringLiteral("4"));
        QCOMPARE(lv.itemCount(), 4);
        QCOMPARE(lv.itemText(4, 1), QStringLiteral("4"));
        lv.setSortKey(0);
        lv.setSorted(true);
        QCOMPARE(lv.itemText(1), QStringLiteral("A"));
        QCOMPARE(lv.itemText(2), QStringLiteral("a2"));
        QCOMPARE(lv.itemText(3), QStringLiteral("b"));
        lv.selectIndex(3);
        QCOMPARE(lv.selectedIndex(), 3);
        // The screens' operations reach the selection by name.
        QVERIFY(lv.setProperty("SelectedIndex", 2));
        QCOMPARE(lv.property("SelectedIndex").toInt(), 2);
        QCOMPARE(lv.property("ItemCount").toInt(), 4);
    }

    // Sorted in either order, a page keeps the case-blind order and, among
    // equal values, the order it was read in; accented values too.
    void listViewSortOrder_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("descending");
        // Both lists hold values that differ in case alone, such as rossi, ROSSI and Rossi, to
        // show whether equal rows keep their order. The second list adds accented letters.
        const QStringList ascii{"rossi", "Bianchi", "ROSSI", "b", "Rossi", "", "bianchi2", "AR00010", "ar00002", "Z"};
        const QStringList accents{"Èrba", "erba", "Zeta", "élite", "Elite", "ERBA", "éLite"};
        QTest::newRow("plain, ascending") << ascii << false;
        QTest::newRow("plain, descending") << ascii << true;
        QTest::newRow("accented, ascending") << accents << false;
        QTest::newRow("accented, descending") << accents << true;
    }
    void listViewSortOrder()
    {
        QFETCH(QStringList, values);
        QFETCH(bool, descending);
        ListView lv;
        lv.addColumnHeader(QStringLiteral("Nome"));
        lv.addColumnHeader(QStringLiteral("Riga"));
        QList<QStringList> rows;
        // The second column records the position each row was read in, which tells rows with equal
        // names apart once they are sorted.
        for (int i = 0; i < values.size(); ++i)
            rows.append({values.at(i), QString::number(i)});
        lv.addRows(rows);
        QList<QStringList> expected = rows;
        // The comparison is turned round for descending order, not the finished list. Reversing
        // the list would also reverse equal rows, while rossi, ROSSI and Rossi must stay in the
        // order 0, 2, 4 both ways.
        std::stable_sort(expected.begin(), expected.end(), [&](const QStringList& a, const QStringList& b) {
            const int c = QString::compare(a.at(0), b.at(0), Qt::CaseInsensitive);
            return descending ? c > 0 : c < 0;
        });
        lv.setSortKey(0);
        lv.setSortOrder(descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        lv.setSorted(true);
        // Comparing the recorded positions checks more than the names would, since it also catches
        // equal rows that changed places. The list counts its items from 1, hence i + 1.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(lv.itemText(i + 1, 1), expected.at(i).at(1));
    }
};

// With the widgets module this creates the QApplication that ListView needs. The .moc file has to
// be included here because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstBase)
#include "tst_base.moc"
