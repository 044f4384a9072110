#include "base/registries/CodeProposal.h"
#include "base/registries/LogoFit.h"
#include "base/shared/ResizeCount.h"

#include <QTest>

using namespace BRT2Base;

class TstLogic : public QObject {
    Q_OBJECT
private slots:
    // Which resizes after a load a screen handles: a size per resize,
    // "s" for each one passed over.
    void resizes_data()
    {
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
        QTest::newRow("six digits passed over") << QStringList{"FO00007", "FO99999"} << false << "FO00008";
        QTest::newRow("short passed over") << QStringList{"FO00007", "FO123"} << false << "FO00008";
        QTest::newRow("blanks around") << QStringList{"FO00003 "} << false << "FO00004";
        QTest::newRow("letters in digits") << QStringList{"FO00002", "FOABCDE"} << false << "FO00003";
        QTest::newRow("sign is no number") << QStringList{"FO-0001"} << false << "FO00000";
        QTest::newRow("only the last qualifying") << QStringList{"FO99998", "FO99999"} << false << "FO99999";
        QTest::newRow("nothing qualifies") << QStringList{"FO1", "FOABCDE"} << false << "FO00000";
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
        QTest::newRow("wide picture in a wider box")
            << QSize(400, 100) << QSize(200, 100) << QRect(100, 0, 200, 100);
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

QTEST_GUILESS_MAIN(TstLogic)
#include "tst_logic.moc"
