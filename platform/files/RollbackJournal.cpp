#include "platform/files/RollbackJournal.h"

#include "platform/files/DataFiles.h"

#include <QDir>
#include <QFileInfo>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace plat {

namespace {

// The one text row a pragma answers, empty when it fails.
QByteArray answer(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    QByteArray text;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        text = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return text.toLower();
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

Journal keepRollbackJournal(sqlite3* db)
{
    // The mode is settled by the first read: a header that asks for the
    // WAL, or a WAL file beside the database, opens the WAL there.
    if (sqlite3_exec(db, "PRAGMA main.schema_version", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Journal::Unread;
    if (answer(db, "PRAGMA main.journal_mode") != "wal")
        return Journal::Rollback;
    // What the WAL holds goes into the database, the WAL and its shared
    // memory are removed and the header asks for the rollback journal
    // again, in one step the engine makes whole.
    if (answer(db, "PRAGMA main.journal_mode=DELETE") == "delete")
        return Journal::BroughtBack;
    const int code = sqlite3_errcode(db);
    return code == SQLITE_BUSY || code == SQLITE_LOCKED ? Journal::HeldInWal : Journal::Failed;
}

QString walBroughtBackText(const QString& database)
{
    return QStringLiteral("Il database %1 era nel modo WAL (con i file -wal e -shm accanto), che non è sicuro in una "
                          "cartella condivisa da più postazioni: è stato riportato al giornale di rollback, con tutti "
                          "i suoi dati. Se lo si ritrova così, cercare quale altro programma lo apre in quel modo e "
                          "non usarlo su questo database.")
        .arg(shown(database));
}

QString walHeldText(const QString& database)
{
    return QStringLiteral("Il database %1 è nel modo WAL (con i file -wal e -shm accanto), che non è sicuro in una "
                          "cartella condivisa da più postazioni, e un altro programma lo tiene aperto così: non si "
                          "può riportare al giornale di rollback finché resta aperto. Chiudere i programmi che lo "
                          "usano su ogni postazione, poi riprovare.")
        .arg(shown(database));
}

bool headerAsksForWal(const QString& path)
{
    const int fd = openName(path, O_RDONLY);
    if (fd < 0)
        return false;
    unsigned char header[20] = {};
    const bool read = ::pread(fd, header, sizeof header, 0) == ssize_t(sizeof header);
    ::close(fd);
    return read && header[18] == 2 && header[19] == 2;
}

} // namespace plat
