/*
 * Checks the calculations behind the screens without opening a window or a database: VAT totals,
 * which resizes to handle, the next free code, the order of a list and the fitting of a logo.
 * Nearly all are tables: a function ending in _data adds named rows, and the test of the same name
 * runs once per row and fetches the columns by name, so names and types must agree in both. The
 * resize tests differ in that their answers depend on the calls made before, counted from the last
 * reset.
 */
#include "base/documents/VatTable.h"
#include "base/registries/CodeProposal.h"
#include "base/registries/LogoFit.h"
#include "base/shared/IdList.h"
#include "base/shared/ResizeCount.h"

#include <QTest>

#include <limits>

using namespace BRT2Base;

// Lets lists of VatEntry travel through a test table as a column. It has to stand outside any
// namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(BRT2Base::VatEntry)

class TstLogic : public QObject {
    Q_OBJECT

    // A figure too large for a box, in the rows below.
    static constexpr double tooLarge = -std::numeric_limits<double>::infinity();
    // Turns a result with no value into minus infinity, which no real amount equals, so that lists
    // with and without figures can be compared in one step.
    static QList<double> figures(const QList<std::optional<double>>& values)
    {
        QList<double> out;
        for (const auto& v : values)
            out << v.value_or(tooLarge);
        return out;
    }

private slots:
    // The VAT summary: bases add up to net + charges, each tax is its base
    // times its rate, rounded to the cent.
    void vat_data()
    {
        QTest::addColumn<QList<VatEntry>>("entries");
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("charges");
        QTest::addColumn<QList<double>>("bases");
        QTest::addColumn<QList<double>>("taxes");
        // The 100 of goods is discounted to a net of 90, and charges of 5 make the base 95; 22 %
        // of that is 20.90.
        QTest::newRow("one rate, discount and charges")
            << QList<VatEntry>{{22.0, 100}} << 90.0 << 5.0 << QList<double>{95} << QList<double>{20.90};
        QTest::newRow("two rates, no discount")
            << QList<VatEntry>{{22.0, 30}, {4.0, 5}} << 35.0 << 0.0 << QList<double>{30, 5} << QList<double>{6.60, 0.20};
        QTest::newRow("rounded per rate")
            << QList<VatEntry>{{22.0, 10.01}} << 10.01 << 0.0 << QList<double>{10.01} << QList<double>{2.20};
        // Charges of 1 are shared by amount: 10 of 30 gives 0.333, so the first base rounds to
        // 10.33 and the last takes the rest of 31, which is 20.67. Rounding both bases
        // independently could miss the total by a cent.
        QTest::newRow("a cent left over goes to the last rate")
            << QList<VatEntry>{{22.0, 10}, {4.0, 20}} << 30.0 << 1.0 << QList<double>{10.33, 20.67}
            << QList<double>{2.27, 0.83};
        // Net and charges make 122, shared as 100 to 30: 93.846 becomes 93.85, and the last rate
        // gets the remaining 28.15.
        QTest::newRow("discount split by amounts")
            << QList<VatEntry>{{22.0, 100}, {4.0, 30}} << 117.0 << 5.0 << QList<double>{93.85, 28.15}
            << QList<double>{20.65, 1.13};
        // A rate that is no number keeps its place, untaxed; the leftover
        // goes to the last rate that is one.
        QTest::newRow("rate that is no number")
            << QList<VatEntry>{{22.0, 10}, {std::nullopt, 0}} << 10.0 << 1.5 << QList<double>{11.5, 0}
            << QList<double>{2.53, 0};
        // With amounts of zero there is no proportion to share by, and dividing by their sum must
        // be avoided. The last rate takes the whole 5 and its tax of 0.20.
        QTest::newRow("lines of no amount take the charges on the last rate")
            << QList<VatEntry>{{22.0, 0}, {4.0, 0}} << 0.0 << 5.0 << QList<double>{0, 5} << QList<double>{0, 0.20};
        // 15,00 at 2,3 % is 0,345, 34,49999999999999 cents in binary.
        QTest::newRow("half a cent of tax rounds up") << QList<VatEntry>{{2.3, 15}} << 15.0 << 0.0
                                                      << QList<double>{15} << QList<double>{0.35};
        // Negative amounts are valid, and their tax is negative too: 22.5 % of -20 is -4.50.
        QTest::newRow("a credit line") << QList<VatEntry>{{22.0, 100}, {22.5, -20}} << 80.0 << 0.0
                                       << QList<double>{100, -20} << QList<double>{22, -4.5};
        // The largest amount a box holds, 9.999.999.999.999,99, and past it:
        // a figure past it is told too large, never wrapped.
        const double largest = 9999999999999.99;
        QTest::newRow("a base at the largest amount") << QList<VatEntry>{{0.0, largest}} << largest << 0.0
                                                      << QList<double>{largest} << QList<double>{0};
        // The charge of 0.01 goes wholly to the first rate and lifts it to 10,000,000,000,000.00.
        // Its base and tax are then too large, while the second rate keeps its zeros.
        QTest::newRow("a base a cent past it") << QList<VatEntry>{{22.0, largest}, {4.0, 0}} << largest << 0.01
                                               << QList<double>{tooLarge, 0} << QList<double>{tooLarge, 0};
        // Twelve lines of 99.999.999,999 x 99.999.999,999 at 22 %.
        const double absurd = 12 * 9999999999800000.0001;
        QTest::newRow("amounts past it") << QList<VatEntry>{{22.0, absurd}, {4.0, 10}} << absurd + 10 << 0.0
                                         << QList<double>{tooLarge, tooLarge} << QList<double>{tooLarge, tooLarge};
        // The limit applies to each figure: here the base still fits and only its tax doesn't, and
        // the second rate is worked out as usual, 4 % of 10 being 0.40.
        QTest::newRow("a tax past it") << QList<VatEntry>{{99999999.999, 9999999999989.99}, {4.0, 10}} << largest
                                       << 0.0 << QList<double>{9999999999989.99, 10} << QList<double>{tooLarge, 0.40};
        // Amounts of opposite signs: a share of the charges many times the
        // charges themselves.
        QTest::newRow("a share of the charges past it")
            << QList<VatEntry>{{22.0, largest}, {4.0, -9999999999999.98}} << 0.01 << 1.0
            << QList<double>{tooLarge, tooLarge} << QList<double>{tooLarge, tooLarge};
    }
    void vat()
    {
        QFETCH(QList<VatEntry>, entries);
        QFETCH(double, net);
        QFETCH(double, charges);
        QFETCH(QList<double>, bases);
        QFETCH(QList<double>, taxes);
        const VatSummary v = vatSummary(entries, net, charges);
        QCOMPARE(figures(v.bases), bases);
        QCOMPARE(figures(v.taxes), taxes);
        // One figure too large leaves the total tax without a value. The return matters: the sums
        // below would include infinity, and totalTax would be read while empty.
        if (bases.contains(tooLarge) || taxes.contains(tooLarge)) {
            QCOMPARE(figures({v.totalTax}), QList<double>{tooLarge});
            return;
        }
        double sumBases = 0, sumTaxes = 0;
        for (double b : figures(v.bases))
            sumBases += b;
        for (double t : figures(v.taxes))
            sumTaxes += t;
        // Compared in whole cents, since sums of binary fractions can differ in their last digits
        // although the amounts agree.
        QCOMPARE(qRound64(sumBases * 100), qRound64((net + charges) * 100));
        QCOMPARE(qRound64(*v.totalTax * 100), qRound64(sumTaxes * 100));
    }
    // Which resizes after a load a screen handles: a size per resize,
    // "s" for each one passed over.
    void resizes_data()
    {
        // Only the second resize after a reset can be passed over, and only when it repeats the
        // size of the first. A second resize to a new size is handled, and so are later repeats.
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<QString>("skipped");
        const QSize a(800, 600), b(1000, 700), sliver(112, 0);
        QTest::newRow("repeated second") << QList<QSize>{a, a, a} << "-s-";
        QTest::newRow("the host: sliver, then full size") << QList<QSize>{sliver, b} << "--";
        QTest::newRow("second to a new size") << QList<QSize>{a, b, b} << "---";
        QTest::newRow("only the second is ever skipped") << QList<QSize>{a, a, a, a} << "-s--";
        QTest::newRow("first after the load") << QList<QSize>{a} << "-";
    }
    void resizes()
    {
        QFETCH(QList<QSize>, sizes);
        QFETCH(QString, skipped);
        BRT2Base::ResizeCount count;
        count.admit(QSize(1, 1)); // before the load: forgotten by reset
        count.reset();
        QString seen;
        for (const QSize& s : sizes)
            seen += count.admit(s) ? QLatin1Char('-') : QLatin1Char('s');
        QCOMPARE(seen, skipped);
    }
    // One of the 601 equal resizes is passed over, the second, which is the first in the loop: 599
    // of 600 are handled. The run goes past 255, so a one-byte count that wrapped around would
    // skip again and give less.
    void resizesNeverStop()
    {
        BRT2Base::ResizeCount count;
        count.reset();
        count.admit(QSize(5, 5));
        int handled = 0;
        for (int i = 0; i < 600; ++i)
            handled += count.admit(QSize(5, 5)) ? 1 : 0;
        QCOMPARE(handled, 599);
    }

    // A code counts when it has seven characters without the blanks around it, five of them digits
    // after the prefix, and room for a number above it. The proposal is one more than the highest
    // such code, or FO00000 when there is none.
    void proposal_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("firstCodeFallback");
        QTest::addColumn<QString>("expected");
        QStringList series;
        for (int i = 0; i <= 41; ++i)
            series << QStringLiteral("FO%1").arg(i, 5, 10, QLatin1Char('0'));
        QTest::newRow("none") << QStringList{} << false << "FO00000";
        QTest::newRow("series") << series << false << "FO00042";
        QTest::newRow("highest in text order") << QStringList{"FO00099", "FO01000"} << false << "FO01001";
        QTest::newRow("too long passed over") << QStringList{"FO00007", "FOX"} << false << "FO00008";
        // FO99999 would lead to a six-digit number, so it is passed over and FO00007 gives
        // FO00008.
        QTest::newRow("six digits passed over") << QStringList{"FO00007", "FO99999"} << false << "FO00008";
        QTest::newRow("short passed over") << QStringList{"FO00007", "FO123"} << false << "FO00008";
        QTest::newRow("blanks around") << QStringList{"FO00003 "} << false << "FO00004";
        QTest::newRow("letters in digits") << QStringList{"FO00002", "FOABCDE"} << false << "FO00003";
        QTest::newRow("sign is no number") << QStringList{"FO-0001"} << false << "FO00000";
        QTest::newRow("only the last qualifying") << QStringList{"FO99998", "FO99999"} << false << "FO99999";
        QTest::newRow("nothing qualifies") << QStringList{"FO1", "FOABCDE"} << false << "FO00000";
        // With the fallback on and nothing qualifying, the first code is used if it is short and
        // ends in a number. It is counted up without padding, so FO12 gives FO13.
        QTest::newRow("fallback: short first") << QStringList{"FO12", "FOABCDE"} << true << "FO13";
        QTest::newRow("fallback: seven-long first") << QStringList{"FO99999"} << true << "FO00000";
        QTest::newRow("fallback: no number") << QStringList{"FOX"} << true << "FO00000";
    }
    void proposal()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, firstCodeFallback);
        QFETCH(QString, expected);
        QCOMPARE(proposeCode(QStringLiteral("FO"), codes, firstCodeFallback), expected);
    }

    // A list's order always ends on the ID, once.
    void orderedById_data()
    {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("ordered");
        QTest::newRow("no tail: the table's order") << "" << " order by ID";
        // The closing semicolon has to go, or the order added after it would fall outside the
        // statement.
        QTest::newRow("a condition alone") << " where a = 1;" << " where a = 1 order by ID";
        QTest::newRow("an order") << " order by codice" << " order by codice, ID";
        QTest::newRow("descending, after a filter")
            << " where cognome like 'R%' order by cognome desc, Codice"
            << " where cognome like 'R%' order by cognome desc, Codice, ID";
        // A tail already ordered by the ID gets no second one, whatever its case, table prefix or
        // direction. The match is on the whole column name, so idx and Cid don't count as the ID.
        QTest::newRow("already on the ID") << " order by data, id;" << " order by data, id";
        QTest::newRow("qualified ID, descending") << " order by t.ID desc" << " order by t.ID desc";
        QTest::newRow("a column ending in id") << " order by idx" << " order by idx, ID";
        QTest::newRow("a column named like the ID") << " order by Cid" << " order by Cid, ID";
    }
    void orderedById()
    {
        QFETCH(QString, tail);
        QFETCH(QString, ordered);
        QCOMPARE(BRT2Base::orderedById(tail), ordered);
    }

    // The picture is scaled up or down to touch two sides of the box and centred between the
    // others, in whole pixels. For 400 x 100 in 305 x 225 the height is 76.25, cut to 76, and the
    // top is half of 149, cut to 74.
    void fit_data()
    {
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("wide picture fills the width")
            << QSize(305, 225) << QSize(400, 100) << QRect(0, 74, 305, 76);
        QTest::newRow("tall picture fills the height")
            << QSize(305, 225) << QSize(100, 400) << QRect(124, 0, 56, 225);
        QTest::newRow("small wide picture grows") << QSize(300, 200) << QSize(60, 20) << QRect(0, 50, 300, 100);
        QTest::newRow("same proportions") << QSize(300, 200) << QSize(150, 100) << QRect(0, 0, 300, 200);
        // What decides is the picture's shape against the box's, not whether it is wide: 200 x 100
        // is narrower than 400 x 100, so it fills the height and is centred across.
        QTest::newRow("wide picture in a wider box")
            << QSize(400, 100) << QSize(200, 100) << QRect(100, 0, 200, 100);
        // An invalid size has no proportions to keep, so the result is the whole box.
        QTest::newRow("no picture") << QSize(300, 200) << QSize() << QRect(0, 0, 300, 200);
    }
    void fit()
    {
        QFETCH(QSize, box);
        QFETCH(QSize, picture);
        QFETCH(QRect, expected);
        QCOMPARE(fitPicture(box, picture), expected);
    }
};

// Sizes and rectangles are plain values, so no graphical application is needed and the tests run
// without a display.
QTEST_GUILESS_MAIN(TstLogic)
#include "tst_logic.moc"
