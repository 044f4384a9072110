#pragma once
// A disk with no room left for some database files: while the object
// lives, every write to an SQLite file whose path contains the given part
// (its journal too) fails as a full disk makes it fail (SQLITE_FULL), on
// connections opened before or after. Reads go on; other files are
// untouched. Once it ends the disk has room again.
#include <QString>

namespace plat::testing {

class FullDisk {
public:
    explicit FullDisk(const QString& pathPart);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    // Writes refused so far.
    int refusals() const;
};

} // namespace plat::testing
