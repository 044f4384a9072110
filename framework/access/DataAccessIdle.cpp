#include "framework/access/DataAccessPrivate.h"

#include "platform/files/DataFiles.h"

#include "platform/work/BusyWait.h"

#include <QFile>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace Datovia::detail {

namespace {

struct Idle {
    sqlite3* db;
    QString path;
    FileId file;
};

// A few are enough: the screens a user goes back and forth between.
constexpr size_t kMostIdle = 4;

// Never destroyed: a DataAccess released while the program ends still
// finds them.
std::mutex& idleMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::vector<Idle>& idle()
{
    static auto* connections = new std::vector<Idle>;
    return *connections;
}

// Nothing of the last user left on it: no transaction, no statement,
// no temporary table, writable.
bool clean(sqlite3* db)
{
    if (!sqlite3_get_autocommit(db) || sqlite3_next_stmt(db, nullptr) || sqlite3_db_readonly(db, "main") != 0)
        return false;
    sqlite3_stmt* st = nullptr;
    bool none = false;
    if (sqlite3_prepare_v2(db, "select 1 from temp.sqlite_master", -1, &st, nullptr) == SQLITE_OK)
        none = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return none;
}

} // namespace

FileId fileIdOf(const QString& path)
{
    // The name's own file, never what a link put in its place leads to.
    struct stat st {};
    if (!plat::statName(plat::fileNamed(path), st) || !S_ISREG(st.st_mode))
        return {};
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

bool keepIdle(sqlite3* db, const QString& path, const FileId& file)
{
    if (path.isEmpty() || file == FileId{})
        return false;
    dropKept(db);
    if (!clean(db))
        return false;
    const std::lock_guard<std::mutex> hold(idleMutex());
    auto& all = idle();
    if (all.size() >= kMostIdle) {
        closeConnection(all.front().db);
        all.erase(all.begin());
    }
    all.push_back({db, path, file});
    return true;
}

sqlite3* takeIdle(const QString& path, FileId& file)
{
    const std::lock_guard<std::mutex> hold(idleMutex());
    auto& all = idle();
    const FileId now = fileIdOf(path);
    sqlite3* found = nullptr;
    for (size_t i = all.size(); i-- > 0;) {
        if (all[i].path != path)
            continue;
        const Idle one = all[i];
        all.erase(all.begin() + qsizetype(i));
        // The connection holds its file open, so that file's inode is not
        // reused: another inode at the path is another file (a copy put
        // in its place), never to be read through this connection.
        if (found || one.file != now) {
            closeConnection(one.db);
            continue;
        }
        found = one.db;
        file = one.file;
    }
    if (found)
        plat::waitWhenBusy(found, g_busyTimeoutMs);
    return found;
}

void closeIdle()
{
    const std::lock_guard<std::mutex> hold(idleMutex());
    for (const Idle& one : idle())
        closeConnection(one.db);
    idle().clear();
}

} // namespace Datovia::detail
