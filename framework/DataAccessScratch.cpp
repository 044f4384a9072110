#include "framework/DataAccessPrivate.h"

#include "framework/DbRecordset.h"
#include "platform/LongWork.h"
#include "platform/ProgramFolder.h"
#include "platform/RuntimeError.h"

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

// Writes Tmp in one transaction: a failure leaves no table behind, and
// its error says that the print's data could not be prepared.
void writeScratch(const QString& definitions, const std::function<void(sqlite3*)>& rows)
{
    try {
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
        rows(db.get());
        runScratch(db.get(), "COMMIT");
    } catch (const plat::RuntimeError& e) {
        if (e.number() < plat::ErrDatabase)
            throw;
        plat::raise(e.number(), QStringLiteral("Impossibile preparare i dati di stampa.\n") + e.description());
    }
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
        sqlite3_exec(db.get(), "drop table tmp", nullptr, nullptr, nullptr);
    });
}

void DataAccess::CreateReportTableFrom(const QString& SQL, const std::function<void(QStringList&)>& shape)
{
    Execute(SQL, true);
    const QStringList names = ResultColumns();
    if (names.isEmpty())
        plat::raise(plat::ErrInvalidCall);
    QString definitions, columns, marks;
    for (const QString& n : names) {
        definitions += QLatin1Char('[') + n + QStringLiteral("] varchar (255),");
        columns += QLatin1Char('[') + n + QStringLiteral("],");
        marks += QStringLiteral("?,");
    }
    definitions.chop(1);
    columns.chop(1);
    marks.chop(1);
    writeScratch(definitions, [&](sqlite3* db) {
        sqlite3_stmt* insert = nullptr;
        const QByteArray sql =
            (QStringLiteral("INSERT INTO Tmp (") + columns + QStringLiteral(") VALUES (") + marks + QStringLiteral(")"))
                .toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &insert, nullptr) != SQLITE_OK)
            raiseScratch(db);
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> held(insert, sqlite3_finalize);
        constexpr qint64 kChunk = 5000;
        for (qint64 start = 1;; start += kChunk) {
            Execute(SQL, true);
            QList<QStringList> rows = ReadRows(start, kChunk);
            for (QStringList& row : rows) {
                if (shape)
                    shape(row);
                for (int c = 0; c < row.size(); ++c) {
                    const QByteArray v = row[c].toUtf8();
                    sqlite3_bind_text(insert, c + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
                }
                if (sqlite3_step(insert) != SQLITE_DONE)
                    raiseScratch(db);
                sqlite3_reset(insert);
            }
            if (rows.size() < kChunk)
                break;
        }
    });
}

} // namespace Datovia
