#pragma once
// Another workstation on the same database file: holds a write lock
// (readers go on, writers wait) or an exclusive one (nobody reads) for as
// long as the object lives or until release().
#include <QString>

struct sqlite3;

namespace plat::testing {

class DatabaseHolder {
public:
    enum Mode { Writing, Exclusive };
    explicit DatabaseHolder(const QString& file, Mode mode = Writing);
    ~DatabaseHolder();
    DatabaseHolder(const DatabaseHolder&) = delete;
    DatabaseHolder& operator=(const DatabaseHolder&) = delete;

    void release();
    // Writes statements inside the hold, then commits them as it ends:
    // another workstation's change, stored the moment it lets go.
    void releaseStoring(const QString& statements);

private:
    sqlite3* m_db = nullptr;
};

} // namespace plat::testing
