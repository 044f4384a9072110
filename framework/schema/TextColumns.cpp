/*
 * Finds the tables whose stored definition has a MEMO column without TEXT and rebuilds each one:
 * the old table is renamed, a new one is created from the corrected text, the rows are copied, the
 * old table is dropped and its indexes and triggers are made again. The same function, upgraded(),
 * both detects and corrects: a table needs work exactly when its definition comes out changed, so
 * a rebuilt table is not taken up again.
 */
#include "framework/schema/TextColumns.h"

#include "framework/schema/UpgradeProgress.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace Datovia::schema {

namespace {

// A column's type MEMO not already followed by TEXT, after its name.
const QRegularExpression& bareMemo()
{
    // "[Note interne] MEMO" becomes "[Note interne] MEMO TEXT", while "Note MEMO TEXT" is passed
    // over by the lookahead. The Unicode option lets \w match accented letters in an unquoted
    // name.
    static const QRegularExpression re(QStringLiteral("((?:\\[[^\\]]*\\]|\"[^\"]*\"|\\b\\w+)\\s+MEMO)\\b(?!\\s+TEXT\\b)"),
                                       QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// The definition with every bare MEMO column declared MEMO TEXT; the
// table's name (before the first parenthesis) is left alone.
QString upgraded(const QString& sql)
{
    const int open = int(sql.indexOf(QLatin1Char('(')));
    if (open < 0)
        return sql;
    QString columns = sql.mid(open);
    columns.replace(bareMemo(), QStringLiteral("\\1 TEXT"));
    return sql.left(open) + columns;
}

// Gives the cells of all rows in one flat list, so two columns come out as name, sql, name, sql. A
// statement that cannot be prepared gives an empty list, just as one without rows does.
QStringList texts(sqlite3* db, const QByteArray& sql, const QString& bind = {})
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return out;
    if (!bind.isNull()) {
        const QByteArray b = bind.toUtf8();
        sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
    sqlite3_finalize(st);
    return out;
}

bool run(sqlite3* db, const QString& sql)
{
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// SQLITE_OK, or the engine's code of the first step that failed (the
// rollback after it would clear it from the connection).
int rebuild(sqlite3* db, const QString& table, Progress* progress)
{
    int failed = SQLITE_OK;
    // After the first failure every later call does nothing, so the steps below can follow one
    // another unchecked. The code is taken at once, before another statement replaces it.
    const auto step = [&](const QString& sql) {
        if (failed != SQLITE_OK)
            return false;
        if (run(db, sql))
            return true;
        failed = sqlite3_extended_errcode(db);
        return false;
    };
    if (!step(QStringLiteral("BEGIN IMMEDIATE")))
        return failed;
    // Read again inside the transaction: another workstation may have
    // rebuilt it meanwhile.
    const QStringList def = texts(db, "SELECT sql FROM sqlite_schema WHERE type='table' AND name=?1", table);
    // The list is empty when the table has gone meanwhile. In that case, or when the definition is
    // already corrected, the transaction commits with nothing done.
    if (def.size() == 1 && upgraded(def[0]) != def[0]) {
        // Indexes and triggers go with the old table; views keep naming the
        // table, which the rename must not rewrite.
        const QStringList indexes = texts(db,
                                          "SELECT sql FROM sqlite_schema WHERE type IN ('index','trigger') "
                                          "AND tbl_name=?1 AND sql IS NOT NULL",
                                          table);
        run(db, QStringLiteral("PRAGMA legacy_alter_table=ON"));
        const QString old = table + QStringLiteral("__memo");
        const bool sequence =
            !texts(db, "SELECT name FROM sqlite_schema WHERE name='sqlite_sequence'").isEmpty();
        if (progress) {
            const QStringList rows = texts(db, QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table)).toUtf8());
            progress->setTable(table, rows.isEmpty() ? 0 : rows[0].toLongLong());
        }
        step(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(table), quoted(old)));
        step(upgraded(def[0]));
        // SELECT * relies on both tables having the same columns in the same order; only the
        // declared types differ. A value already stored as the number 7 arrives as the text "7":
        // zeros lost earlier do not come back.
        step(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(quoted(table), quoted(old)));
        // The copy sets the new table's sequence from the highest ID still present. If 120 was
        // once given out but 100 is now the highest, this puts 120 back, so that deleted IDs are
        // not used again. It must come before the DROP, which removes the old table's sequence
        // row.
        if (sequence)
            step(QStringLiteral("UPDATE sqlite_sequence SET seq = (SELECT seq FROM sqlite_sequence "
                                "WHERE name = '%2') WHERE name = '%1' AND EXISTS (SELECT 1 FROM "
                                "sqlite_sequence WHERE name = '%2')")
                     .arg(QString(table).replace(QLatin1Char('\''), QStringLiteral("''")),
                          QString(old).replace(QLatin1Char('\''), QStringLiteral("''"))));
        step(QStringLiteral("DROP TABLE %1").arg(quoted(old)));
        // The old table kept its index names through the rename, so they are free only after the
        // DROP. The automatic indexes of UNIQUE and PRIMARY KEY have no sql and came with the new
        // table.
        for (const QString& index : indexes)
            step(index);
        // Goes through run, not step, so that it also happens after a failure: the setting belongs
        // to the connection and a rollback does not restore it.
        run(db, QStringLiteral("PRAGMA legacy_alter_table=OFF"));
    }
    // After a failed step this COMMIT is not even tried, so the ROLLBACK below serves both a
    // failed step and a failed commit.
    if (step(QStringLiteral("COMMIT")))
        return SQLITE_OK;
    run(db, QStringLiteral("ROLLBACK"));
    return failed;
}

} // namespace

QStringList tablesWithBareMemo(sqlite3* db)
{
    const QStringList found =
        texts(db, "SELECT name, sql FROM sqlite_schema WHERE type='table' AND sql LIKE '%MEMO%'");
    QStringList out;
    // LIKE only narrows the search, as it also finds MEMO TEXT columns and names containing
    // "memo"; the comparison decides.
    for (int i = 0; i + 1 < found.size(); i += 2)
        if (upgraded(found[i + 1]) != found[i + 1])
            out << found[i];
    return out;
}

int upgradeTextColumns(sqlite3* db, Progress* progress)
{
    int failed = SQLITE_OK;
    // A failed table does not hold back the others; the first failure's code is the one returned.
    for (const QString& table : tablesWithBareMemo(db))
        if (const int rc = rebuild(db, table, progress); failed == SQLITE_OK)
            failed = rc;
    return failed;
}

} // namespace Datovia::schema
