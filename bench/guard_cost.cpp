// What the guard on the engine's opens costs: a connection opened (and
// its schema read) and a commit with syncs off (its journal made and
// removed), each through the suite's guarded opens and bare (the engine's
// own system calls put back for the floor), on the data folder's database
// of a program folder of its own.
#include "bench/ProgramFolder.h"
#include "bench/Timing.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

using bench::median;
using bench::timed;

constexpr int kOps = 300;
constexpr int kRounds = 7;

// The engine's system calls as the platform set them, or its own.
class EngineCalls {
public:
    EngineCalls()
        : m_unix(sqlite3_vfs_find("unix"))
        , m_open(m_unix->xGetSystemCall(m_unix, "open"))
        , m_lstat(m_unix->xGetSystemCall(m_unix, "lstat"))
    {
    }
    void bare()
    {
        m_unix->xSetSystemCall(m_unix, "open", nullptr);
        m_unix->xSetSystemCall(m_unix, "lstat", nullptr);
    }
    void guarded()
    {
        m_unix->xSetSystemCall(m_unix, "open", m_open);
        m_unix->xSetSystemCall(m_unix, "lstat", m_lstat);
    }

private:
    sqlite3_vfs* m_unix;
    sqlite3_syscall_ptr m_open, m_lstat;
};

double opens(const QString& path)
{
    return timed([&] {
        for (int i = 0; i < kOps; ++i) {
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
    }) / kOps;
}

double commits(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=OFF; CREATE TABLE IF NOT EXISTS Banco (Riga INTEGER)", nullptr, nullptr,
                 nullptr);
    const double ms = timed([&] {
        for (int i = 0; i < kOps; ++i)
            sqlite3_exec(db, "INSERT INTO Banco (Riga) VALUES (1)", nullptr, nullptr, nullptr);
    }) / kOps;
    sqlite3_close(db);
    return ms;
}

void line(const char* what, const std::vector<double>& guarded, const std::vector<double>& bare)
{
    const double g = median(guarded), b = median(bare);
    std::printf("  %-34s %8.3f ms   bare %8.3f ms   ratio %5.2f\n", what, g, b, g / b);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = bench::useDeliveredDatabaseIn(dir.path());
    if (db.isEmpty())
        return 1;
    EngineCalls calls;
    std::vector<double> openGuarded, openBare, commitGuarded, commitBare;
    // Alternated, so that a machine's load falls on both alike.
    for (int round = 0; round < kRounds; ++round) {
        calls.guarded();
        openGuarded.push_back(opens(db));
        commitGuarded.push_back(commits(db));
        calls.bare();
        openBare.push_back(opens(db));
        commitBare.push_back(commits(db));
    }
    calls.guarded();
    std::printf("guarded opens, medians of %d rounds of %d\n", kRounds, kOps);
    line("connection opened, schema read", openGuarded, openBare);
    line("commit, syncs off", commitGuarded, commitBare);
    return 0;
}
