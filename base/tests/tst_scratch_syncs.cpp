// The print's scratch files are the print's to write again: neither the
// list's Tmp in tmp.db, nor a document's data in RPTDATA.db written by the
// program or emptied by the previewer as it starts, ever waits for the
// disk. Every sync of the engine is counted through the program's own
// seams, the default file layer's and the window's disk wait.
#include "base/documents/ReportData.h"
#include "framework/access/DataAccess.h"
#include "framework/access/Heartbeat.h"
#include "platform/testing/DamagedFile.h"
#include "platform/testing/SlowSyncs.h"
#include "platform/testing/TestFolder.h"
#include "platform/work/DiskWait.h"
#include "previewer/ReportData.h"

#include <QFileInfo>
#include <QTest>
#include <atomic>
#include <functional>
#include <sqlite3.h>

using namespace plat::testing;

namespace {

std::atomic<int> g_syncs{0};

// What each row writes into its scratch file; "" when it went through.
std::function<QString()> writing(const QString& what)
{
    if (what == QLatin1String("tmp"))
        return [] {
            Datovia::DataAccess data;
            data.Connect();
            data.CreateReportTableFrom(QStringLiteral("select 'Bice' as Nome, 12.5 as Importo"));
            data.ClearReportTable();
            return QString();
        };
    if (what == QLatin1String("document"))
        return [] {
            return BRT2Base::writeReportRows(QStringLiteral("Fattura"), {QStringLiteral("1")},
                                             {{QStringLiteral("A1"), QStringLiteral("Vite")}});
        };
    return [] {
        const QString written = BRT2Base::writeReportRows(QStringLiteral("Fattura"), {QStringLiteral("1")},
                                                          {{QStringLiteral("A1"), QStringLiteral("Vite")}});
        if (!written.isEmpty())
            return written;
        g_syncs = 0;
        stampiro::ReportData data;
        data.LoadDB(QFileInfo(BRT2Base::reportDataFile()).path(), QStringLiteral("Fattura"));
        if (!data.hasData())
            return QStringLiteral("no data read");
        return data.EmptyTables() ? QString() : QStringLiteral("nothing emptied");
    };
}

} // namespace

class TstScratchSyncs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Every connection opened without a layer of its own meets the
        // counting one.
        sqlite3_vfs_register(sqlite3_vfs_find(slowSyncsVfs()), 1);
        setSyncHook([] { ++g_syncs; });
        plat::setDiskSyncSeam([] { ++g_syncs; });
    }
    void cleanupTestCase()
    {
        setSyncHook({});
        plat::setDiskSyncSeam({});
    }

    void writtenWithoutSyncs_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("a list's print data, tmp.db") << "tmp" << false;
        QTest::newRow("a document's print data, RPTDATA.db") << "document" << false;
        QTest::newRow("the previewer emptying it as it starts") << "previewer" << false;
        // A file a power cut left damaged is made again as scratch is
        // written: with no sync either.
        QTest::newRow("a damaged tmp.db made again") << "tmp" << true;
        QTest::newRow("a damaged RPTDATA.db made again") << "document" << true;
    }
    void writtenWithoutSyncs()
    {
        QFETCH(QString, what);
        QFETCH(bool, damaged);
        TestFolder folder;
        folder.addDeliveredReports();
        folder.addDeliveredScratch();
        const Datovia::QuietHeartbeat quiet;
        // The delivered file is in place before counting: copying it is
        // not writing the print.
        QVERIFY(!BRT2Base::reportDataFile().isEmpty());
        if (damaged)
            QVERIFY(damageFile(what == QLatin1String("tmp") ? folder.scratchDatabase() : BRT2Base::reportDataFile(),
                               QStringLiteral("garbled")));
        g_syncs = 0;
        QCOMPARE(writing(what)(), QString());
        QCOMPARE(g_syncs.load(), 0);
    }
};

QTEST_MAIN(TstScratchSyncs)
#include "tst_scratch_syncs.moc"
