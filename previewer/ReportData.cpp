/*
 * Copies a document's report data from two SQLite tables into memory and turns its detail rows
 * into column text. LoadDB opens a connection, reads both tables and closes it, so the getters
 * work on the copies; EmptyTables opens another with the path and table names the load left
 * behind. GetDetailColumns picks the columns, MeasureDetailRows runs FillRow over the rows to find
 * the line count they share, and PadDetailRows brings a filled row up to such a count.
 */
#include "previewer/ReportData.h"

#include "platform/work/BusyWait.h"
#include "platform/files/ProgramFolder.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/RollbackJournal.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace stampiro {

namespace {

const QString kBreak = QStringLiteral("\r\n");

// Owns one connection for the length of a scope. A null db means the file could not be used;
// exec() then answers false.
struct Db {
    sqlite3* db = nullptr;
    explicit Db(const QString& path)
    {
        if (!QFileInfo::exists(path))
            return;
        // Without SQLITE_OPEN_CREATE a missing file is an error here and is not made anew and
        // empty.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // SQLite can hand out a handle even when opening fails, and that one has to be closed
            // too.
            sqlite3_close(db);
            db = nullptr;
            return;
        }
        plat::waitWhenBusy(db, 10000);
        // The print's data is the caller's to write again: emptying it as
        // the preview starts never waits for the disk.
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        // The rollback journal, as every database of the suite: one found
        // in the WAL mode (the user's own file) is brought back silently;
        // what else fails is told by the statements that follow.
        if (plat::keepRollbackJournal(db) == plat::Journal::HeldInWal) {
            // With db null again the file counts as not opened: LoadDB leaves m_path empty and
            // EmptyTables answers false.
            sqlite3_close(db);
            db = nullptr;
        }
    }
    ~Db() { sqlite3_close(db); }
    bool exec(const char* sql) { return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
};

// An identifier between double quotes, quotes doubled.
QString quoted(const QString& name)
{
    // The report tables need the quotes in any case: bare, the hyphen in Fattura-Dettagli would
    // read as a minus sign.
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool isDamaged(sqlite3* db)
{
    // The connection keeps the code of its latest call only, so ask right after the statement in
    // doubt.
    const int code = sqlite3_errcode(db);
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// The table's name as the database has it, when a table of that name
// exists: names from the command line reach SQL only as known tables.
QString existingTable(sqlite3* db, const QString& name, bool& damaged)
{
    sqlite3_stmt* st = nullptr;
    QString found;
    if (sqlite3_prepare_v2(db, "select name from sqlite_master where type = 'table' and name = ?1 collate nocase",
                           -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray utf8 = name.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, as utf8 is gone before the statement is
        // finalized.
        sqlite3_bind_text(st, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            found = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    // Or-ed in, so that a sound second table does not wipe out damage found at the first.
    damaged = damaged || isDamaged(db);
    sqlite3_finalize(st);
    return found;
}

QVariant columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
        // Fifteen digits keep binary rounding out of the text: 0.1 stays "0.1".
        return QString::number(sqlite3_column_double(st, i), 'g', 15);
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                 sqlite3_column_bytes(st, i));
    }
}

} // namespace

int ReportData::Table::column(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ReportData::LoadDB(const QString& dataFolder, const QString& reportName)
{
    // Counted before anything can fail, so a load that finds no file also makes earlier
    // measurements out of date.
    ++m_serial;
    m_path.clear();
    m_damage.clear();
    m_header = {};
    m_detail = {};
    const QString path = QDir(dataFolder).filePath(kReportDatabase);
    Db db(path);
    if (!db.db)
        return;
    m_path = path;
    // A damaged file reads as missing data, and is named.
    bool damaged = false;
    auto read = [&](Table& table, const QString& wanted) {
        // The stored spelling is kept in the table, since EmptyTables builds its delete from it;
        // an empty name makes it pass the table over.
        table.name = existingTable(db.db, wanted, damaged);
        if (table.name.isEmpty())
            return;
        sqlite3_stmt* st = nullptr;
        // SQL promises no order by itself; rowid gives the detail rows a fixed one.
        const QByteArray sql = (QStringLiteral("select * from ") + quoted(table.name)
                                + QStringLiteral(" order by rowid")).toUtf8();
        if (sqlite3_prepare_v2(db.db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            damaged = damaged || isDamaged(db.db);
            sqlite3_finalize(st);
            return;
        }
        const int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i)
            table.columns.append(QString::fromUtf8(sqlite3_column_name(st, i)));
        // The loop ends on any result but a row, so the error code is asked afterwards to tell
        // damage from the plain end.
        while (sqlite3_step(st) == SQLITE_ROW) {
            QVariantList row;
            for (int i = 0; i < n; ++i)
                row.append(columnValue(st, i));
            table.rows.append(row);
        }
        damaged = damaged || isDamaged(db.db);
        sqlite3_finalize(st);
    };
    read(m_header, reportName + QStringLiteral("-Intestazione"));
    read(m_detail, reportName + QStringLiteral("-Dettagli"));
    if (damaged) {
        m_damage = plat::damagedDatabaseText(path);
        // Rows read before the damage showed are dropped too, so no half document is printed. The
        // names go with them, and EmptyTables then deletes nothing, though m_path stays set.
        m_header = {};
        m_detail = {};
    }
    m_rows = m_detail.rows;
}

QString ReportData::GetRecordValue(const QString& fieldName) const
{
    const int c = m_header.column(fieldName);
    if (c < 0 || m_header.rows.isEmpty())
        return {};
    return m_header.rows.first().value(c).toString();
}

std::optional<QString> ReportData::rowValue(int row, const QString& column) const
{
    const int c = m_detail.column(column);
    if (c < 0 || row < 0 || row >= m_rows.size())
        return std::nullopt;
    // A Null was stored as an invalid QVariant, whose text is empty; FillRow relies on its being
    // different from nullopt.
    return m_rows[row].value(c).toString();
}

bool ReportData::EmptyTables()
{
    if (m_path.isEmpty())
        return false;
    Db db(m_path);
    // "immediate" takes the write lock at once, so a database held by another writer is met before
    // the first delete.
    if (!db.db || !db.exec("begin immediate"))
        return false;
    bool any = false;
    for (const Table* t : {&m_header, &m_detail}) {
        if (t->name.isEmpty())
            continue;
        const QByteArray sql = (QStringLiteral("delete from ") + quoted(t->name)).toUtf8();
        // exec stands before "|| any" so that the second delete runs even when the first
        // succeeded. A delete that finds no rows counts as success too.
        any = db.exec(sql.constData()) || any;
    }
    if (!db.exec("commit")) {
        // A failed commit can leave the transaction open; the rollback gives the rows back. The
        // copies in memory are not touched by this method either way.
        db.exec("rollback");
        return false;
    }
    return any;
}

// ---- detail rows ---------------------------------------------------------------------

QList<PrintField> GetDetailColumns(const report::Template& tpl)
{
    QList<PrintField> columns;
    for (int i = 1; i <= tpl.count(); ++i) {
        const report::TemplateField& f = tpl.Fields[i];
        // Kind must be 0 as well, which leaves out group entries such as a heading.
        if (f.Visible != 1 || f.Kind != 0 || f.List != 1)
            continue;
        PrintField p = printFieldOf(f);
        // rowValue looks the cell up by this name, so it has to match a column of the detail
        // table, apart from case.
        p.Name = f.Name;
        p.List = true;
        columns.append(p);
    }
    return columns;
}

void FillRow(QList<PrintField>& columns, const ReportData& data, int row)
{
    for (PrintField& c : columns) {
        if (const std::optional<QString> v = data.rowValue(row, c.Name))
            c.Value = *v + kBreak;
        try {
            // When fitting throws, the assignment does not happen and the loop goes on with the
            // next column.
            c.Value = FitColumnText(c);
        } catch (const plat::RuntimeError&) {
        }
    }
}

int MeasureDetailRows(QList<PrintField>& columns, const ReportData& data)
{
    int largest = 0;
    for (int row = 0; row < data.rowCount(); ++row) {
        // Overwrites the columns' Values: after measuring they hold the last row, so a row must be
        // filled again before it is used.
        FillRow(columns, data, row);
        for (const PrintField& c : columns)
            largest = qMax(largest, CountLines(c.Value));
    }
    // Largest counts of 0 and 1 stay as they are, while 3 gives 4.
    return largest > 1 ? largest + 1 : largest;
}

void PadDetailRows(QList<PrintField>& columns, int rowLines)
{
    for (PrintField& c : columns) {
        const int n = CountLines(c.Value);
        // A cell of 1 line in a row of 4 gets three breaks at its end; one already at or above
        // rowLines is left alone.
        for (int i = n; i < rowLines; ++i)
            InsertBreak(c.Value, int(c.Value.size()), kBreak);
    }
}

FontType GetRowFont(const QList<PrintField>& columns)
{
    FontType kept;
    double tallest = 0;
    for (const PrintField& c : columns) {
        if (c.valueSize() == 0)
            continue;
        try {
            ref::setFont(c.Font.Name, c.valueSize());
            // Empty text gives the height of a line whatever the cell holds. Rounded, 41.8 and
            // 42.3 are both 42, and the strict comparison below then keeps the earlier column.
            const double h = std::nearbyint(ref::textHeight(QString()));
            if (h > tallest) {
                tallest = h;
                kept = c.Font;
                kept.Size = quint8(c.valueSize());
            }
        } catch (const plat::RuntimeError&) {
        }
    }
    // Still a default FontType when no column had a size or could be measured.
    return kept;
}

} // namespace stampiro
