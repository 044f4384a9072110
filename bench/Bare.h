#pragma once
// The bare statement beside each screen: stepped on its own connection,
// every value turned into text as a list needs it.
#include <QList>
#include <QStringList>
#include <cstdio>
#include <sqlite3.h>

namespace bench {

// The rows of a query as texts; false (and a line on stderr) on error.
inline bool readRows(sqlite3* db, const QByteArray& sql, QList<QStringList>* out = nullptr)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare: %s\n  %s\n", sqlite3_errmsg(db), sql.constData());
        return false;
    }
    QList<QStringList> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        rows << cells;
    }
    sqlite3_finalize(st);
    if (out)
        *out = std::move(rows);
    return true;
}

} // namespace bench
