#pragma once
// What the DataAccess sources share: the kept query results, the
// connection's state and the engine helpers. Each concern lives in its own
// file (DataAccessConnection, DataAccessStatements, DataAccessPaging,
// DataAccessResult, DataAccessLocks, DataAccessScratch, DataAccessMessages).
#include "framework/access/DataAccess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace Datovia::schema {
class Progress;
}

namespace Datovia::detail {

// How long a statement waits for another workstation's write to end.
extern int g_busyTimeoutMs;

// How a column's values read as text, from its declared (Jet) type.
// Computed columns carry no declared type.
enum class Kind : quint8 { Plain, Date, YesNo, Computed };

Kind kindOf(const char* declared);

// One value of the snapshot: numbers inline, text as a slice of the pool.
struct Cell {
    qint64 value;    // integer, double bits, or pool offset
    quint32 length;  // text bytes
    quint8 type;     // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL
};

struct Column {
    QString name;
    Kind kind;
};

// How a list query continues from a page's last sort key (see
// DataAccessKeyset): its parts, its sort columns (the last is ID) with
// their directions, the order reversed, and the statement that reads the
// keys after the shown columns.
struct KeysetPlan {
    QByteArray select, from, where, order, reversed, keys, keyed;
    QList<QByteArray> terms;
    QList<bool> descending;
};
// The plan of a statement, or none when it must page by OFFSET.
std::shared_ptr<const KeysetPlan> keysetPlan(const QByteArray& sql);

struct Result;
// Appends to cells the rows next to row (from 0) of a result with a
// keyset plan, in list order, until got reaches limit: the rows after it,
// or (backward) the nearest rows before it. False when the statement
// cannot be made; an engine error is raised.
bool keyedRows(sqlite3* db, const Result& r, qint64 row, qint64 limit, bool backward, std::vector<Cell>& cells,
               std::string& pool, qint64& got);
// Steps a statement (rc from its first step) appending its rows to cells,
// until got reaches limit; returns the engine's code after the last row
// taken (SQLITE_ROW: more rows may follow; the next is not read).
int stepInto(sqlite3_stmt* st, int rc, qint64 limit, std::vector<Cell>& cells, std::string& pool, qint64& got);

// Calls at(i) for each character of sql that stands outside quotes,
// bracketed names and parentheses (the delimiters themselves excluded).
void forEachTopLevel(const QString& sql, const std::function<void(qsizetype)>& at);

struct Stamp {
    qint64 ownChanges = -1, dataVersion = -1, schemaVersion = -1;
    bool operator==(const Stamp&) const = default;
};

// The reusable result: the rows of a query, stored compactly and turned
// into text only for the rows a page reads. A query reads at most a window
// of rows at once; a longer result keeps its statement and reads its other
// rows page by page, and counts them only when asked.
struct Result {
    bool open = false;
    QByteArray sql;
    QStringList binds;
    std::vector<Column> columns;
    std::vector<Cell> cells;
    std::string pool;
    qint64 first = 0; // the row (from 0) of the first row held
    qint64 held = 0;  // rows held
    qint64 rows = -1; // rows of the whole result, -1 until counted
    // The database's state when the rows were read (see reuse).
    Stamp stamp;
    // Set when the rows carry their sort key after the shown columns.
    std::shared_ptr<const KeysetPlan> plan;
    qint64 keys() const { return plan ? plan->terms.size() : 0; }

    // Every row held: a snapshot that later changes do not reach.
    bool complete() const { return rows >= 0 && first == 0 && held == rows; }
    bool holds(qint64 from, qint64 count) const { return from >= first && from + count <= first + held; }

    void close() { open = false; }
    void discard();

    const Cell& cell(qint64 row, int column) const
    {
        return cells[size_t((row - first) * (qint64(columns.size()) + keys()) + column)];
    }

    QString rawText(const Cell& c) const;
    // Text of a value as the screens show it (Italian regional format).
    // The first field is taken without the yes/no mapping.
    QString text(qint64 row, int column) const;
    QStringList rowTexts(qint64 row) const;
    // A computed column's value in the stored date form still reads as a
    // date; a text column keeps what was typed into it.
    bool looksIsoDate(const Cell& c) const;
};

// Rows a query reads at once: a list page.
constexpr qint64 kWindowRows = 500;
// Results kept per connection, so that the list's query run again after
// a card's query (or a page turn) finds its rows without reading them anew.
constexpr size_t kKeptResults = 8;

// Messages.
// A damaged file (or no database at all): the file is named, and the way
// back is a backup copy.
bool isDamaged(int code);
[[noreturn]] void raiseDb(sqlite3* db);
QString lastErrorText(sqlite3* db);
// What a statement kept out by a backup's copy says.
QString copyHoldsText();
// A statement the engine refused, read before a rollback replaces it, and
// its box: what happened and what to do, under the title of the screen at
// work, with the icon of its kind.
struct EngineError {
    QString text;
    int icon = 0;
    int code = 0;
};
EngineError lastError(sqlite3* db);
// A failed write's error, saying what it left unsaved (Unsaved).
EngineError unsaved(EngineError error);
// A warning for what passes or what the user corrects (busy, a refused
// value), the critical icon otherwise.
int errorIcon(int code);
void showError(const EngineError& error);
[[noreturn]] void raiseClosed();

// Connection.
// Opens an existing database file (never creates one). waitMs: how long
// it waits for another workstation (-1: the suite's busy timeout).
sqlite3* openFile(const QString& path, bool jet, int waitMs = -1);

// Sets how a connection of the suite reads its file for what runs next:
// through the memory map while long work walks it (a scan maps each
// stretch of the file once), through the page cache otherwise (a list's
// page, a card or a lookup picks rows all over the file, and mapping each
// of those pages costs several times reading it).
void readForWork(sqlite3* db);

// Every connection of the suite to the main database holds the shared
// lock of its side file (DatabaseFile.h) while it is open. useDatabase
// takes it for path (false, and why in refusal: a restore holds it, or
// the side file's name is not a file of the suite's), heldBy hands it to
// the connection opened, leaveDatabase gives back one that was not opened;
// closing the connection gives back its own.
bool useDatabase(const QString& path, QString* refusal = nullptr);
void heldBy(sqlite3* db, const QString& path);
void leaveDatabase(const QString& path);
void releaseHeldBy(sqlite3* db);
// Whether this program holds path's side file.
bool usingDatabase(const QString& path);
// Whether a connection of this program holds a lock on path's file now (a
// transaction open, a statement under way).
bool lockingDatabase(const QString& path);
// Moves each lock held to the side file that now has its name, where the
// one held was deleted or replaced.
void recheckHolds();
// The same around a short use of the file: ok unless refused.
struct UsingDatabase {
    explicit UsingDatabase(const QString& file)
        : path(file)
        , ok(useDatabase(file, &refusal))
    {
    }
    ~UsingDatabase()
    {
        if (ok)
            leaveDatabase(path);
    }
    UsingDatabase(const UsingDatabase&) = delete;
    UsingDatabase& operator=(const UsingDatabase&) = delete;
    const QString path;
    QString refusal;
    const bool ok;
};

// Upgrades (DataAccessUpgrade): runs job, which brings the database at
// path up to date, as long work that cannot be stopped, on a connection
// and a thread of its own when called on the window's thread (on db
// otherwise); returns job's code.
int upgradeAsWork(sqlite3* db, const QString& path, const QString& text,
                  const std::function<int(sqlite3*, schema::Progress&)>& job);
// Whether an upgrade runs now for the window's thread: no other statement
// of the program may start meanwhile.
bool upgradeUnderWay();

// Closes a connection, its kept statements first (a statement left
// unfinalized would keep it, and its file, open for good).
void closeConnection(sqlite3* db);

struct Closer {
    void operator()(sqlite3* db) const { closeConnection(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

// Statements.
// Runs every statement of a text; returns the engine's code.
int runAll(sqlite3* db, const QByteArray& sql, const QStringList& binds = {});
void runOrRaise(sqlite3* db, const QByteArray& sql, const QStringList& binds = {});

// A statement the framework runs on every page (the change stamp, a
// page's keyed reads), kept prepared on its connection and found again by
// its text. Reset, its values cleared, when this use ends: it never
// holds a read open between uses. Null when the text does not prepare.
class KeptStatement {
public:
    KeptStatement(sqlite3* db, const QByteArray& sql);
    ~KeptStatement();
    KeptStatement(const KeptStatement&) = delete;
    KeptStatement& operator=(const KeptStatement&) = delete;
    sqlite3_stmt* get() const { return m_st; }

private:
    sqlite3_stmt* m_st = nullptr;
};
// Finalizes the statements kept on db.
void dropKept(sqlite3* db);

// Result cache.
// What tells whether the database changed since a query read it: this
// connection's own changes, other connections' commits, schema changes.
Stamp stampOf(sqlite3* db);
// Queries whose rows depend on the moment (the clock, random numbers)
// are always read again.
bool dependsOnTheMoment(const QByteArray& sql);
// A later change (this connection's or another's) makes an unfinished
// result's count stale; its rows are read as they are when a page needs
// them.
void noteChanges(sqlite3* db, Result& r);
// The same, the database's state read already.
void noteChanges(Result& r, const Stamp& now);

// Paging.
// Reads a query's first limit rows (all rows when limit < 0). A single
// statement with more rows stays readable by pages; anything else is read
// whole.
void materialise(sqlite3* db, Result& r, const QByteArray& sql, const QStringList& binds, qint64 limit = -1);
// The statement without its trailing semicolons.
QByteArray bareStatement(const QByteArray& sql);
// The rows from (from 0) of an unfinished result, count of them, become
// the rows held.
void readPage(sqlite3* db, Result& r, qint64 from, qint64 count);
// Rows of the whole result, counted by the database when not all held.
qint64 countRows(sqlite3* db, Result& r);

// The rows a page reads: from Start (counted from 1), at most Length rows,
// never past the last row.
struct Page {
    qint64 first = 0; // index from 0
    qint64 count = 0;
};

// Start and Length as numbers, stored back into the caller's variables.
bool pageArguments(QVariant& Start, QVariant& Length, double& start, double& length);
Page pageOf(qint64 total, double start, double length);

// Idle connections. A connection given back with nothing open on it
// serves the next DataAccess on the same file: its cache of pages stays
// warm, so a screen opened again reads its first page as fast as a page
// turn. A file replaced on disk since is never read through one.
struct FileId {
    quint64 device = 0, inode = 0;
    bool operator==(const FileId&) const = default;
};
// The file at path now; all zero when there is none.
FileId fileIdOf(const QString& path);
// True when db, opened on file at path, was kept (else the caller closes it).
bool keepIdle(sqlite3* db, const QString& path, const FileId& file);
// A kept connection to the file at path, its file in file; or null.
sqlite3* takeIdle(const QString& path, FileId& file);
void closeIdle();

// Scratch table.
Handle openScratch();

// Locks.
namespace locks {
extern int g_staleSeconds;
ProgramId thisProgram();
// Databases delivered before locks named their program get the columns.
void ensureColumns(sqlite3* db);
// Removes the lock of key when the program that took it has ended.
bool clearIfOrphaned(sqlite3* db, const QString& key);
// One heart per program, living as long as its application object.
void startHeart(const QString& path);
// Writes this program's record into path's side file now (no sync):
// false when it cannot be written.
bool beat(const QString& path);
// This program has let go of path: its record of who is running goes.
void restHeart(const QString& path);
} // namespace locks

} // namespace Datovia::detail

namespace Datovia {

struct DataAccess::Private {
    sqlite3* db = nullptr;
    bool hasResult = false; // the result object exists (open or closed)
    std::shared_ptr<detail::Result> result; // the current result
    std::vector<std::shared_ptr<detail::Result>> kept; // latest first
    QString connectionText;
    bool txActive = false;
    bool txFailed = false;
    quint64 txSerial = 0;
    // Which opening of a database this is: a page named on one connection
    // is never taken for one named on another.
    quint64 connectionSerial = 0;
    // Why the last Connect failed (0: it did not).
    int refusedNumber = 0;
    QString refusedText;

    // The database file the connection reads, when it may serve another
    // DataAccess after this one (see idle connections).
    QString poolPath;
    detail::FileId poolFile;

    void release()
    {
        if (db && !detail::keepIdle(db, poolPath, poolFile))
            detail::closeConnection(db); // rolls back an open transaction
        db = nullptr;
        poolPath.clear();
        txActive = false;
        result.reset();
        kept.clear();
    }
    sqlite3* connection() const;
    // Brings the newly opened file at path up to this build's schema.
    void upgrade(const QString& path);
    bool isOpen() const { return hasResult && result && result->open; }
    detail::Result& openResult() const;
    void closeResult()
    {
        hasResult = true;
        if (result)
            result->close();
    }
    void rollbackAll()
    {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // The kept rows of the same query, when nothing changed since they
    // were read.
    std::shared_ptr<detail::Result> reuse(const QByteArray& sql);
    void keep(const std::shared_ptr<detail::Result>& r);

    // The rows of a page of the current result, read from the database
    // when not held.
    detail::Page page(double start, double length);

    qint64 changed = 0; // rows the last statement changed

    // What a statement that must change a record says when it changes none.
    struct Missing {
        QString title;
        QString text;
    };

    // A statement in its own transaction, or joining the open one. Every
    // failure (begin, statement, commit, or no row where one was due) is
    // shown, rolls the action back and returns false.
    bool statement(const QByteArray& sql, const Missing* missing);
    void fail(bool own);
};

} // namespace Datovia
