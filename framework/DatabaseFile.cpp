/*
 * Marks a database as in use or reserved through an advisory lock on a companion file, and
 * inspects an open database's tables and soundness. A successful takeHold leaves its descriptor
 * with the caller, and the lock lasts until releaseHold closes it. Shared holds coexist, while an
 * exclusive one must be alone. The inspection functions borrow the caller's connection and leave
 * it open.
 */
#include "framework/DatabaseFile.h"

#include "framework/DataAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace Datovia::dbfile {

QString holdFile(const QString& database)
{
    return database + QStringLiteral(".postazioni");
}

Hold takeHold(const QString& database, bool exclusive, int& fd)
{
    const QByteArray name = QFile::encodeName(holdFile(database));
    // Read and write: on a network share a lock of either kind may need both.
    fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Only a shared hold falls back to read-only, and without O_CREAT, so a user who cannot write
    // can still join through an existing file.
    if (fd < 0 && !exclusive)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Hold::NoFile;
    int rc;
    // LOCK_NB makes a conflict return at once; the loop only repeats a call interrupted by a
    // signal.
    do
        rc = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return Hold::Taken;
    // Kept before close, which may overwrite errno.
    const bool refused = errno == EWOULDBLOCK;
    ::close(fd);
    fd = -1;
    return refused ? Hold::Refused : Hold::NoFile;
}

void releaseHold(int fd)
{
    if (fd >= 0)
        ::close(fd); // the lock goes with the descriptor
}

QString inRestoreText(const QString& database)
{
    return QStringLiteral("Il database %1 è in ripristino da una copia di sicurezza: riprovare tra qualche istante.")
        .arg(QDir::toNativeSeparators(QFileInfo(database).absoluteFilePath()));
}

int keyTables(sqlite3* db, QString& error)
{
    sqlite3_stmt* st = nullptr;
    // Stays -1 when the query fails, so 0 is a real count; error is written only on failure.
    int found = -1;
    if (sqlite3_prepare_v2(db,
                           "SELECT count(*) FROM sqlite_schema WHERE type='table' AND "
                           "lower(name) IN ('id','azienda','clienti','fatture')",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        found = sqlite3_column_int(st, 0);
    else
        error = DataAccess::errorText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)),
                                      QString::fromUtf8(sqlite3_db_filename(db, "main")));
    sqlite3_finalize(st);
    return found;
}

QString integrity(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    QStringList lines;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(20)", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return QString::fromUtf8(sqlite3_errmsg(db));
    }
    int rc;
    // A sound database yields the single row "ok"; otherwise up to 20 problems are gathered.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    if (rc != SQLITE_DONE)
        lines << QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return lines.join(QStringLiteral("; "));
}

} // namespace Datovia::dbfile
