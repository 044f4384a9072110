// A workstation that dies in the middle of a save: opens the database
// named on its command line, writes more than its cache holds inside one
// transaction (so changed pages reach the file before any commit), says
// "ready" and waits to be killed. What it leaves is a hot journal.
#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    sqlite3* db = nullptr;
    if (argc < 2 || sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 2;
    const char* save = "PRAGMA cache_size=10; BEGIN;"
                       "UPDATE clienti SET Cognome = Cognome || ' (in salvataggio)';"
                       "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 5000) "
                       "INSERT INTO clienti (Codice, Cognome, Nome) "
                       "SELECT printf('CR%05d', x), printf('Cognome %05d lungo quanto basta', x), 'Nome' FROM n;";
    if (sqlite3_exec(db, save, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 3;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        pause();
}
