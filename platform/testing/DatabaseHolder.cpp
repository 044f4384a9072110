/*
 * Holds a lock on a database file through a second SQLite connection with an open transaction. The
 * lock ends with a rollback, or with a commit when the test stores something first; either way
 * release() closes the connection, and calling it again does nothing.
 */
#include "platform/testing/DatabaseHolder.h"

#include <QTest>
#include <sqlite3.h>

namespace plat::testing {

DatabaseHolder::DatabaseHolder(const QString& file, Mode mode)
{
    // The program's own background writes (its heartbeat) end in a moment.
    if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_busy_timeout(m_db, 10000) != SQLITE_OK ||
        sqlite3_exec(m_db, mode == Exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
        // A failed hold marks the test as failed but does not throw, so the test's code goes on
        // after the constructor.
        qWarning("cannot hold %s: %s", qPrintable(file), sqlite3_errmsg(m_db));
        QTest::qFail("cannot hold the database", __FILE__, __LINE__);
    }
}

DatabaseHolder::~DatabaseHolder() { release(); }

void DatabaseHolder::release()
{
    if (!m_db)
        return;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
    m_db = nullptr;
}

void DatabaseHolder::releaseStoring(const QString& statements)
{
    if (!m_db)
        return;
    if (sqlite3_exec(m_db, statements.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        qWarning("cannot store: %s", sqlite3_errmsg(m_db));
        QTest::qFail("cannot store while holding the database", __FILE__, __LINE__);
    }
    // After a commit the rollback in release() finds no transaction and its error is ignored;
    // after a failure it undoes what was written.
    release();
}

} // namespace plat::testing
