#include "framework/DataAccessPrivate.h"

#include "framework/DbRecordset.h"
#include "platform/ProgramFolder.h"
#include "platform/RuntimeError.h"

namespace Datovia {

using namespace detail;

namespace detail {

// Every print rebuilds Tmp; losing it in a crash costs nothing, so the
// scratch file is written without waiting for the disk.
Handle openScratch()
{
    Handle db(openFile(plat::programPath(QStringLiteral("tmp.db")), false));
    sqlite3_exec(db.get(), "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    return db;
}

} // namespace detail

namespace {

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
    const QString definitions = bracketList(Recordset, QStringLiteral(" varchar (255)"));
    Handle db = openScratch();
    runOrRaise(db.get(), (QStringLiteral("CREATE TABLE Tmp (") + definitions + QStringLiteral(");")).toUtf8());
    const QString columns = bracketList(Recordset, {});
    for (int r = 0; r < Recordset.RecordsCount(); ++r) {
        QString values;
        for (int f = 0; f < Recordset.FieldsCount(); ++f)
            values += QLatin1Char('\'') + quote(Recordset.GetFieldValue(r, f)) + QStringLiteral("',");
        values[values.size() - 1] = QLatin1Char(' ');
        runOrRaise(db.get(), (QStringLiteral("INSERT INTO Tmp (") + columns + QStringLiteral(") VALUES (") + values +
                              QStringLiteral(");"))
                                 .toUtf8());
    }
}

void DataAccess::ClearReportTable()
{
    plat::ignoreErrors([] {
        Handle db = openScratch();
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
    Handle db = openScratch();
    runOrRaise(db.get(), (QStringLiteral("CREATE TABLE Tmp (") + definitions + QStringLiteral(");")).toUtf8());
    runOrRaise(db.get(), "BEGIN");
    sqlite3_stmt* insert = nullptr;
    const QByteArray sql =
        (QStringLiteral("INSERT INTO Tmp (") + columns + QStringLiteral(") VALUES (") + marks + QStringLiteral(")"))
            .toUtf8();
    if (sqlite3_prepare_v2(db.get(), sql.constData(), int(sql.size()), &insert, nullptr) != SQLITE_OK)
        raiseDb(db.get());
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
            if (sqlite3_step(insert) != SQLITE_DONE) {
                sqlite3_finalize(insert);
                raiseDb(db.get());
            }
            sqlite3_reset(insert);
        }
        if (rows.size() < kChunk)
            break;
    }
    sqlite3_finalize(insert);
    runOrRaise(db.get(), "COMMIT");
}

} // namespace Datovia
