#include "framework/access/DataAccessPrivate.h"

#include "framework/access/DbRecordset.h"
#include "framework/access/ReportTableFeed.h"
#include "framework/access/RowStream.h"
#include "platform/work/LongWork.h"
#include "platform/files/ProgramFolder.h"
#include "platform/core/RuntimeError.h"

#include <memory>

namespace Datovia {

using namespace detail;

namespace detail {

// Every print rebuilds Tmp; losing it in a crash costs nothing, so the
// scratch file is written without waiting for the disk.
Handle openScratch()
{
    Handle db(openFile(plat::workingDatabase(QStringLiteral("tmp.db")), false));
    sqlite3_exec(db.get(), "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    return db;
}

} // namespace detail

namespace {

QString scratchPath()
{
    return plat::workingDatabase(QStringLiteral("tmp.db"));
}

// A failure on the scratch file names it: its disk is the one to free.
[[noreturn]] void raiseScratch(sqlite3* db)
{
    const int code = sqlite3_extended_errcode(db);
    plat::raise(plat::ErrDatabase + code,
                DataAccess::errorText(code, QString::fromUtf8(sqlite3_errmsg(db)), scratchPath()));
}

void runScratch(sqlite3* db, const QByteArray& sql)
{
    if (runAll(db, sql) != SQLITE_OK)
        raiseScratch(db);
}

// A step of writing Tmp: an engine's error says that the print's data
// could not be prepared.
template <typename Step>
auto preparing(Step step)
{
    try {
        return step();
    } catch (const plat::RuntimeError& e) {
        if (e.number() < plat::ErrDatabase)
            throw;
        plat::raise(e.number(), QStringLiteral("Impossibile preparare i dati di stampa.\n") + e.description());
    }
}

// Whether what a print's rows meet in the scratch file is whole: its
// schema and the list of its free pages (with Tmp empty, a check of next
// to nothing).
bool scratchWhole(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    const bool checked = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr) == SQLITE_OK &&
                         sqlite3_step(st) == SQLITE_ROW;
    const bool whole = checked && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
    sqlite3_finalize(st);
    if (!checked && !isDamaged(sqlite3_extended_errcode(db)))
        raiseScratch(db);
    return whole;
}

Handle startScratch(const QString& definitions)
{
    Handle db = openScratch();
    runScratch(db.get(), "BEGIN");
    if (runAll(db.get(), (QStringLiteral("CREATE TABLE Tmp (") + definitions + QStringLiteral(");")).toUtf8())
        != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(db.get());
        const QString engineText = QString::fromUtf8(sqlite3_errmsg(db.get()));
        // A table an earlier print left, which the clear could not drop
        // (silently): a drop tried here, and undone with the rest,
        // tells why, a full disk above all.
        if (runAll(db.get(), "DROP TABLE Tmp") != SQLITE_OK
            && sqlite3_extended_errcode(db.get()) != SQLITE_ERROR)
            raiseScratch(db.get());
        plat::raise(plat::ErrDatabase + code, DataAccess::errorText(code, engineText, scratchPath()));
    }
    if (!scratchWhole(db.get()))
        plat::raise(plat::ErrDatabase + SQLITE_CORRUPT, DataAccess::errorText(SQLITE_CORRUPT, {}, scratchPath()));
    return db;
}

// The scratch file with a transaction begun and Tmp created in it. One a
// power cut left damaged is made again as its damage is told (what it
// held is written by each print anew), and the print goes on in the new
// one without a word.
Handle beginScratch(const QString& definitions)
{
    try {
        return startScratch(definitions);
    } catch (const plat::RuntimeError& e) {
        if (e.number() < plat::ErrDatabase || !isDamaged(e.number() - plat::ErrDatabase))
            throw;
    }
    return startScratch(definitions);
}

// Writes Tmp in one transaction: a failure leaves no table behind, and
// its error says that the print's data could not be prepared.
void writeScratch(const QString& definitions, const std::function<void(sqlite3*)>& rows)
{
    preparing([&] {
        Handle db = beginScratch(definitions);
        rows(db.get());
        runScratch(db.get(), "COMMIT");
    });
}

// The statement that inserts a row of these columns into Tmp, and Tmp's
// definitions of them.
struct TmpColumns {
    QString definitions;
    QByteArray insert;
};

TmpColumns tmpColumns(const QStringList& names)
{
    QString definitions, columns, marks;
    for (const QString& n : names) {
        definitions += QLatin1Char('[') + n + QStringLiteral("] varchar (255),");
        columns += QLatin1Char('[') + n + QStringLiteral("],");
        marks += QStringLiteral("?,");
    }
    definitions.chop(1);
    columns.chop(1);
    marks.chop(1);
    return {definitions,
            (QStringLiteral("INSERT INTO Tmp (") + columns + QStringLiteral(") VALUES (") + marks + QStringLiteral(")"))
                .toUtf8()};
}

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

Statement prepareInsert(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &insert, nullptr) != SQLITE_OK) {
        sqlite3_finalize(insert);
        raiseScratch(db);
    }
    return Statement(insert, sqlite3_finalize);
}

// One row into Tmp, its texts bound in order.
void insertRow(sqlite3* db, sqlite3_stmt* insert, const QStringList& row)
{
    for (int c = 0; c < row.size(); ++c) {
        const QByteArray v = row[c].toUtf8();
        sqlite3_bind_text(insert, c + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(insert) != SQLITE_DONE)
        raiseScratch(db);
    sqlite3_reset(insert);
}

// "[a],[b] " from the field names: the final comma becomes a blank.
QString bracketList(const DbRecordset& rs, const QString& suffix)
{
    QString out;
    for (int f = 0; f < rs.FieldsCount(); ++f)
        out += QLatin1Char('[') + rs.GetFieldName(f) + QLatin1Char(']') + suffix + QLatin1Char(',');
    out[out.size() - 1] = QLatin1Char(' ');
    return out;
}

} // namespace

void DataAccess::CreateReportTable(DbRecordset& Recordset)
{
    if (Recordset.FieldsCount() <= 0)
        plat::raise(plat::ErrInvalidCall);
    const QString columns = bracketList(Recordset, {});
    writeScratch(bracketList(Recordset, QStringLiteral(" varchar (255)")), [&](sqlite3* db) {
        for (int r = 0; r < Recordset.RecordsCount(); ++r) {
            QString values;
            for (int f = 0; f < Recordset.FieldsCount(); ++f)
                values += QLatin1Char('\'') + quote(Recordset.GetFieldValue(r, f)) + QStringLiteral("',");
            values[values.size() - 1] = QLatin1Char(' ');
            runScratch(db, (QStringLiteral("INSERT INTO Tmp (") + columns + QStringLiteral(") VALUES (") + values +
                            QStringLiteral(");"))
                               .toUtf8());
        }
    });
}

// Dropping a long table is one engine step that frees its every page, with
// no event for the window meanwhile (a quarter of a second for a long
// print's half a million rows): a long one is first emptied a slice at a
// time, row by row, which lets the window answer as it goes.
void DataAccess::ClearReportTable()
{
    plat::ignoreErrors([] {
        Handle db = openScratch();
        if (plat::LongWork::current()) {
            sqlite3_stmt* count = nullptr;
            qint64 rows = 0;
            if (sqlite3_prepare_v2(db.get(), "select max(rowid) from tmp", -1, &count, nullptr) == SQLITE_OK &&
                sqlite3_step(count) == SQLITE_ROW)
                rows = sqlite3_column_int64(count, 0);
            sqlite3_finalize(count);
            constexpr qint64 kSlice = 20000;
            for (qint64 below = kSlice; rows > kSlice && below - kSlice < rows; below += kSlice) {
                const QByteArray sql = "delete from tmp where rowid < " + QByteArray::number(below + 1);
                if (sqlite3_exec(db.get(), sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                    break;
            }
        }
        // A file a power cut left damaged is made again here, without a
        // word, so that the next print finds it whole.
        if (sqlite3_exec(db.get(), "drop table tmp", nullptr, nullptr, nullptr) != SQLITE_OK &&
            isDamaged(sqlite3_extended_errcode(db.get()))) {
            db.reset();
            plat::remakeScratch(scratchPath());
        }
    });
}

void DataAccess::CreateReportTableFrom(const QString& SQL, const std::function<void(QStringList&)>& shape)
{
    Execute(SQL, true);
    const QStringList names = ResultColumns();
    if (names.isEmpty())
        plat::raise(plat::ErrInvalidCall);
    const TmpColumns tmp = tmpColumns(names);
    writeScratch(tmp.definitions, [&](sqlite3* db) {
        const Statement insert = prepareInsert(db, tmp.insert);
        constexpr qint64 kChunk = 5000;
        for (qint64 start = 1;; start += kChunk) {
            Execute(SQL, true);
            QList<QStringList> rows = ReadRows(start, kChunk);
            for (QStringList& row : rows) {
                if (shape)
                    shape(row);
                insertRow(db, insert.get(), row);
            }
            if (rows.size() < kChunk)
                break;
        }
    });
}

namespace {

// The engine ended a statement because the user stopped the work.
bool stoppedByUser(sqlite3* db)
{
    const plat::LongWork* work = plat::LongWork::current();
    return (sqlite3_extended_errcode(db) & 0xff) == SQLITE_INTERRUPT && work && work->stopped();
}

} // namespace

struct ReportTableFeed::Private {
    RowStream rows;
    std::function<void(QStringList&)> shape;
    qint64 total = 0;
    QStringList names;
    Handle db;
    Statement insert{nullptr, sqlite3_finalize};
    bool held = false;   // a slice read and not yet handed on
    bool over = false;   // every row has come and Tmp is committed
    bool failed = false; // a write failed: Tmp is dropped, nothing more comes

    Private(DataAccess& source, const QString& SQL) : rows(source, SQL) {}
};

ReportTableFeed::ReportTableFeed(DataAccess& source, const QString& SQL, std::function<void(QStringList&)> shape,
                                 qint64 rows)
    : d(std::make_unique<Private>(source, SQL))
{
    d->shape = std::move(shape);
    d->total = rows;
    // The first slice tells the columns.
    d->held = d->rows.read(plat::DataReport::feedSlice());
    d->names = d->rows.columnNames();
    if (d->names.isEmpty())
        plat::raise(plat::ErrInvalidCall);
    const TmpColumns tmp = tmpColumns(d->names);
    preparing([&] {
        d->db = beginScratch(tmp.definitions);
        d->insert = prepareInsert(d->db.get(), tmp.insert);
    });
}

ReportTableFeed::~ReportTableFeed()
{
    d->insert.reset();
    // Gone before its last row: nothing of it stays in Tmp.
    if (d->db && !d->over)
        sqlite3_exec(d->db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

QStringList ReportTableFeed::fields() const
{
    return d->names;
}

bool ReportTableFeed::read(QList<QStringList>& out, int count)
{
    if (d->over || d->failed)
        return false;
    if (!d->held && !d->rows.read(count)) {
        // Stopped by the user: the rows end here, and Tmp goes with the feed.
        if (d->rows.interrupted())
            return false;
        try {
            preparing([&] { runScratch(d->db.get(), "COMMIT"); });
        } catch (const plat::RuntimeError&) {
            if (stoppedByUser(d->db.get()))
                return false;
            throw;
        }
        d->over = true;
        return false;
    }
    d->held = false;
    d->failed = true;
    try {
        preparing([&] {
            for (qint64 r = 0; r < d->rows.count(); ++r) {
                QStringList row = d->rows.rowTexts(r);
                if (d->shape)
                    d->shape(row);
                insertRow(d->db.get(), d->insert.get(), row);
                out << std::move(row);
            }
        });
    } catch (const plat::RuntimeError&) {
        // Stopped by the user, the engine ended the write: the rows end
        // here, and nothing of them stays in Tmp.
        if (stoppedByUser(d->db.get()))
            return false;
        throw;
    }
    d->failed = false;
    return true;
}

qint64 ReportTableFeed::thousandths() const
{
    if (d->over)
        return 1000;
    return d->total > 0 ? std::min<qint64>(999, d->rows.readSoFar() * 1000 / d->total) : 0;
}

std::shared_ptr<ReportTableFeed> DataAccess::ReportTableFrom(const QString& SQL,
                                                             const std::function<void(QStringList&)>& shape,
                                                             qint64 rows)
{
    return std::shared_ptr<ReportTableFeed>(new ReportTableFeed(*this, SQL, shape, rows));
}

} // namespace Datovia
