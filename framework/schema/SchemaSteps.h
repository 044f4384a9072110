#pragma once
// The main database's numbered upgrade steps. The file keeps its schema
// version (PRAGMA user_version); a file made by an older build is brought
// up to the current version in place, its rows kept, when the suite
// connects to it.
#include <span>

struct sqlite3;

namespace Datovia::schema {

class Progress;

struct Step {
    int version;     // the version the step brings the file to
    const char* sql; // statements taking the previous version to it
};

// The steps of database/upgrade/, in order.
std::span<const Step> upgradeSteps();

// Runs every step above the file's version, each in its own transaction
// together with the version it sets; another workstation's upgrade done
// meanwhile is seen inside the transaction and not repeated. The first
// step that fails is undone and ends the upgrade, leaving the file at the
// version before it. A file newer than the last step is left alone.
// Returns SQLITE_OK, or the engine's code of the step that failed.
// progress, when given, hears each step.
int upgradeSchema(sqlite3* db, std::span<const Step> steps = upgradeSteps(), Progress* progress = nullptr);

// Whether the file is at the last step's version or newer.
bool schemaCurrent(sqlite3* db, std::span<const Step> steps = upgradeSteps());

// The file's schema version, or -1 when it cannot be read.
int schemaVersion(sqlite3* db);

} // namespace Datovia::schema
