// A copy that holds the database until it ends, as the tool's copy of a
// database that keeps changing does: says so to whoever waits (the copy's
// notice), holds the database for reading (others' commits wait), prints
// "tiene" and lets go once its standard input ends.
#include "platform/work/BusyWait.h"

#include <QString>
#include <cstdio>
#include <sqlite3.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const plat::CopyUnderWay told(QString::fromLocal8Bit(argv[1]));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    std::printf("tiene\n");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return told.said() ? 0 : 1;
}
