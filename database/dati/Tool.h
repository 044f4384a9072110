#pragma once
// What the tool's commands share: their refusals, their messages, the
// copy in steps and the files made under a temporary name.
#include "framework/access/DatabaseFile.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <sqlite3.h>
#include <stdexcept>

namespace dati {

namespace dbfile = Datovia::dbfile;

// A refusal or failure, as the user reads it.
struct Failure : std::runtime_error {
    explicit Failure(const QString& text)
        : std::runtime_error(text.toStdString())
    {
    }
};

// A wrong command line: the usage follows (to stdout when asked for).
struct Usage : std::runtime_error {
    bool asked;
    Usage(const QString& text, bool wasAsked)
        : std::runtime_error(text.toStdString())
        , asked(wasAsked)
    {
    }
};

struct Options {
    QString command, copy, database;
    int waitSeconds = 10;
    bool create = false;
    bool databaseGiven = false;
};

struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { close(); }
    void close()
    {
        sqlite3_close_v2(db);
        db = nullptr;
    }
};

// Messages.
QString shown(const QString& path);
QByteArray encoded(const QString& path);
void say(const QString& line);
QString folderProblem(const QString& folder);
QString fullText(const QString& folder);
QString sizeLimitText(const QString& folder);
[[noreturn]] void writeFailed(int code, const QString& folder, const QString& engine, int systemError = 0);
bool looksLikeDatabase(const QString& path);
QString notADatabaseText(const QString& path, const QString& what);

// Checks.
void refuseNewer(sqlite3* db, const QString& path);
void checkName(const QString& path);
void refuseUnusableName(const QString& database);
// What the tables of a file are checked for: the database a command acts
// on, a copy to restore, a database named for the connection.
enum class Source { Database, Copy, Connection };
void checkSource(sqlite3* db, const QString& name, Source kind);

// Files and copies.
void openOwn(Connection& c, const QString& path);
// Read and write, it is in the rollback-journal mode once open (see
// keepRollbackJournal).
void openDatabase(Connection& c, const QString& name, int flags, const QString& path, bool heldRefused = true);
void keepRollbackJournal(sqlite3* db, const QString& path, bool heldRefused = true);
void mapForScan(sqlite3* db);
void syncFile(const QString& path);
void syncFolderOf(const QString& path);
void giveName(const QString& from, const QString& to);
void removeLeftovers(const QString& folder);
// The same in the data folder and the print templates' folders below it
// (a killed save of ConnStr.INI or of a template).
void removeDataFolderLeftovers();
// A journal left beside the database (open read and write on db) after
// its transaction was over: removed when no other program writes.
void removeSpentJournal(sqlite3* db, const QString& database);
// Says so when a restore of database was stopped before its end.
void tellStoppedRestore(const QString& database);

// A file made under a temporary name beside its final one, removed
// (with a journal) unless kept.
struct Partial {
    QString path;
    bool kept = false;
    explicit Partial(const QString& final);
    ~Partial();
};

// Says how far a long copy has come: a line at every tenth, and at least
// every few seconds.
class Progress {
public:
    explicit Progress(QString what);
    virtual ~Progress() = default;
    virtual void at(int remaining, int total);
    void again() { m_tenth = -1; }

private:
    QString m_what;
    QElapsedTimer m_clock;
    int m_tenth = -1;
    qint64 m_said = -10000;
};

int copySteps(sqlite3* source, sqlite3* destination, int waitMs, Progress& progress, bool& busyTooLong,
              const QString& database = {});
void copyToPartial(sqlite3* source, const QString& sourceName, const Partial& partial, int waitMs, bool check,
                   const QString& what, const QString& changing = {});
void copyInto(sqlite3* source, const QString& sourceName, const QString& target, int waitMs, bool check,
              const QString& what, const QString& changing = {});

// The command line.
Options parse(const QStringList& args);
QString databaseOf(const Options& o);
// The database's file the command acts on: below the data folder or the
// program folder the name itself; elsewhere what a link leads to.
QString databaseName(const Options& o);
void announce(const QString& database, bool given);

// The commands.
void backup(const Options& o);
void restore(const Options& o);
void connection(const Options& o);
void share(const Options& o);

} // namespace dati
