/*
 * Brings a database's indexes up to the compiled-in list. The names already present are read once
 * in lower case, then each statement runs only if the name extracted from it is not among them.
 */
#include "framework/SchemaIndexes.h"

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

} // namespace

bool addIndexes(sqlite3* db)
{
    // From "CREATE INDEX IF NOT EXISTS ByDate ON T(d)" this captures ByDate, which is looked up as
    // bydate.
    static const QRegularExpression name(QStringLiteral("INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\\S+)\\s+ON\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QSet<QString> present = indexNames(db);
    bool ok = true;
    for (const char* const* statement = kIndexes; *statement; ++statement) {
        const auto m = name.match(QString::fromUtf8(*statement));
        if (!m.hasMatch() || present.contains(m.captured(1).toLower()))
            continue;
        // The exec stands left of ok so that it runs even after an earlier failure; swapped, &&
        // would skip all later indexes.
        ok = sqlite3_exec(db, *statement, nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    }
    return ok;
}

} // namespace Datovia::schema
