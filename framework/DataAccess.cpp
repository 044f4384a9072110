#include "framework/DataAccess.h"

#include "framework/Application.h"
#include "framework/Datovia.h"
#include "framework/DbRecordset.h"
#include "framework/JetSql.h"
#include "framework/SchemaIndexes.h"
#include "framework/TextColumns.h"
#include "platform/Dialogs.h"
#include "platform/Italian.h"
#include "platform/ListView.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/RuntimeError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QPointer>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cctype>
#include <limits>
#include <memory>
#include <cmath>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace Datovia {

namespace {

// How long a statement waits for another workstation's write to end.
int g_busyTimeoutMs = 5000;

// How a column's values read as text, from its declared (Jet) type.
// Computed columns carry no declared type.
enum class Kind : quint8 { Plain, Date, YesNo, Computed };

Kind kindOf(const char* declared)
{
    if (!declared)
        return Kind::Computed;
    QByteArray t = QByteArray(declared).trimmed().toUpper();
    const int paren = int(t.indexOf('('));
    if (paren >= 0)
        t = t.left(paren).trimmed();
    // "MEMO TEXT": the Jet type, then the word that gives text affinity.
    if (t.endsWith(" TEXT"))
        t.chop(5);
    if (t == "YESNO" || t == "BIT" || t == "BOOLEAN" || t == "LOGICAL")
        return Kind::YesNo;
    if (t == "DATETIME" || t == "DATE" || t == "TIME" || t == "TIMESTAMP")
        return Kind::Date;
    return Kind::Plain;
}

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

    // Every row held: a snapshot that later changes do not reach.
    bool complete() const { return rows >= 0 && first == 0 && held == rows; }
    bool holds(qint64 from, qint64 count) const { return from >= first && from + count <= first + held; }

    void close() { open = false; }
    void discard()
    {
        open = false;
        columns.clear();
        cells = {};
        pool = {};
        first = held = 0;
        rows = -1;
        sql.clear();
        binds.clear();
        stamp = {};
    }

    const Cell& cell(qint64 row, int column) const
    {
        return cells[size_t((row - first) * qint64(columns.size()) + column)];
    }

    QString rawText(const Cell& c) const
    {
        switch (c.type) {
        case SQLITE_INTEGER: return QString::number(c.value);
        case SQLITE_FLOAT: return plat::numberText(std::bit_cast<double>(c.value));
        case SQLITE_NULL: return {};
        default: return QString::fromUtf8(pool.data() + c.value, c.length);
        }
    }

    // Text of a value as the screens show it (Italian regional format).
    // The first field is taken without the yes/no mapping.
    QString text(qint64 row, int column) const
    {
        const Cell& c = cell(row, column);
        if (c.type == SQLITE_NULL)
            return {};
        const Kind kind = columns[size_t(column)].kind;
        if (kind == Kind::YesNo && column > 0) {
            bool on = false;
            if (c.type == SQLITE_INTEGER)
                on = c.value != 0;
            else if (c.type == SQLITE_FLOAT)
                on = std::bit_cast<double>(c.value) != 0.0;
            else if (const auto n = plat::parseNumber(rawText(c)))
                on = *n != 0.0;
            else
                return rawText(c);
            return on ? QStringLiteral("Sì") : QStringLiteral("No");
        }
        if (c.type == SQLITE_TEXT && (kind == Kind::Date || (kind == Kind::Computed && looksIsoDate(c))))
            return plat::displayDate(rawText(c));
        return rawText(c);
    }

    QStringList rowTexts(qint64 row) const
    {
        QStringList cells;
        cells.reserve(qsizetype(columns.size()));
        for (int c = 0; c < int(columns.size()); ++c)
            cells.append(text(row, c));
        return cells;
    }

    // A computed column's value in the stored date form still reads as a
    // date; a text column keeps what was typed into it.
    bool looksIsoDate(const Cell& c) const
    {
        if (c.length != 10 && c.length != 19)
            return false;
        const char* p = pool.data() + c.value;
        return p[4] == '-' && p[7] == '-' && (c.length == 10 || p[10] == ' ' || p[10] == 'T');
    }
};

// Rows a query reads at once: a list page.
constexpr qint64 kWindowRows = 500;
// Results kept per connection, so that the list's query run again after
// a card's query (or a page turn) finds its rows without reading them anew.
constexpr size_t kKeptResults = 8;

[[noreturn]] void raiseDb(sqlite3* db)
{
    const int code = sqlite3_extended_errcode(db);
    plat::raise(plat::ErrDatabase + code, DataAccess::errorText(code, QString::fromUtf8(sqlite3_errmsg(db))));
}

QString lastErrorText(sqlite3* db)
{
    return DataAccess::errorText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

[[noreturn]] void raiseClosed()
{
    plat::raise(plat::ErrDatabase + SQLITE_MISUSE,
                QStringLiteral("Operazione non consentita quando l'oggetto è chiuso."));
}

// Opens an existing database file (never creates one).
sqlite3* openFile(const QString& path, bool jet)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close(db);
        plat::raise(plat::ErrDatabase + code, DataAccess::errorText(code, msg) + QStringLiteral(" (") +
                                                  QDir::toNativeSeparators(path) + QLatin1Char(')'));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, g_busyTimeoutMs);
    // Reading the header now refuses a file that is not a database.
    if (sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(db);
        const QString msg = lastErrorText(db);
        sqlite3_close(db);
        plat::raise(plat::ErrDatabase + code, msg + QStringLiteral(" (") + QDir::toNativeSeparators(path) +
                                                  QLatin1Char(')'));
    }
    if (jet) {
        jet::registerFunctions(db);
        // Large registers: reads through the memory map, and a cache that
        // holds a list's pages and indexes (64 MiB).
        sqlite3_exec(db, "PRAGMA mmap_size=268435456; PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    }
    return db;
}

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

// Runs every statement of a text; returns the engine's code.
int runAll(sqlite3* db, const QByteArray& sql, const QStringList& binds = {})
{
    const char* tail = sql.constData();
    const char* end = tail + sql.size();
    while (tail < end) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, tail, int(end - tail), &st, &tail);
        if (rc != SQLITE_OK)
            return rc;
        if (!st)
            break; // only blanks or a trailing ";" left
        for (int i = 0; i < binds.size(); ++i) {
            const QByteArray b = binds[i].toUtf8();
            sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            return rc;
    }
    return SQLITE_OK;
}

void runOrRaise(sqlite3* db, const QByteArray& sql, const QStringList& binds = {})
{
    if (runAll(db, sql, binds) != SQLITE_OK)
        raiseDb(db);
}

// Steps a query to its end into the snapshot; no statement stays open.
qint64 pragmaValue(sqlite3* db, const char* pragma)
{
    sqlite3_stmt* st = nullptr;
    qint64 v = -1;
    if (sqlite3_prepare_v2(db, pragma, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

// What tells whether the database changed since a query read it: this
// connection's own changes, other connections' commits, schema changes.
Stamp stampOf(sqlite3* db)
{
    return {sqlite3_total_changes64(db), pragmaValue(db, "PRAGMA data_version"),
            pragmaValue(db, "PRAGMA schema_version")};
}

// Queries whose rows depend on the moment (the clock, random numbers)
// are always read again.
bool dependsOnTheMoment(const QByteArray& sql)
{
    static const QRegularExpression re(
        QStringLiteral("\\b(now|date|time|datetime|julianday|strftime|unixepoch|random|randomblob|changes|"
                       "total_changes|last_insert_rowid)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(QString::fromUtf8(sql)).hasMatch();
}

// Appends the rows of a stepped statement to r, at most limit of them;
// returns the engine's code after the last row taken (SQLITE_ROW: more
// rows follow).
int stepInto(sqlite3_stmt* st, int rc, qint64 limit, std::vector<Cell>& cells, std::string& pool, qint64& got)
{
    const int n = sqlite3_column_count(st);
    for (; rc == SQLITE_ROW && got < limit; rc = sqlite3_step(st)) {
        for (int c = 0; c < n; ++c) {
            Cell cell{0, 0, quint8(sqlite3_column_type(st, c))};
            switch (cell.type) {
            case SQLITE_INTEGER: cell.value = sqlite3_column_int64(st, c); break;
            case SQLITE_FLOAT: cell.value = std::bit_cast<qint64>(sqlite3_column_double(st, c)); break;
            case SQLITE_NULL: break;
            default: {
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                cell.length = quint32(sqlite3_column_bytes(st, c));
                cell.type = SQLITE_TEXT;
                cell.value = qint64(pool.size());
                pool.append(p, cell.length);
            }
            }
            cells.push_back(cell);
        }
        ++got;
    }
    return rc;
}

// Nothing but blanks and semicolons after the statement.
bool onlyStatement(const char* tail, const char* end)
{
    for (; tail < end; ++tail)
        if (*tail != ';' && !std::isspace(static_cast<unsigned char>(*tail)))
            return false;
    return true;
}

// Reads a query's first limit rows (all rows when limit < 0). A single
// statement with more rows stays readable by pages; anything else is read
// whole.
void materialise(sqlite3* db, Result& r, const QByteArray& sql, const QStringList& binds, qint64 limit = -1)
{
    r.discard();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, &tail) != SQLITE_OK)
        raiseDb(db);
    if (!st)
        plat::raise(plat::ErrDatabase + SQLITE_MISUSE, QStringLiteral("Nessuna istruzione da eseguire."));
    const bool pageable = binds.isEmpty() && onlyStatement(tail, sql.constData() + sql.size());
    for (int i = 0; i < binds.size(); ++i) {
        const QByteArray b = binds[i].toUtf8();
        sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    // The columns are read after the first step: a schema changed by
    // another connection re-prepares the statement there.
    int rc = sqlite3_step(st);
    const int n = sqlite3_column_count(st);
    r.columns.reserve(size_t(n));
    for (int c = 0; c < n; ++c)
        r.columns.push_back({QString::fromUtf8(sqlite3_column_name(st, c)), kindOf(sqlite3_column_decltype(st, c))});
    qint64 got = 0;
    const qint64 all = std::numeric_limits<qint64>::max();
    rc = stepInto(st, rc, limit < 0 || !pageable ? all : limit, r.cells, r.pool, got);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        sqlite3_finalize(st);
        r.discard();
        raiseDb(db);
    }
    sqlite3_finalize(st);
    r.stamp = stampOf(db);
    r.first = 0;
    r.held = got;
    r.rows = rc == SQLITE_DONE ? got : -1;
    r.sql = sql;
    r.binds = binds;
    r.open = true;
}

// The statement without its trailing semicolons.
QByteArray bareStatement(const QByteArray& sql)
{
    qsizetype end = sql.size();
    while (end > 0 && (sql[end - 1] == ';' || std::isspace(static_cast<unsigned char>(sql[end - 1]))))
        --end;
    return sql.left(end);
}

// A later change (this connection's or another's) makes an unfinished
// result's count stale; its rows are read as they are when a page needs
// them.
void noteChanges(sqlite3* db, Result& r)
{
    const Stamp now = stampOf(db);
    if (now != r.stamp) {
        r.rows = -1;
        r.stamp = now;
    }
}

// The rows from (from 0) of an unfinished result, count of them, become
// the rows held.
void readPage(sqlite3* db, Result& r, qint64 from, qint64 count)
{
    noteChanges(db, r);
    const QByteArray page = "SELECT * FROM (" + bareStatement(r.sql) + ") LIMIT " + QByteArray::number(count) +
                            " OFFSET " + QByteArray::number(from);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, page.constData(), int(page.size()), &st, nullptr) != SQLITE_OK || !st ||
        sqlite3_column_count(st) != int(r.columns.size())) {
        sqlite3_finalize(st);
        const QByteArray sql = r.sql;
        materialise(db, r, sql, {}); // not a plain query: read whole
        return;
    }
    std::vector<Cell> cells;
    std::string pool;
    qint64 got = 0;
    const int rc = stepInto(st, sqlite3_step(st), count, cells, pool, got);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        raiseDb(db);
    r.cells = std::move(cells);
    r.pool = std::move(pool);
    r.first = from;
    r.held = got;
    if (got < count && (got > 0 || from == 0))
        r.rows = from + got;
}

// Rows of the whole result, counted by the database when not all held.
qint64 countRows(sqlite3* db, Result& r)
{
    if (r.complete())
        return r.rows;
    noteChanges(db, r);
    if (r.rows >= 0)
        return r.rows;
    const QByteArray count =
        "SELECT count(*) FROM (" + DataAccess::WithoutOrder(QString::fromUtf8(bareStatement(r.sql))).toUtf8() + ")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, count.constData(), int(count.size()), &st, nullptr) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        const QByteArray sql = r.sql;
        materialise(db, r, sql, {});
        return r.rows;
    }
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        sqlite3_finalize(st);
        raiseDb(db);
    }
    r.rows = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return r.rows;
}

// The rows a page reads: from Start (counted from 1), at most Length rows,
// never past the last row.
struct Page {
    qint64 first = 0; // index from 0
    qint64 count = 0;
};

// Start and Length as numbers, stored back into the caller's variables.
bool pageArguments(QVariant& Start, QVariant& Length, double& start, double& length)
{
    return plat::ignoreErrors([&] {
        start = plat::CDbl(Start);
        Start = start;
        length = plat::CDbl(Length);
        Length = length;
    });
}

Page pageOf(qint64 total, double start, double length)
{
    const double n = (double(total) - start > length - 1) ? length - 1 : double(total) - start;
    if (!(n >= 0))
        return {};
    // A start below the first row stays on the first row.
    qint64 position = qint64(plat::roundHalfEven(start));
    if (position < 1 || position > total)
        position = 1;
    Page p;
    p.first = position - 1;
    p.count = std::min<qint64>(qint64(std::floor(n)) + 1, total - p.first);
    return p;
}

// Who runs where: a lock names its program, and each running program
// keeps a heartbeat row fresh; a lock whose program has ended (no fresh
// heartbeat, or a dead process on this workstation) is cleared.
namespace locks {

constexpr int kBeatSeconds = 20;
int g_staleSeconds = 90;

ProgramId thisProgram()
{
    static ProgramId id;
    if (id.program.isEmpty()) {
        id.workstation = QSysInfo::machineHostName();
        id.process = QCoreApplication::applicationPid();
        // The process number alone can come back for another program.
        id.program = QStringLiteral("%1/%2/%3")
                         .arg(id.workstation)
                         .arg(id.process)
                         .arg(QDateTime::currentMSecsSinceEpoch());
    }
    return id;
}

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// Databases delivered before locks named their program get the columns.
void ensureColumns(sqlite3* db)
{
    sqlite3_exec(db, "ALTER TABLE ID ADD COLUMN Postazione TEXT(255) COLLATE NOCASE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "ALTER TABLE ID ADD COLUMN Programma TEXT(255) COLLATE NOCASE", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS Programmi (Programma TEXT(255) COLLATE NOCASE NOT NULL UNIQUE, "
                 "Postazione TEXT(255) COLLATE NOCASE, Processo LONG, Battito TEXT(30))",
                 nullptr, nullptr, nullptr);
}

void beat(sqlite3* db)
{
    const ProgramId self = thisProgram();
    runAll(db,
           QByteArrayLiteral("INSERT OR REPLACE INTO Programmi (Programma,Postazione,Processo,Battito) "
                             "VALUES (?,?,?,?);"),
           {self.program, self.workstation, QString::number(self.process), nowText()});
}

bool processAlive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Removes the lock of key when the program that took it has ended.
bool clearIfOrphaned(sqlite3* db, const QString& key)
{
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT ID.Programma, ID.Postazione, P.Processo, P.Battito FROM ID LEFT JOIN Programmi P "
                      "ON P.Programma = ID.Programma WHERE ID.Lock = ?";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return false;
    const QByteArray k = key.toUtf8();
    sqlite3_bind_text(st, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    bool orphaned = false;
    QString program;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const auto text = [&](int c) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        };
        program = text(0);
        const QString workstation = text(1);
        const bool known = sqlite3_column_type(st, 2) != SQLITE_NULL;
        const QDateTime last = QDateTime::fromString(text(3), Qt::ISODate);
        // A lock without a program (taken before locks named one) and this
        // program's own locks are never cleared here.
        if (program.isEmpty() || program == thisProgram().program)
            orphaned = false;
        else if (!known || !last.isValid() || last.secsTo(QDateTime::currentDateTimeUtc()) > g_staleSeconds)
            orphaned = true;
        else if (workstation == thisProgram().workstation && !processAlive(sqlite3_column_int64(st, 2)))
            orphaned = true;
    }
    sqlite3_finalize(st);
    if (!orphaned)
        return false;
    return runAll(db, QByteArrayLiteral("DELETE FROM ID WHERE Lock=? AND Programma=?;"), {key, program}) ==
               SQLITE_OK &&
           sqlite3_changes(db) > 0;
}

// Keeps this program's heartbeat fresh while it runs, on a connection of
// its own; the row goes when the program ends normally.
class Heart : public QObject {
public:
    Heart(const QString& path, QObject* parent)
        : QObject(parent)
        , m_path(path)
    {
        m_timer.setInterval(kBeatSeconds * 1000);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { beatNow(); });
        m_timer.start();
    }
    ~Heart() override
    {
        plat::ignoreErrors([&] {
            if (!QFile::exists(m_path))
                return;
            Handle db(openFile(m_path, false));
            sqlite3_busy_timeout(db.get(), 500);
            runAll(db.get(), QByteArrayLiteral("DELETE FROM Programmi WHERE Programma=?;"), {thisProgram().program});
        });
    }
    void beatNow()
    {
        plat::ignoreErrors([&] {
            Handle db(openFile(m_path, false));
            sqlite3_busy_timeout(db.get(), 500);
            beat(db.get());
        });
    }

private:
    QString m_path;
    QTimer m_timer;
};

// One heart per program, living as long as its application object.
void startHeart(const QString& path)
{
    static QPointer<Heart> heart;
    if (heart || !QCoreApplication::instance())
        return;
    heart = new Heart(path, QCoreApplication::instance());
}

} // namespace locks

} // namespace

struct DataAccess::Private {
    sqlite3* db = nullptr;
    bool hasResult = false; // the result object exists (open or closed)
    std::shared_ptr<Result> result; // the current result
    std::vector<std::shared_ptr<Result>> kept; // latest first
    QString connectionText;
    bool txActive = false;
    bool txFailed = false;
    quint64 txSerial = 0;

    void release()
    {
        if (db)
            sqlite3_close_v2(db); // rolls back an open transaction
        db = nullptr;
        txActive = false;
        result.reset();
        kept.clear();
    }
    sqlite3* connection() const
    {
        if (!db)
            plat::raise(plat::ErrNoObject, QStringLiteral("Il database non è collegato: verificare che il database "
                                                          "esista e sia accessibile, poi riaprire la finestra."));
        return db;
    }
    bool isOpen() const { return hasResult && result && result->open; }
    Result& openResult() const
    {
        if (!hasResult)
            plat::raise(plat::ErrNoObject);
        if (!result || !result->open)
            raiseClosed();
        return *result;
    }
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
    std::shared_ptr<Result> reuse(const QByteArray& sql)
    {
        if (txActive || dependsOnTheMoment(sql))
            return {};
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if ((*it)->sql != sql || !(*it)->binds.isEmpty())
                continue;
            std::shared_ptr<Result> r = *it;
            kept.erase(it);
            const Stamp now = stampOf(db);
            if (now != r->stamp || now.dataVersion < 0 || now.schemaVersion < 0)
                return {};
            kept.insert(kept.begin(), r);
            return r;
        }
        return {};
    }
    void keep(const std::shared_ptr<Result>& r)
    {
        kept.insert(kept.begin(), r);
        if (kept.size() > kKeptResults)
            kept.pop_back();
    }

    // The rows of a page of the current result, read from the database
    // when not held.
    Page page(double start, double length)
    {
        Result& r = openResult();
        const bool plain = start >= 1 && length >= 0 && start == std::floor(start) && length == std::floor(length);
        if (r.complete() || !plain) {
            const Page p = pageOf(countRows(db, r), start, length);
            if (p.count > 0 && !r.holds(p.first, p.count))
                readPage(db, r, p.first, p.count);
            return p;
        }
        const qint64 from = qint64(start) - 1;
        qint64 want = qint64(std::min(length, 1e15));
        if (r.rows >= 0)
            want = std::min(want, r.rows - from);
        if (want <= 0)
            return {};
        if (!r.holds(from, want))
            readPage(db, r, from, want);
        const qint64 end = std::min(r.first + r.held, from + want);
        return {from, std::max<qint64>(0, end - from)};
    }

    qint64 changed = 0; // rows the last statement changed

    // What a statement that must change a record says when it changes none.
    struct Missing {
        QString title;
        QString text;
    };

    // A statement in its own transaction, or joining the open one. Every
    // failure (begin, statement, commit, or no row where one was due) is
    // shown, rolls the action back and returns false.
    bool statement(const QByteArray& sql, const Missing* missing)
    {
        changed = 0;
        if (txActive && txFailed)
            return false; // the action already failed and was rolled back
        const bool own = !txActive;
        int rc = SQLITE_OK;
        if (own)
            rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            const qint64 before = sqlite3_total_changes64(db);
            rc = runAll(db, sql);
            changed = sqlite3_total_changes64(db) - before;
        }
        if (rc == SQLITE_OK && missing && changed == 0) {
            fail(own);
            plat::MsgBox(missing->text, plat::vbCritical, missing->title);
            return false;
        }
        if (rc == SQLITE_OK && own)
            rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return true;
        const QString error = lastErrorText(db);
        changed = 0;
        fail(own);
        plat::MsgBox(error, plat::vbOKOnly, QString::fromLatin1(kTitle));
        return false;
    }

    void fail(bool own)
    {
        rollbackAll();
        if (!own)
            txFailed = true;
    }
};

DataAccess::DataAccess(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
}

DataAccess::~DataAccess()
{
    d->release();
}

// ---------------------------------------------------------------------------

void DataAccess::Connection()
{
    d->release();
    d->hasResult = true;
    const QString path = plat::GetOpenFileName(QStringLiteral("Seleziona il database"),
                                               QStringLiteral("Database|*.db|Tutti i file|*.*"),
                                               plat::programFolder());
    if (path.isEmpty())
        plat::raise(plat::ErrDatabase + SQLITE_ABORT, QStringLiteral("Operazione annullata dall'utente."));
    // Opening proves the file is a database; the connection is not kept.
    Handle probe(openFile(path, false));
    d->connectionText = QStringLiteral("Provider=SQLite;Data Source=") + path +
                        QStringLiteral(";Persist Security Info=False");
    d->hasResult = false;
}

void DataAccess::RetriveData(QObject* ListView, QVariant& Start, QVariant& Length)
{
    auto* lv = qobject_cast<plat::ListView*>(ListView);
    double start = 0, length = 0;
    const bool bounds = pageArguments(Start, Length, start, length);
    if (!lv)
        return;
    lv->setVisible(false);
    lv->clearColumnHeaders();
    lv->clearItems();
    if (d->isOpen()) {
        const Result& r = *d->result;
        for (const Column& c : r.columns)
            lv->addColumnHeader(c.name);
        Page page;
        if (bounds)
            plat::ignoreErrors([&] { page = d->page(start, length); });
        QList<QStringList> rows;
        rows.reserve(page.count);
        for (qint64 row = page.first; row < page.first + page.count; ++row)
            rows.append(r.rowTexts(row));
        lv->addRows(rows);
    }
    lv->setVisible(true);
}

void DataAccess::RetriveData(QObject* ListView, const QVariant& Start, const QVariant& Length)
{
    QVariant s = Start, l = Length;
    RetriveData(ListView, s, l);
}

bool DataAccess::Execute(const QString& SQL, bool Query)
{
    sqlite3* db = d->connection();
    d->closeResult();
    const QByteArray sql = jet::translate(SQL).toUtf8();
    if (Query) {
        if (std::shared_ptr<Result> kept = d->reuse(sql)) {
            kept->open = true;
            d->result = kept;
            return true;
        }
        auto r = std::make_shared<Result>();
        materialise(db, *r, sql, {}, kWindowRows);
        d->result = r;
        d->keep(r);
        return true;
    }
    return d->statement(sql, nullptr);
}

bool DataAccess::ExecuteRecord(const QString& SQL, const QString& Title, const QString& Missing)
{
    d->connection();
    d->closeResult();
    const Private::Missing missing{Title, Missing.isEmpty() ? QString::fromUtf8(kRecordGone) : Missing};
    return d->statement(jet::translate(SQL).toUtf8(), &missing);
}

void DataAccess::setLockTimeout(int seconds)
{
    locks::g_staleSeconds = seconds;
}

void DataAccess::setBusyTimeout(int milliseconds)
{
    g_busyTimeoutMs = milliseconds;
}

qint64 DataAccess::RowsChanged() const
{
    return d->changed;
}

void DataAccess::Refresh()
{
    Result& r = d->openResult();
    const QByteArray sql = r.sql;
    const QStringList binds = r.binds;
    materialise(d->connection(), r, sql, binds, binds.isEmpty() ? kWindowRows : -1);
}

QString DataAccess::ConnectionString() const
{
    return d->connectionText;
}

void DataAccess::Connect()
{
    d->release();
    d->hasResult = true;
    Application app;
    QVariant stored;
    app.LoadConnStr(Application::connStrFile(), stored);
    QString text = stored.toString();
    app.CriptPwD(text);
    d->connectionText = text;
    const QString path = dataSource(text);
    if (path.isEmpty())
        plat::raise(plat::ErrDatabase + SQLITE_CANTOPEN,
                    QStringLiteral("La stringa di connessione non indica il file del database."));
    d->db = openFile(path, true);
    locks::startHeart(path);
    // Older files declared notes with the bare MEMO type; a failed
    // upgrade leaves them usable as they were.
    schema::upgradeTextColumns(d->db);
    // Indexes added since the file was made; one that cannot be made
    // leaves the file as it was.
    schema::addIndexes(d->db);
}

void DataAccess::Disconnect()
{
    d->connection();
    d->release();
    d->hasResult = false;
}

void DataAccess::GetData(DbRecordset& db, QVariant& Start, QVariant& Length)
{
    double start = 0, length = 0;
    const bool bounds = pageArguments(Start, Length, start, length);
    db.ClearRecords();
    db.ClearFields();
    if (!d->isOpen())
        return;
    const Result& r = *d->result;
    for (const Column& c : r.columns)
        db.AddFieldName(c.name);
    Page page;
    if (bounds)
        plat::ignoreErrors([&] { page = d->page(start, length); });
    for (qint64 row = page.first; row < page.first + page.count; ++row) {
        // Rows past the table's capacity are not stored.
        if (!plat::ignoreErrors([&] { db.appendRecord(r.rowTexts(row)); }))
            break;
    }
}

void DataAccess::GetData(DbRecordset& db, const QVariant& Start, const QVariant& Length)
{
    QVariant s = Start, l = Length;
    GetData(db, s, l);
}

QString DataAccess::LockRecord(QVariant& UserName, QVariant& TableName, QVariant& ID, QVariant& DateTime)
{
    const QString user = DbRecordset::valueText(UserName);
    UserName = user;
    const QString table = DbRecordset::valueText(TableName);
    TableName = table;
    const QString id = DbRecordset::valueText(ID);
    ID = id;
    const QString when = DbRecordset::valueText(DateTime);
    DateTime = when;

    sqlite3* db = d->connection();
    const QString key = table + id;
    const QByteArray query = QByteArrayLiteral("select * from ID where Lock=?;");
    d->closeResult();
    d->result = std::make_shared<Result>();
    materialise(db, *d->result, query, {key});
    locks::ensureColumns(db);
    locks::beat(db);
    const ProgramId self = locks::thisProgram();
    const auto insert = [&] {
        return runAll(db,
                      QByteArrayLiteral(
                          "INSERT INTO ID (Lock,UserName,[Date],Postazione,Programma) VALUES (?,?,?,?,?);"),
                      {key, user, when, self.workstation, self.program});
    };
    // The unique key decides: of two workstations inserting the same key
    // at once, exactly one succeeds. A lock left by a program that has
    // ended is cleared first.
    int rc = insert();
    int code = sqlite3_extended_errcode(db);
    if (rc != SQLITE_OK && (code & 0xff) == SQLITE_CONSTRAINT && locks::clearIfOrphaned(db, key)) {
        rc = insert();
        code = sqlite3_extended_errcode(db);
    }
    if (rc == SQLITE_OK)
        return QStringLiteral("0");
    if ((code & 0xff) != SQLITE_CONSTRAINT)
        raiseDb(db);
    materialise(db, *d->result, query, {key});
    const Result& r = *d->result;
    QString holder;
    for (int c = 0; c < int(r.columns.size()); ++c)
        if (r.held > 0 && r.columns[size_t(c)].name.compare(QLatin1String("UserName"), Qt::CaseInsensitive) == 0)
            holder = r.rawText(r.cell(0, c));
    return QStringLiteral("Il record selezionato è bloccato dall'utente ") + holder;
}

QString DataAccess::LockRecord(const QVariant& UserName, const QVariant& TableName, const QVariant& ID,
                               const QVariant& DateTime)
{
    QVariant u = UserName, t = TableName, i = ID, w = DateTime;
    return LockRecord(u, t, i, w);
}

void DataAccess::UnLockRecord(const QVariant& TableName, const QVariant& ID)
{
    const QString key = DbRecordset::valueText(TableName) + DbRecordset::valueText(ID);
    runOrRaise(d->connection(), QByteArrayLiteral("DELETE FROM ID WHERE Lock=?;"), {key});
}

namespace {
// Every print rebuilds Tmp; losing it in a crash costs nothing, so the
// scratch file is written without waiting for the disk.
Handle openScratch()
{
    Handle db(openFile(plat::programPath(QStringLiteral("tmp.db")), false));
    sqlite3_exec(db.get(), "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    return db;
}

// "[a],[b] " from the field names: the final comma becomes a blank.
QString bracketList(const DbRecordset& rs, const QString& suffix)
{
    QString out;
    for (int f = 0; f < rs.FieldsCount(); ++f)
        out += QLatin1Char('[') + rs.GetFieldName(f) + QLatin1Char(']') + suffix + QLatin1Char(',');
    out[out.size() - 1] = QLatin1Char(' ');
    return out;
}
} // namespace

void DataAccess::CreateReportTable(DbRecordset& Recordset)
{
    if (Recordset.FieldsCount() <= 0)
        plat::raise(plat::ErrInvalidCall);
    const QString definitions = bracketList(Recordset, QStringLiteral(" varchar (255)"));
    Handle db = openScratch();
    runOrRaise(db.get(), (QStringLiteral("CREATE TABLE Tmp (") + definitions + QStringLiteral(");")).toUtf8());
    const QString columns = bracketList(Recordset, {});
    for (int r = 0; r < Recordset.RecordsCount(); ++r) {
        QString values;
        for (int f = 0; f < Recordset.FieldsCount(); ++f)
            values += QLatin1Char('\'') + quote(Recordset.GetFieldValue(r, f)) + QStringLiteral("',");
        values[values.size() - 1] = QLatin1Char(' ');
        runOrRaise(db.get(), (QStringLiteral("INSERT INTO Tmp (") + columns + QStringLiteral(") VALUES (") + values +
                              QStringLiteral(");"))
                                 .toUtf8());
    }
}

void DataAccess::ClearReportTable()
{
    plat::ignoreErrors([] {
        Handle db = openScratch();
        sqlite3_exec(db.get(), "drop table tmp", nullptr, nullptr, nullptr);
    });
}

qint16 DataAccess::RecordsCount() const
{
    const qint64 rows = countRows(d->db, d->openResult());
    if (rows > 32767)
        plat::raise(plat::ErrOverflow);
    return qint16(rows);
}

void DataAccess::SetDBPassword(const QVariant&, const QVariant&, const QVariant&)
{
    plat::raise(plat::ErrNotSupported,
                QStringLiteral("Il database incorporato non ha una password: impossibile cambiarla."));
}

QString DataAccess::ToSql(QString& SqlStr)
{
    qsizetype p = SqlStr.indexOf(QLatin1Char('\''));
    while (p >= 0) {
        SqlStr.insert(p, QLatin1Char('\''));
        p = SqlStr.indexOf(QLatin1Char('\''), p + 2);
    }
    return SqlStr;
}

QString DataAccess::ToSql(const QString& SqlStr)
{
    return quote(SqlStr);
}

QString DataAccess::quote(const QString& text)
{
    QString copy = text;
    copy.replace(QLatin1Char('\''), QStringLiteral("''"));
    return copy;
}

QString DataAccess::numberLiteral(const QString& text)
{
    const auto stored = plat::storedNumber(text);
    if (!stored)
        return QLatin1Char('\'') + quote(text) + QLatin1Char('\'');
    if (stored->isNull())
        return QStringLiteral("NULL");
    return numberLiteral(stored->toDouble());
}

QString DataAccess::numberLiteral(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("NULL");
    // Bracketed: after a minus sign a negative never makes "--", which
    // would turn the rest of the statement into a comment.
    const QString digits = QString::number(value, 'g', 17);
    return value < 0 ? QLatin1Char('(') + digits + QLatin1Char(')') : digits;
}

QString DataAccess::startupCheck()
{
    QString connection;
    try {
        Application app;
        QVariant stored;
        app.LoadConnStr(Application::connStrFile(), stored);
        connection = stored.toString();
        app.CriptPwD(connection);
    } catch (const plat::RuntimeError& e) {
        return e.description();
    }
    const QString path = dataSource(connection);
    if (path.isEmpty())
        return QStringLiteral("Il file ConnStr.INI non indica il file del database: farlo scrivere di nuovo "
                              "dall'amministratore.");
    const QFileInfo file(path);
    const QString shown = QDir::toNativeSeparators(file.absoluteFilePath());
    if (!file.exists() || !file.isFile())
        return QStringLiteral("Il database %1 non è stato trovato: verificare che il file esista e che la cartella "
                              "sia raggiungibile.")
            .arg(shown);
    if (!file.isReadable())
        return QStringLiteral("Il database %1 non si può leggere: chiedere il permesso di lettura sul file.").arg(shown);
    // The engine writes its journal beside the file: both must be writable.
    if (!file.isWritable() || !QFileInfo(file.absolutePath()).isWritable())
        return QStringLiteral("Il database %1 è di sola lettura: chiedere i permessi di scrittura sul file e sulla "
                              "sua cartella.")
            .arg(shown);
    try {
        Handle db(openFile(path, true));
        sqlite3_stmt* st = nullptr;
        QString verdict;
        if (sqlite3_prepare_v2(db.get(), "PRAGMA quick_check(1)", -1, &st, nullptr) != SQLITE_OK ||
            sqlite3_step(st) != SQLITE_ROW)
            verdict = lastErrorText(db.get());
        else if (QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) != QLatin1String("ok"))
            verdict = errorText(SQLITE_CORRUPT, {});
        sqlite3_finalize(st);
        if (!verdict.isEmpty())
            return verdict + QStringLiteral(" (") + shown + QLatin1Char(')');
    } catch (const plat::RuntimeError& e) {
        return e.description();
    }
    return {};
}

QString DataAccess::errorText(int code, const QString& engineText)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Il database è in uso da un'altra postazione: riprovare tra qualche istante.");
    case SQLITE_FULL:
        return QStringLiteral("Il disco del database è pieno: liberare spazio su disco e riprovare.");
    case SQLITE_READONLY:
        return QStringLiteral("Il database è di sola lettura: chiedere i permessi di scrittura sul file del database "
                              "e riprovare.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("Il database è danneggiato: ripristinare una copia di sicurezza del database.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Impossibile aprire il database: verificare che il file esista e sia accessibile.");
    case SQLITE_IOERR:
        return QStringLiteral("Errore di lettura o scrittura del database: verificare il disco o la rete e "
                              "riprovare.");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Accesso al database negato: chiedere i permessi sul file del database.");
    case SQLITE_NOMEM:
        return QStringLiteral("Memoria insufficiente: chiudere qualche finestra e riprovare.");
    case SQLITE_TOOBIG:
        return QStringLiteral("Il dato inserito è troppo grande per il database: ridurlo e riprovare.");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("Il database ha rifiutato i dati inseriti: controllare i valori e riprovare (%1).")
            .arg(engineText);
    default:
        return QStringLiteral("Errore del database: %1.").arg(engineText);
    }
}

qint64 DataAccess::ResultRows() const
{
    return countRows(d->db, d->openResult());
}

qint64 DataAccess::LastInsertId() const
{
    return sqlite3_last_insert_rowid(d->connection());
}

bool DataAccess::inTransaction() const
{
    return d->txActive;
}

QString DataAccess::dataSource(const QString& connectionString)
{
    const QStringList parts = connectionString.split(QLatin1Char(';'));
    for (const QString& part : parts) {
        const int eq = int(part.indexOf(QLatin1Char('=')));
        if (eq < 0 || part.left(eq).trimmed().compare(QLatin1String("Data Source"), Qt::CaseInsensitive) != 0)
            continue;
        QString value = part.mid(eq + 1).trimmed();
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

QStringList DataAccess::ResultColumns() const
{
    QStringList names;
    for (const Column& c : d->openResult().columns)
        names << c.name;
    return names;
}

QList<QStringList> DataAccess::ReadRows(qint64 Start, qint64 Length)
{
    Result& r = d->openResult();
    const Page page = d->page(double(Start), double(Length));
    QList<QStringList> rows;
    rows.reserve(page.count);
    for (qint64 row = page.first; row < page.first + page.count; ++row)
        rows.append(r.rowTexts(row));
    return rows;
}

QList<QStringList> DataAccess::ReadAll(const QString& SQL)
{
    Result r;
    materialise(d->connection(), r, jet::translate(SQL).toUtf8(), {});
    QList<QStringList> rows;
    rows.reserve(r.held);
    for (qint64 row = 0; row < r.held; ++row)
        rows.append(r.rowTexts(row));
    return rows;
}

QVariant DataAccess::ReadValue(const QString& SQL)
{
    return ReadValues(SQL).value(0);
}

QVariantList DataAccess::ReadValues(const QString& SQL)
{
    sqlite3* db = d->connection();
    const QByteArray sql = jet::translate(SQL).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        raiseDb(db);
    }
    QVariantList values;
    const int rc = sqlite3_step(st);
    for (int c = 0; rc == SQLITE_ROW && c < sqlite3_column_count(st); ++c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: values << qint64(sqlite3_column_int64(st, c)); break;
        case SQLITE_FLOAT: values << sqlite3_column_double(st, c); break;
        case SQLITE_NULL: values << QVariant(); break;
        default:
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                        sqlite3_column_bytes(st, c));
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        raiseDb(db);
    return values;
}

bool DataAccess::HasColumn(const QString& Table, const QString& Column)
{
    sqlite3* db = d->connection();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE", -1, &st,
                           nullptr) != SQLITE_OK)
        raiseDb(db);
    const QByteArray table = Table.toUtf8(), column = Column.toUtf8();
    sqlite3_bind_text(st, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, column.constData(), int(column.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

QString DataAccess::WithoutOrder(const QString& SQL)
{
    // The last ORDER BY outside brackets, quotes and subqueries, unless a
    // LIMIT follows it (then the order chooses the rows).
    const QString lower = SQL.toLower();
    qsizetype orderAt = -1;
    bool limitAfter = false;
    int depth = 0;
    QChar quote;
    const auto wordAt = [&](qsizetype i, QLatin1String word) {
        if (!lower.mid(i).startsWith(word))
            return false;
        const bool before = i == 0 || !(lower[i - 1].isLetterOrNumber() || lower[i - 1] == QLatin1Char('_'));
        const qsizetype e = i + word.size();
        const bool after = e >= lower.size() || !(lower[e].isLetterOrNumber() || lower[e] == QLatin1Char('_'));
        return before && after;
    };
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar c = lower[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            quote = c;
        else if (c == QLatin1Char('['))
            quote = QLatin1Char(']');
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && wordAt(i, QLatin1String("order"))) {
            qsizetype j = i + 5;
            while (j < lower.size() && lower[j].isSpace())
                ++j;
            if (wordAt(j, QLatin1String("by"))) {
                orderAt = i;
                limitAfter = false;
            }
        } else if (depth == 0 && orderAt >= 0 && wordAt(i, QLatin1String("limit")))
            limitAfter = true;
    }
    if (orderAt < 0 || limitAfter)
        return SQL;
    return SQL.left(orderAt);
}

void DataAccess::ListByPages(QObject* ListView, const QString& SQL, const std::function<void(QStringList&)>& shape,
                             int PageRows)
{
    auto* lv = qobject_cast<plat::ListView*>(ListView);
    if (!lv)
        return;
    lv->clearItems();
    QPointer<DataAccess> self(this);
    QPointer<plat::ListView> view(lv);
    auto next = std::make_shared<std::function<bool()>>();
    *next = [self, view, SQL, shape, PageRows]() -> bool {
        if (!self || !view)
            return false;
        const int before = view->itemCount();
        QList<QStringList> rows;
        // Another query may have run since: the list's own is found again.
        if (!plat::ignoreErrors([&] {
                self->Execute(SQL, true);
                rows = self->ReadRows(before + 1, PageRows);
            }))
            return false;
        if (rows.isEmpty())
            return false;
        if (shape)
            for (QStringList& row : rows)
                shape(row);
        view->addRows(rows);
        return rows.size() == PageRows;
    };
    // The first page's errors reach the caller, as a query's do.
    const int pageRows = PageRows;
    Execute(SQL, true);
    QList<QStringList> rows = ReadRows(1, pageRows);
    if (shape)
        for (QStringList& row : rows)
            shape(row);
    lv->addRows(rows);
    if (rows.size() == pageRows)
        lv->setMoreRows([next] { return (*next)(); });
}

void DataAccess::CreateReportTableFrom(const QString& SQL, const std::function<void(QStringList&)>& shape)
{
    Execute(SQL, true);
    const QStringList names = ResultColumns();
    if (names.isEmpty())
        plat::raise(plat::ErrInvalidCall);
    QString definitions, columns, marks;
    for (const QString& n : names) {
        definitions += QLatin1Char('[') + n + QStringLiteral("] varchar (255),");
        columns += QLatin1Char('[') + n + QStringLiteral("],");
        marks += QStringLiteral("?,");
    }
    definitions.chop(1);
    columns.chop(1);
    marks.chop(1);
    Handle db = openScratch();
    runOrRaise(db.get(), (QStringLiteral("CREATE TABLE Tmp (") + definitions + QStringLiteral(");")).toUtf8());
    runOrRaise(db.get(), "BEGIN");
    sqlite3_stmt* insert = nullptr;
    const QByteArray sql =
        (QStringLiteral("INSERT INTO Tmp (") + columns + QStringLiteral(") VALUES (") + marks + QStringLiteral(")"))
            .toUtf8();
    if (sqlite3_prepare_v2(db.get(), sql.constData(), int(sql.size()), &insert, nullptr) != SQLITE_OK)
        raiseDb(db.get());
    constexpr qint64 kChunk = 5000;
    for (qint64 start = 1;; start += kChunk) {
        Execute(SQL, true);
        QList<QStringList> rows = ReadRows(start, kChunk);
        for (QStringList& row : rows) {
            if (shape)
                shape(row);
            for (int c = 0; c < row.size(); ++c) {
                const QByteArray v = row[c].toUtf8();
                sqlite3_bind_text(insert, c + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
            }
            if (sqlite3_step(insert) != SQLITE_DONE) {
                sqlite3_finalize(insert);
                raiseDb(db.get());
            }
            sqlite3_reset(insert);
        }
        if (rows.size() < kChunk)
            break;
    }
    sqlite3_finalize(insert);
    runOrRaise(db.get(), "COMMIT");
}

// ---------------------------------------------------------------------------

Transaction::Transaction(DataAccess& db)
    : m_db(&db)
{
    auto* p = db.d.get();
    sqlite3* handle = p->connection();
    if (p->txActive) {
        m_owner = false;
        m_serial = p->txSerial;
        return;
    }
    p->txActive = true;
    p->txFailed = false;
    m_serial = ++p->txSerial;
    if (sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Nothing of the action may run: its statements and its commit fail.
        const QString error = lastErrorText(handle);
        p->txFailed = true;
        plat::MsgBox(error, plat::vbOKOnly, QString::fromLatin1(kTitle));
    }
}

Transaction::~Transaction()
{
    if (!m_done)
        rollback();
}

bool Transaction::live() const
{
    const auto* p = m_db->d.get();
    return p->txActive && p->txSerial == m_serial;
}

bool Transaction::failed() const
{
    return m_failed || (!m_done && live() && m_db->d->txFailed);
}

bool Transaction::commit()
{
    if (m_done)
        return !m_failed;
    m_done = true;
    auto* p = m_db->d.get();
    if (!live() || p->txFailed) {
        // Already rolled back (a statement failed, or the connection went).
        if (m_owner && live()) {
            p->rollbackAll();
            p->txActive = false;
        }
        m_failed = true;
        return false;
    }
    if (!m_owner)
        return true; // the outer transaction commits
    p->txActive = false;
    if (sqlite3_exec(p->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString error = lastErrorText(p->db);
        p->rollbackAll();
        m_failed = true;
        plat::MsgBox(error, plat::vbOKOnly, QString::fromLatin1(kTitle));
        return false;
    }
    return true;
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    m_failed = true;
    auto* p = m_db->d.get();
    if (!live())
        return;
    p->rollbackAll();
    if (m_owner)
        p->txActive = false;
    else
        p->txFailed = true; // the outer action fails as a whole
}

} // namespace Datovia
