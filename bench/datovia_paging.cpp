// Paging 500 rows out of 100,000 customers: the list query opened through
// DataAccess and paged with RetriveData (list view) and GetData
// (DbRecordset), against bare SQLite reading the same page (LIMIT 500) and,
// for reference, stepping the whole query.
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "platform/controls/ListView.h"
#include "platform/files/Settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

// Measures what DataAccess adds to reading one page of a long, ordered query. main builds the
// table once in a temporary folder, then reaches the same file in two ways: through a raw SQLite
// connection and through the DataAccess object da. The figures are medians from timeMs. The last
// ones depend on the state in which earlier steps leave da, so the order of the blocks in main
// matters.
constexpr int kRows = 100000;
// An odd count makes the median a real middle run: 7 / 2 is index 3, the fourth of seven sorted
// times.
constexpr int kRuns = 7;
const char* kListQuery = "select Codice,[Ragione sociale], Nome, Cognome from clienti order by codice";

void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err);
        std::exit(1);
    }
}

void makeCustomers(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // This statement puts no index on Codice. Without one, SQLite has to read the whole table and
    // sort before the ordered query gives its first row, so even the first page costs a full scan.
    exec(db, "CREATE TABLE clienti (ID INTEGER PRIMARY KEY AUTOINCREMENT, Codice TEXT(15) COLLATE NOCASE, "
             "[Ragione sociale] TEXT(250) COLLATE NOCASE, Cognome TEXT(50) COLLATE NOCASE, "
             "Nome TEXT(50) COLLATE NOCASE, gruppo TEXT(50) COLLATE NOCASE, Indirizzo TEXT(100) COLLATE NOCASE, "
             "cap TEXT(10) COLLATE NOCASE, località TEXT(50) COLLATE NOCASE, "
             "[Numero civico] TEXT(5) COLLATE NOCASE, Nazione TEXT(50) COLLATE NOCASE, "
             "telefono TEXT(30) COLLATE NOCASE, fax TEXT(30) COLLATE NOCASE, cellulare TEXT(30) COLLATE NOCASE, "
             "[e-mail] TEXT(100) COLLATE NOCASE, [Pagina web] TEXT(100) COLLATE NOCASE, "
             "[Codice fiscale] TEXT(18) COLLATE NOCASE, [Partita Iva] TEXT(13) COLLATE NOCASE, "
             "immagine TEXT(250) COLLATE NOCASE, note MEMO COLLATE NOCASE)");
    // One transaction holds all the inserts; otherwise each row would be a commit of its own, with
    // its own journal and sync.
    exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO clienti (Codice,[Ragione sociale],Cognome,Nome,gruppo,Indirizzo,cap,località,"
                       "[Numero civico],Nazione,telefono,fax,cellulare,[e-mail],[Pagina web],[Codice fiscale],"
                       "[Partita Iva],immagine,note) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    std::vector<int> codes(kRows);
    for (int i = 0; i < kRows; ++i)
        codes[size_t(i)] = i + 1;
    // Each code from 1 to kRows is used once, but the insertion order differs from one start of
    // the program to the next.
    std::shuffle(codes.begin(), codes.end(), *QRandomGenerator::global());
    const char* surnames[] = {"Rossi", "Bianchi", "Esposito", "Colombo", "Ricci", "Marino", "Greco", "Bruno"};
    const char* names[] = {"Mario", "Giulia", "Luca", "Francesca", "Marco", "Chiara", "Andrea", "Sara"};
    for (int i = 0; i < kRows; ++i) {
        // Padding never shortens: 42 becomes CL00042, while 100000 keeps its six digits as
        // CL100000 and, compared as text, sorts between CL10000 and CL10001.
        const QByteArray code = QByteArray("CL") + QByteArray::number(codes[size_t(i)]).rightJustified(5, '0');
        const QByteArray surname = surnames[i % 8];
        // The surname changes on every row and the name every eight rows, which gives 64 pairs:
        // row 10 is Esposito Giulia.
        const QByteArray name = names[(i / 8) % 8];
        // The order must follow the column list of the INSERT, since values are bound by position.
        // ID is left out there and numbered by SQLite.
        const QByteArray values[19] = {code, surname + " " + name + " S.r.l.", surname, name, "Privati",
                                       "Via Roma " + QByteArray::number(i % 200), "47121", "Forlì", "FC",
                                       "Italia", "0543 123456", "0543 654321", "333 1234567",
                                       name.toLower() + "@example.it", "www.example.it", "RSSMRA80A01D704X",
                                       "01234567890", "", "Cliente dal 2020"};
        // Parameters count from 1, hence c + 1. SQLITE_TRANSIENT makes SQLite copy the text at
        // once, as the array is gone at the end of each pass.
        for (int c = 0; c < 19; ++c)
            sqlite3_bind_text(st, c + 1, values[c].constData(), int(values[c].size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        // A stepped statement must be reset before it can take new values and run again.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

double median(std::vector<double> v)
{
    // The vector came by value, so sorting leaves the caller's copy alone. It must not be empty.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median time of a step; setup runs untimed before each run.
double timeMs(const std::function<void()>& step, const std::function<void()>& setup = {})
{
    std::vector<double> runs;
    for (int r = 0; r < kRuns; ++r) {
        // The default argument is an empty function, which tests false, so steps without a setup
        // run back to back.
        if (setup)
            setup();
        QElapsedTimer t;
        t.start();
        step();
        runs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(runs);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Connect() below is given no path, so the folder is set both ways before it is called.
    qputenv("BRONTESA_PROGRAM_DIR", dir.path().toLocal8Bit());
    plat::setSettingsFolder(dir.path());
    const QString file = QDir(dir.path()).filePath(QStringLiteral("tessaro.db"));
    std::printf("Making %d customers...\n", kRows);
    makeCustomers(file);

    // This connection stays open for all the bare runs, so it can keep pages cached from one run
    // to the next, unlike da where it reconnects.
    sqlite3* bare = nullptr;
    sqlite3_open(file.toUtf8().constData(), &bare);
    Datovia::DataAccess da;
    da.Connect();
    plat::ListView lv;
    Datovia::DbRecordset rs;

    // Bare SQLite: step the query to its end, reading each value once.
    const double bareMs = timeMs([&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(bare, kListQuery, -1, &st, nullptr);
        size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                sqlite3_column_text(st, c);
                // The length is asked for after the text, so it is that of the UTF-8 form just
                // read. The sum also proves that rows came back: a total of 0 aborts instead of
                // printing the time of an empty query.
                bytes += size_t(sqlite3_column_bytes(st, c));
            }
        sqlite3_finalize(st);
        if (bytes == 0)
            std::abort();
    });
    // The same loop without touching the columns; the gap to bareMs is the cost of fetching the
    // values.
    const double bareStepMs = timeMs([&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(bare, kListQuery, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
    });

    const QString query = QString::fromUtf8(kListQuery);
    std::printf("\nList query over %d rows, pages of 500, median of %d runs\n", kRows, kRuns);
    std::printf("  bare SQLite, step only:              %8.1f ms\n", bareStepMs);
    std::printf("  bare SQLite, step and read values:   %8.1f ms  (the whole query)\n\n", bareMs);
    bool ok = true;
    // A fresh connection each run, so every Execute reads the rows anew.
    const auto fresh = [&] { da.Connect(); };
    // DataAccess is given rows counted from 1 and SQL offsets count from 0, so start 50001 is
    // compared with offset 50000.
    for (const double start : {1.0, 50001.0}) {
        const char* page = start == 1.0 ? "first page " : "middle page";
        // Bare SQLite for the same rows: the page by LIMIT and OFFSET.
        const QByteArray pageSql = QByteArray(kListQuery) + " limit 500 offset " + QByteArray::number(qint64(start) - 1);
        const double barePageMs = timeMs([&] {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(bare, pageSql.constData(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    sqlite3_column_text(st, c);
            sqlite3_finalize(st);
        });
        const double listMs = timeMs(
            [&] {
                da.Execute(query, true);
                da.RetriveData(&lv, start, 500);
            },
            fresh);
        // Looks at the list as the last run left it. A wrong count on either page keeps ok false
        // to the end.
        if (lv.itemCount() != 500)
            ok = false;
        const double tableMs = timeMs(
            [&] {
                da.Execute(query, true);
                da.GetData(rs, start, 500);
            },
            fresh);
        if (rs.RecordsCount() != 500)
            ok = false;
        std::printf("  %s bare LIMIT 500 page:   %8.2f ms\n", page, barePageMs);
        std::printf("  %s Execute + RetriveData: %8.2f ms  ratio to the bare page %.2f\n", page, listMs,
                    listMs / barePageMs);
        std::printf("  %s Execute + GetData:     %8.2f ms  ratio to the bare page %.2f\n", page, tableMs,
                    tableMs / barePageMs);
    }
    // There is no Execute in this step: it pages the result left open on da by the last GetData
    // run above, so it must stay after the loop and before any reconnect.
    const double pageOnlyMs = timeMs([&] { da.RetriveData(&lv, 50001, 500); });
    std::printf("\n  a further page of the open result (RetriveData only): %.1f ms\n", pageOnlyMs);
    // Run once untimed, and with no reconnect in the timed step, so that even the first timed run
    // repeats a query da has just executed.
    da.Execute(query, true);
    const double againMs = timeMs([&] {
        da.Execute(query, true);
        da.RetriveData(&lv, 50001, 500);
    });
    std::printf("  the same query again, database unchanged (Execute + RetriveData): %.1f ms\n", againMs);
    sqlite3_close(bare);
    // Checked last, so the figures are printed even when a page had the wrong size; the exit code
    // then tells.
    if (!ok) {
        std::printf("wrong page size\n");
        return 1;
    }
    return 0;
}
