/*
 * Walks the numbered steps in order, with the user_version kept in the file as the only record of
 * how far it has come. A first read without a lock ends early when nothing is due; otherwise each
 * step takes the write lock, reads the version again and runs only if still needed. The steps must
 * stand in ascending order, as the last one's version is taken as the target.
 */
#include "framework/schema/SchemaSteps.h"

#include "framework/schema/UpgradeProgress.h"

#include <QByteArray>
#include <sqlite3.h>

namespace Datovia::schema {

namespace {

// The files of database/upgrade/, gathered at build time.
const Step kSteps[] = {
#include "SchemaSteps.inc"
};

int failure(sqlite3* db)
{
    const int rc = sqlite3_extended_errcode(db);
    return rc == SQLITE_OK ? SQLITE_ERROR : rc;
}

} // namespace

std::span<const Step> upgradeSteps()
{
    return kSteps;
}

int schemaVersion(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return version;
}

bool schemaCurrent(sqlite3* db, std::span<const Step> steps)
{
    return steps.empty() || schemaVersion(db) >= steps.back().version;
}

int upgradeSchema(sqlite3* db, std::span<const Step> steps, Progress* progress)
{
    // Read outside a transaction first: a file already current (every
    // connection but the first after an upgrade) takes no write lock.
    const int before = schemaVersion(db);
    if (before < 0)
        return failure(db);
    if (steps.empty() || before >= steps.back().version)
        return SQLITE_OK;
    for (const Step& step : steps) {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return failure(db);
        // With the file at 3 and steps 4 and 5, another workstation may reach 5 before this lock
        // is granted: now is then 5, and both steps commit without running.
        const int now = schemaVersion(db);
        int rc = now < 0 ? failure(db) : SQLITE_OK;
        if (rc == SQLITE_OK && now < step.version) {
            if (progress)
                progress->setText(QStringLiteral("Aggiornamento del database alla versione %1...").arg(step.version));
            const QByteArray version = "PRAGMA user_version = " + QByteArray::number(step.version);
            if (sqlite3_exec(db, step.sql, nullptr, nullptr, nullptr) != SQLITE_OK
                || sqlite3_exec(db, version.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                rc = failure(db);
        }
        if (rc == SQLITE_OK && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
            continue;
        // Read before the ROLLBACK, which would replace the connection's error code.
        if (rc == SQLITE_OK)
            rc = failure(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }
    return SQLITE_OK;
}

} // namespace Datovia::schema
