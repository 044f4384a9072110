/*
 * Compares the CREATE INDEX statements built into the program with the index names the database
 * holds, and runs those whose name is absent. Both public functions go through missing(), so
 * indexesPresent is true exactly when addIndexes would find nothing to run. Only names are
 * compared: an index of the same name over other columns counts as present.
 */
#include "framework/schema/SchemaIndexes.h"

#include "framework/schema/UpgradeProgress.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <sqlite3.h>

namespace Datovia::schema {

namespace {

// The CREATE INDEX statements of database/main/*.sql, gathered at build time.
const char* const kIndexes[] = {
#include "SchemaIndexes.inc"
    nullptr};

QSet<QString> indexNames(sqlite3* db)
{
    QSet<QString> names;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT lower(name) FROM sqlite_schema WHERE type='index'", -1, &st, nullptr) ==
        SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            names.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    return names;
}

// The statements of the indexes the database lacks, with their tables.
QList<std::pair<const char*, QString>> missing(sqlite3* db)
{
    static const QRegularExpression name(QStringLiteral("INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\\S+)\\s+ON\\s+(\\S+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QSet<QString> present = indexNames(db);
    QList<std::pair<const char*, QString>> out;
    for (const char* const* statement = kIndexes; *statement; ++statement) {
        const auto m = name.match(QString::fromUtf8(*statement));
        // Both sides are in lower case because SQLite ignores case in index names. The brackets
        // come off the table's name for the progress text; the statement itself runs as written.
        if (m.hasMatch() && !present.contains(m.captured(1).toLower()))
            out.append({*statement, m.captured(2).remove(QLatin1Char('[')).remove(QLatin1Char(']'))});
    }
    return out;
}

} // namespace

bool indexesPresent(sqlite3* db)
{
    return missing(db).isEmpty();
}

bool addIndexes(sqlite3* db, Progress* progress)
{
    bool ok = true;
    for (const auto& [statement, table] : missing(db)) {
        if (progress)
            progress->setText(QStringLiteral("Aggiornamento del database: indici della tabella %1...").arg(table.toLower()));
        // The call stands before "&& ok" so that it runs even after an earlier index failed; one
        // failure makes the result false but stops nothing.
        ok = sqlite3_exec(db, statement, nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    }
    return ok;
}

} // namespace Datovia::schema
