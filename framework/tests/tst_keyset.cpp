// Pages of a list continue from the sort key of the rows next to them,
// after and before, in either direction of each key; and they read only
// the rows of the page.
#include "framework/access/DataAccess.h"
#include "framework/access/DataAccessPrivate.h"
#include "framework/access/JetSql.h"
#include "framework/access/RowPosition.h"
#include "framework/tests/ErrorOf.h"
#include "platform/files/SideFiles.h"
#include "platform/testing/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>
#include <sqlite3.h>

using namespace Datovia;
using plat::testing::TestFolder;

namespace {

// 1,700 rows: texts differing only in case, ties, NULL texts and numbers.
void fill(TestFolder& folder)
{
    folder.sql(QStringLiteral(
        "CREATE TABLE t (ID INTEGER PRIMARY KEY, c TEXT(50) COLLATE NOCASE, n DOUBLE);"
        "CREATE INDEX t_c ON t (c);"
        "CREATE INDEX t_c_down ON t (c DESC, ID);"
        "CREATE INDEX t_n ON t (n, c, ID);"
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 1700) "
        "INSERT INTO t (c, n) SELECT CASE WHEN i % 7 = 0 THEN NULL WHEN i % 3 = 0 THEN 'Abc' || (i % 50) "
        "ELSE 'abc' || (i % 50) END, CASE WHEN i % 11 = 0 THEN NULL ELSE (i % 37) / 4.0 END FROM k;"));
}

// The filled table, a connection, and every row of a list query on it.
struct Filled {
    TestFolder folder;
    DataAccess da;
    QList<QStringList> whole;
    explicit Filled(const QString& sql)
    {
        fill(folder);
        da.Connect();
        whole = da.ReadAll(sql);
    }
};

// A statement function that fails for the IDs in g_poisoned: the rows a
// read must not touch.
QSet<qint64> g_poisoned;

void allowed(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (g_poisoned.contains(sqlite3_value_int64(argv[0])))
        sqlite3_result_error(context, "a row outside the page was read", -1);
    else
        sqlite3_result_int(context, 1);
}

// The first row of each page of a list of total rows, from the first page
// to the last and back.
QList<qint64> onToTheEndAndBack(qint64 total)
{
    const qint64 last = (total - 1) / 500 * 500 + 1;
    QList<qint64> starts;
    for (qint64 s = 1; s <= last; s += 500)
        starts << s;
    for (qint64 s = last - 500; s >= 1; s -= 500)
        starts << s;
    return starts;
}

QList<QStringList> rowsOf(const detail::Result& r, qint64 from, qint64 count)
{
    QList<QStringList> rows;
    for (qint64 row = from; row < from + count && row < r.first + r.held; ++row)
        rows << r.rowTexts(row);
    return rows;
}

} // namespace

class TstKeyset : public QObject {
    Q_OBJECT
private slots:
    // Forwards to the end and back to the start, one page at a time, and a
    // page overlapping the start of the rows held: each page holds exactly
    // its rows of the whole ordered result, and whether a next page exists
    // stays right.
    void pagesBothWays_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("text key with ties and NULLs") << "select c, ID from t order by c, ID";
        QTest::newRow("number, text, filtered") << "select c, n, ID from t where n > 2 order by n, c, ID";
        QTest::newRow("descending key, NULLs last") << "select c, ID from t order by c desc, ID";
        QTest::newRow("descending ID") << "select c, ID from t order by c, ID desc";
        QTest::newRow("all descending") << "select n, c, ID from t order by n desc, c desc, ID desc";
        QTest::newRow("mixed, filtered") << "select n, ID from t where n >= 1 order by n desc, c, ID";
        QTest::newRow("ID alone, descending") << "select c, ID from t order by ID desc";
        QTest::newRow("qualified columns") << "select t.c, t.ID from t order by t.c desc, t.ID asc";
    }
    void pagesBothWays()
    {
        QFETCH(QString, sql);
        Filled list(sql);
        DataAccess& da = list.da;
        const QList<QStringList>& whole = list.whole;
        QVERIFY(whole.size() > 1000);
        const qint64 total = whole.size();
        const QList<qint64> starts = onToTheEndAndBack(total) << 501 << 301 << 1 << 1001 << 801;
        for (qint64 start : starts) {
            da.Execute(sql, true);
            QCOMPARE(da.ReadRows(start, 500), whole.mid(start - 1, 500));
            QCOMPARE(da.RowsUpTo(start + 500), std::min(total, start + 500));
        }
    }

    // A record's position in a list, from its sort key, is its row in the
    // whole ordered result (ties, NULLs and case included); a record the
    // list does not hold has none.
    void rowPositionByKey_data() { pagesBothWays_data(); }
    void rowPositionByKey()
    {
        QFETCH(QString, sql);
        Filled list(sql);
        DataAccess& da = list.da;
        const QList<QStringList>& whole = list.whole;
        QSet<qint64> listed;
        for (qsizetype row = 0; row < whole.size(); ++row) {
            const qint64 id = whole[row].last().toLongLong();
            listed.insert(id);
            if (row % 37 == 0 || row < 3 || row >= whole.size() - 3)
                QCOMPARE(RowPosition(da, sql, id), qint64(row));
        }
        for (qint64 id = 1; id <= 1700; id += 13)
            if (!listed.contains(id))
                QCOMPARE(RowPosition(da, sql, id), qint64(-1));
        QCOMPARE(RowPosition(da, sql, 99999), qint64(-1));
        QCOMPARE(RowPosition(da, QStringLiteral("select c, count(*) from t group by c order by c"), 1), qint64(-1));
    }

    // A read next to the rows held touches the rows of the page and the
    // one after it, however deep: the rows before a page are never read
    // (by OFFSET they would be), in either direction.
    void readsOnlyThePage_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("ascending") << "select c, ID from t where allowed(ID) order by c, ID";
        QTest::newRow("descending, NULLs last") << "select c, ID from t where allowed(ID) order by c desc, ID";
        QTest::newRow("three keys") << "select n, ID from t where allowed(ID) order by n, c, ID";
        QTest::newRow("all descending") << "select c, ID from t where allowed(ID) order by c desc, ID desc";
        QTest::newRow("its filter bounding a key") << "select n, ID from t where n >= 0 and n < 100 and allowed(ID) "
                                                      "order by n, c, ID";
    }
    void readsOnlyThePage()
    {
        QFETCH(QString, sql);
        TestFolder folder;
        fill(folder);
        detail::Handle db(detail::openFile(folder.mainDatabase(), true));
        QCOMPARE(sqlite3_create_function(db.get(), "allowed", 1, SQLITE_UTF8, nullptr, allowed, nullptr, nullptr),
                 SQLITE_OK);
        g_poisoned.clear();
        detail::Result whole;
        detail::materialise(db.get(), whole, sql.toUtf8(), {});
        QVERIFY(whole.held > 1400); // a filter leaves out the NULLs
        // The rows before row from, and those past the page and the one row
        // more, fail when read.
        const auto poisonAllBut = [&](qint64 from, qint64 count) {
            g_poisoned.clear();
            for (qint64 row = 0; row < whole.held; ++row)
                if (row < from || row > from + count)
                    g_poisoned.insert(whole.rowTexts(row).last().toLongLong());
        };
        detail::Result r;
        detail::materialise(db.get(), r, sql.toUtf8(), {}, 501);
        QVERIFY(r.plan);
        for (qint64 from : {500, 1000, 1500, 1000, 500, 0}) {
            poisonAllBut(from, 500);
            detail::readPage(db.get(), r, from, 500);
            QCOMPARE(rowsOf(r, from, 500), rowsOf(whole, from, 500));
        }
        // The same page out of reach of the rows held is read by OFFSET.
        poisonAllBut(1500, 500);
        QVERIFY(errorOf([&] { detail::readPage(db.get(), r, 1500, 500); }) != 0);
        g_poisoned.clear();
    }

    // Pages started anywhere, both ways, on three keys with ties and
    // NULLs: each way of continuing is one statement, prepared once
    // whatever the page's rows (however many a page ending inside a group
    // of ties took from it before reading on).
    void pagesPreparedOnce()
    {
        TestFolder folder;
        fill(folder);
        detail::Handle db(detail::openFile(folder.mainDatabase(), true));
        const QByteArray sql = "select n, ID from t order by n, c, ID";
        detail::Result r;
        detail::materialise(db.get(), r, sql, {}, 501);
        QVERIFY(r.plan);
        QSet<QByteArray> texts;
        const auto note = [&] {
            for (sqlite3_stmt* st = sqlite3_next_stmt(db.get(), nullptr); st; st = sqlite3_next_stmt(db.get(), st))
                texts.insert(sqlite3_sql(st));
        };
        for (qint64 from = 0; from < 1600; from += 37) {
            detail::readPage(db.get(), r, from + 500, 500); // on from the page held
            note();
            detail::readPage(db.get(), r, from, 500); // and back to it
            note();
        }
        // Forwards and backwards, each of three levels, past a value or a NULL.
        QVERIFY2(texts.size() <= 12, qPrintable(QString::number(texts.size())));
    }

    // A list filtered on a range of its first key (a book of one account
    // over a period, by date): the page after a day's row reads that day's
    // rows and the page, not the whole period sorted again. A list whose
    // filter only leaves out a value of its first key (the budget's items
    // without the empty one) reads on in the item's rows, not the whole
    // item sorted again. Counted in the engine's steps, against those of
    // the first page.
    void filteredKeyReadsNoMoreThanThePage_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("sql");
        QTest::newRow("a range of dates")
            << "CREATE TABLE u (ID INTEGER PRIMARY KEY, d DATETIME, acc TEXT COLLATE NOCASE, kind TEXT COLLATE NOCASE);"
               "CREATE INDEX u_acc ON u (acc, kind, d);"
               "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 24000) "
               "INSERT INTO u (acc, kind, d) SELECT CASE WHEN i % 2 = 0 THEN 'A' ELSE 'B' END, 'Banca', "
               "date('2015-01-01', '+' || (i % 3000) || ' days') FROM k;"
            << "select d, ID from u where d >= '2015-01-01' and d < '2025-01-01' and acc = 'A' "
               "and kind = 'Banca' order by d, ID";
        QTest::newRow("items, the empty one left out")
            << "CREATE TABLE v (ID INTEGER PRIMARY KEY, d DATETIME, op TEXT COLLATE NOCASE, item TEXT COLLATE NOCASE);"
               "CREATE INDEX v_item ON v (op, item);"
               "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 24000) "
               "INSERT INTO v (op, item, d) SELECT CASE WHEN i % 2 = 0 THEN 'Entrata' ELSE 'Uscita' END, "
               "CASE WHEN i % 7 = 0 THEN '' ELSE 'Voce ' || (i % 3) END, "
               "date('2015-01-01', '+' || (i % 3000) || ' days') FROM k;"
            << "select d, item, ID from v where +d >= '2015-01-01' and +d < '2025-01-01' and op = 'Entrata' "
               "and item <> '' order by item, ID";
    }
    void filteredKeyReadsNoMoreThanThePage()
    {
        QFETCH(QString, table);
        QFETCH(QString, sql);
        TestFolder folder;
        folder.sql(table);
        detail::Handle db(detail::openFile(folder.mainDatabase(), true));
        int steps = 0;
        sqlite3_progress_handler(
            db.get(), 100, [](void* n) { return ++*static_cast<int*>(n), 0; }, &steps);
        detail::Result whole;
        detail::materialise(db.get(), whole, sql.toUtf8(), {});
        detail::Result r;
        steps = 0;
        detail::materialise(db.get(), r, sql.toUtf8(), {}, 501);
        const int first = steps;
        QVERIFY(r.plan);
        steps = 0;
        detail::readPage(db.get(), r, 500, 500);
        QCOMPARE(rowsOf(r, 500, 500), rowsOf(whole, 500, 500));
        QVERIFY2(steps <= 3 * first + 10, qPrintable(QStringLiteral("%1 against %2").arg(steps).arg(first)));
    }

    // The lists of the screens, over the program's own tables, key their
    // pages and page exactly as OFFSET does, onwards to the end and back
    // (codes and names with ties, case variants and NULLs).
    void screenListsPageAsOffsetDid_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("customers") << "select Codice,[Ragione sociale], Nome, Cognome from clienti order by codice, ID";
        QTest::newRow("customers, filtered by the user's order")
            << "select Codice,[Ragione sociale], Nome, Cognome from clienti where Nome like 'N1%' or Nome like 'N2%' or Nome like 'N3%' "
               "order by Cognome desc, Codice, ID";
        QTest::newRow("address book") << "select Codice,Nome, Cognome,Indirizzo,ID from clienti where nome like '%' "
                                         "and cognome like '%' order by cognome, ID";
        QTest::newRow("suppliers, the table's order")
            << "select Codice,[Ragione sociale], Nome, Cognome from fornitori order by ID";
        QTest::newRow("articles") << "select Codice,Descrizione from articoli order by ID";
        QTest::newRow("services") << "select Codice,Descrizione from prestazioni order by codice, ID";
        QTest::newRow("jobs") << "Select Codice,[Data intervento],Descrizione,stato from lavori order by codice, ID";
        QTest::newRow("received devices") << "select Codice,[Data ricezione], [Data consegna], [Apparecchio], "
                                             "[cNome] as Cliente, [Descrizione] from apparecchiature order by codice, ID";
        QTest::newRow("cash operations") << "select ID,Data,Descrizione from OperazioniCassa order by ID";
        QTest::newRow("cash operations, filtered by date")
            << "select ID,Data,Descrizione from OperazioniCassa where Operazione = 'Entrata' order by Data desc, ID";
        QTest::newRow("invoices") << "select Data, Destinatario, Format(Percentuale,'#,0.00') as Percentuale, "
                                     "Format(Totale,'#,0.00') as Totale, ID from Fatture where [tipo di documento]="
                                     "'Fattura' order by data,destinatario,id";
        QTest::newRow("stock movements") << "select ifnull(data,''),ifnull(causale,''),ifnull(codice,''),"
                                            "ifnull([quantità],''),ifnull([codice listino],''),ID from MagazzinoC "
                                            "order by codice, ID";
        QTest::newRow("events") << "select [Data inizio],Luogo,Descrizione,ID from CalendarioEventi "
                                   "order by [data inizio], ID";
        QTest::newRow("offices") << "select Codice,Nome,Cognome,Carica,ID from soci where importanza >0 "
                                    "order by importanza, ID";
        QTest::newRow("declarations of conformity") << "select ID,Commissionato from dconformita "
                                                       "order by Commissionato, ID";
    }
    void screenListsPageAsOffsetDid()
    {
        QFETCH(QString, sql);
        TestFolder folder;
        const QString rows = QStringLiteral(
            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 2300) ");
        const QString code = QStringLiteral(
            "CASE WHEN i % 11 = 0 THEN NULL ELSE printf(CASE WHEN i % 2 THEN 'X%04d' ELSE 'x%04d' END, "
            "(i * 7) % 900) END");
        const QString day = QStringLiteral(
            "CASE WHEN i % 13 = 0 THEN NULL ELSE printf('2026-%02d-%02d', 1 + i % 12, 1 + (i * 3) % 28) END");
        const QString name = QStringLiteral("CASE WHEN i % 17 = 0 THEN NULL ELSE 'C' || (i % 300) END");
        for (const QString& fill :
             {QStringLiteral("INSERT INTO clienti (Codice, [Ragione sociale], Nome, Cognome) "
                             "SELECT {code}, 'R' || i, 'N' || (i % 5), {name} FROM k"),
              QStringLiteral("INSERT INTO fornitori (Codice, [Ragione sociale], Nome, Cognome) "
                             "SELECT {code}, 'R' || i, 'N' || i, {name} FROM k ORDER BY (i * 31) % 2300"),
              QStringLiteral("INSERT INTO articoli (Codice, Descrizione) SELECT {code}, {name} FROM k"),
              QStringLiteral("INSERT INTO prestazioni (Codice, Descrizione) SELECT {code}, {name} FROM k"),
              QStringLiteral("INSERT INTO lavori (Codice, [Data intervento], Descrizione, stato) "
                             "SELECT {code}, {day}, {name}, 'S' FROM k"),
              QStringLiteral("INSERT INTO apparecchiature (Codice, [Data ricezione], Descrizione) "
                             "SELECT {code}, {day}, {name} FROM k"),
              QStringLiteral("INSERT INTO OperazioniCassa (Data, Descrizione, Operazione) "
                             "SELECT {day}, {name}, CASE WHEN i % 3 THEN 'Entrata' ELSE 'Uscita' END FROM k"),
              QStringLiteral("INSERT INTO fatture (data, Destinatario, [Tipo di documento], totale) "
                             "SELECT {day}, {name}, CASE WHEN i % 4 THEN 'Fattura' ELSE 'DDT' END, i / 4.0 FROM k"),
              QStringLiteral("INSERT INTO MagazzinoC (data, codice, [quantità]) SELECT {day}, {code}, i % 7 FROM k"),
              QStringLiteral("INSERT INTO CalendarioEventi ([data inizio], luogo, descrizione) "
                             "SELECT {day}, {name}, 'E' || i FROM k"),
              QStringLiteral("INSERT INTO Soci (Codice, Cognome, Importanza) SELECT {code}, {name}, i % 9 FROM k"),
              QStringLiteral("INSERT INTO DConformita (Commissionato) SELECT ifnull({name}, '') FROM k")})
            folder.sql(rows +
                       QString(fill).replace("{code}", code).replace("{day}", day).replace("{name}", name) + ';');
        QVERIFY(detail::keysetPlan(jet::translate(sql).toUtf8()));
        DataAccess da;
        da.Connect();
        const qint64 total = da.ReadValue(QStringLiteral("select count(*) from (%1)").arg(sql)).toLongLong();
        QVERIFY(total > 1000);
        const QList<qint64> starts = onToTheEndAndBack(total);
        for (qint64 start : starts) {
            da.Execute(sql, true);
            const QList<QStringList> page = da.ReadRows(start, 500);
            QCOMPARE(page, da.ReadAll(sql + QStringLiteral(" limit 500 offset %1").arg(start - 1)));
            QCOMPARE(da.RowsUpTo(start + 500), std::min(total, start + 500));
        }
    }

    // After another workstation's change the page is read as the rows are
    // now, not continued from the rows read before it.
    void changeByAnotherConnection_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("row added before") << "insert into t (c, n) values ('Ab', 1)";
        QTest::newRow("rows deleted before") << "delete from t where c like 'abc0%' or c like 'abc1%'";
        QTest::newRow("key changed across the pages") << "update t set c = 'zz' where ID in (3, 5, 8)";
    }
    void changeByAnotherConnection()
    {
        QFETCH(QString, change);
        TestFolder folder;
        fill(folder);
        DataAccess da, other;
        da.Connect();
        other.Connect();
        const QString sql = QStringLiteral("select c, ID from t order by c desc, ID");
        for (qint64 start : {1, 501, 1001})
            da.Execute(sql, true), da.ReadRows(start, 500);
        QVERIFY(other.Execute(change, false));
        const QList<QStringList> whole = other.ReadAll(sql);
        for (qint64 start : {501, 1001, 501, 1}) {
            da.Execute(sql, true);
            QCOMPARE(da.ReadRows(start, 500), whole.mid(start - 1, 500));
            QCOMPARE(da.RowsUpTo(start + 500), std::min<qint64>(whole.size(), start + 500));
        }
    }

    // What the page reads keep prepared between pages holds nothing: another
    // workstation takes the whole file at once after every page, and a
    // connection closed leaves the file open nowhere (but where the program
    // keeps it for its own locks on the file).
    void pageReadsHoldNothingBetweenPages()
    {
        TestFolder folder;
        fill(folder);
        const QByteArray file = QFile::encodeName(QFileInfo(folder.mainDatabase()).canonicalFilePath());
        const auto handlesOnFile = [&] {
            int n = 0;
            for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System))
                n += QFile::encodeName(fd.symLinkTarget()) == file && !plat::keptForLocks(fd.fileName().toInt());
            return n;
        };
        const auto othersTakeTheFile = [&] {
            sqlite3* other = nullptr;
            sqlite3_open(file.constData(), &other);
            const int rc = sqlite3_exec(other, "BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr);
            sqlite3_close(other);
            return rc == SQLITE_OK;
        };
        const QString sql = QStringLiteral("select c, ID from t order by c, ID");
        for (int screen = 0; screen < 3; ++screen) {
            DataAccess da;
            da.Connect();
            for (qint64 start : {1, 501, 1001, 501, 1}) {
                da.Execute(sql, true);
                QCOMPARE(da.ReadRows(start, 500).size(), 500);
                QVERIFY(othersTakeTheFile());
            }
        }
        // The connection the last screen left for the next one, no other.
        QCOMPARE(handlesOnFile(), 1);
        detail::closeIdle();
        QCOMPARE(handlesOnFile(), 0);
    }
};

QTEST_MAIN(TstKeyset)
#include "tst_keyset.moc"
