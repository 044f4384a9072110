// mkdb <database> <schema.sql>...
// Makes a fresh database file from schema files, replacing any old one:
// the build makes the delivered databases with it, never a working one.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: mkdb <database> [schema.sql...]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::filesystem::path tmp = out.string() + ".new";
    std::filesystem::create_directories(out.parent_path());
    std::filesystem::remove(tmp);

    sqlite3* db = nullptr;
    if (sqlite3_open(tmp.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "mkdb: cannot create %s\n", tmp.c_str());
        return 1;
    }
    // A file nobody uses till it is renamed into place whole, and made
    // again by the next build if that never happens: its statements need
    // neither a journal on disk nor a sync each.
    int rc = sqlite3_exec(db, "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    for (int i = 2; i < argc && rc == 0; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        char* err = nullptr;
        if (!in || sqlite3_exec(db, text.str().c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "mkdb: %s: %s\n", argv[i], err ? err : "cannot read");
            sqlite3_free(err);
            rc = 1;
        }
    }
    sqlite3_close(db);
    if (rc == 0)
        std::filesystem::rename(tmp, out);
    else
        std::filesystem::remove(tmp);
    return rc;
}
