#pragma once
// DataAccess: one connection to the main database and one reusable query
// result (a snapshot of the last query's rows). Every screen reaches its
// database through one of these. Member order is the published interface's;
// the members after ToSql are additions of this platform.
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

struct sqlite3;

namespace Datovia {

// A running program that may hold locks.
struct ProgramId {
    QString workstation;
    QString program;
    qint64 process = 0;
};

class DbRecordset;
class ReportTableFeed;
class Transaction;

class DataAccess : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ConnectionString READ ConnectionString)
    Q_PROPERTY(qint16 RecordsCount READ RecordsCount)
public:
    explicit DataAccess(QObject* parent = nullptr);
    ~DataAccess() override;

    // 1: picks a database file through the open-file dialog and keeps its
    // connection string; holds no connection afterwards.
    Q_INVOKABLE void Connection();
    // 2: a page of the result's rows into a report-style list view
    // (plat::ListView). Start and Length are stored back as doubles.
    void RetriveData(QObject* ListView, QVariant& Start, QVariant& Length);
    Q_INVOKABLE void RetriveData(QObject* ListView, const QVariant& Start, const QVariant& Length);
    // The same, the result's last column being each row's key (its
    // record's ID): kept with the row, not shown.
    void RetriveKeyedData(QObject* ListView, QVariant& Start, QVariant& Length);
    // 3: Query true opens the result on SQL (errors reach the caller);
    // Query false runs a statement in a transaction: on failure a box
    // titled "Datovia", rollback, and false.
    Q_INVOKABLE bool Execute(const QString& SQL, bool Query);
    // 4: runs the result's query again.
    Q_INVOKABLE void Refresh();
    // 5
    QString ConnectionString() const;
    // 6-7
    Q_INVOKABLE void Connect();
    Q_INVOKABLE void Disconnect();
    // 8: a page of the result's rows into a DbRecordset.
    void GetData(DbRecordset& db, QVariant& Start, QVariant& Length);
    void GetData(DbRecordset& db, const QVariant& Start, const QVariant& Length);
    // 9-10: record locks in the table ID. LockRecord stores its arguments
    // back as text and returns "0" or the refusal naming the holder.
    QString LockRecord(QVariant& UserName, QVariant& TableName, QVariant& ID, QVariant& DateTime);
    Q_INVOKABLE QString LockRecord(const QVariant& UserName, const QVariant& TableName, const QVariant& ID,
                                   const QVariant& DateTime);
    Q_INVOKABLE void UnLockRecord(const QVariant& TableName, const QVariant& ID);
    // 11-12: the scratch table Tmp in tmp.db. A failure to write it (a
    // full disk) raises a text that names the file and says what to do;
    // Tmp is then left out, never half written.
    void CreateReportTable(DbRecordset& Recordset);
    Q_INVOKABLE void ClearReportTable();
    // 13: rows of the open result; error 6 beyond 32767.
    qint16 RecordsCount() const;
    // 14: the embedded engine has no database password: always fails.
    Q_INVOKABLE void SetDBPassword(const QVariant& OldPassword, const QVariant& NewPassword,
                                   const QVariant& DBName);
    // 15: doubles every apostrophe, rewriting the argument too.
    QString ToSql(QString& SqlStr);
    Q_INVOKABLE QString ToSql(const QString& SqlStr);

    // Additions.
    // A statement that saves or deletes the one record a screen shows:
    // as Execute, and changing no row is a failure too (another
    // workstation deleted the record), shown under Title with Missing or
    // the standard text; the action's transaction fails with it.
    Q_INVOKABLE bool ExecuteRecord(const QString& SQL, const QString& Title, const QString& Missing = {});
    // Rows the last statement changed (0 after a failure).
    Q_INVOKABLE qint64 RowsChanged() const;
    // How long connections made from now on wait for another
    // workstation's write (5 s; tests shorten it).
    static void setBusyTimeout(int milliseconds);
    // Closes the connections left idle for the next DataAccess on their
    // file (a screen closed leaves its own there).
    static void closeIdleConnections();
    // After how long without a heartbeat a program counts as ended and its
    // locks are cleared (90 s; tests shorten it).
    static void setLockTimeout(int seconds);
    // How often a connected program beats and checks its side file
    // (20 s; tests shorten it).
    static void setHeartbeatInterval(int milliseconds);
    // Beats now, as at the heartbeat's interval, on the heartbeat's own
    // thread (tests).
    static void heartbeatNow();
    // For tests that must act while the heartbeat writes: called on the
    // heartbeat's own thread with its write made and not yet committed;
    // the handler may keep it there until the test lets it go. None by
    // default; returns the previous one.
    using BeatSeam = std::function<void()>;
    static BeatSeam setHeartbeatSeam(BeatSeam seam);
    // For tests that must act half way through a list's page: called
    // before each read of a result's rows past those its query read at
    // once (a later page, the rows before the ones held), on the thread
    // that reads; the handler may take the database from another
    // workstation there. None by default; returns the previous one.
    using PageSeam = std::function<void()>;
    static PageSeam setPageSeam(PageSeam seam);
    // How much the engine has worked for the window's thread so far, in
    // thousands of its steps, counted while statements run (for tests and
    // benchmarks): what a piece of work read, whatever the machine's speed.
    static qint64 engineWork();
    // For tests that must act while an upgrade of the database is half
    // way, whatever the machine's speed: called on the upgrade's own
    // thread at each of its looks at the work, with what its bar says; the
    // handler may keep it there until the test lets it go. None by
    // default; returns the previous one.
    using UpgradeLook = std::function<void(const QString& text)>;
    static UpgradeLook setUpgradeLook(UpgradeLook look);
    // The database file the suite connects to: the one ConnStr.INI names,
    // read as Connect reads it (the program folder's by default). Raises
    // the file's error when ConnStr.INI cannot be read.
    static QString suiteDatabase();
    // Before any screen opens: whether the connection-string file and the
    // database it names can be read, written and are whole. The empty
    // text when they are, otherwise what is wrong and what to do.
    // forTheRun: the database checked is then kept until endRun (its file
    // the one every connection reaches, this workstation announced on it),
    // connections open or not: a program's start.
    static QString startupCheck(bool forTheRun = false);
    // What a connection did to the database that the user is told (one
    // found in the WAL mode, brought back to the rollback journal); empty
    // when nothing. Taken once, by whoever tells it.
    static QString takeNotice();
    // The program ends its use of the database kept at its start.
    static void endRun();
    // What a user reads for an engine error: what happened and what to do.
    static QString errorText(int code, const QString& engineText);
    // The same for an error on a given file, which it names (the disk to
    // free, the file to check).
    static QString errorText(int code, const QString& engineText, const QString& file);
    // The icon of its message box: a warning for what passes (the database
    // busy, a value to correct), else an error.
    static int errorIcon(int code);
    // Whether an engine's code says the file is damaged (or no database).
    static bool isDamage(int code);
    // The same doubling without an instance.
    static QString quote(const QString& text);
    // A number typed in the Italian format as a statement's literal:
    // "1.234,50" -> 1234.5, "" -> NULL; a text that reads as no number
    // goes quoted as typed, for a numeric column to refuse.
    static QString numberLiteral(const QString& text);
    // A computed number as a literal: negatives bracketed, "(-3)", so no
    // operator before it can change the statement; not finite -> NULL.
    static QString numberLiteral(double value);
    // The ID of the row the last insert on this connection added.
    Q_INVOKABLE qint64 LastInsertId() const;
    // Rows of the open result without the 16-bit limit of RecordsCount
    // (lists paged over tables of any size); counted by the database when
    // the result is longer than what a query reads at once.
    qint64 ResultRows() const;
    // Rows of the open result, but at most Limit: whether a next page
    // exists without counting the whole result. A page read holds one row
    // past its end, so asking right after it reads nothing more.
    qint64 RowsUpTo(qint64 Limit) const;
    // A page's start, length or end given as a number, as a count of rows:
    // past any count a result can have, the most (never a wrapped one).
    static qint64 rowCount(double value);
    // A name for rows Start..Start+Length-1 of SQL as the database holds
    // them now: the same name later means the same rows, so a list showing
    // them need not read them again. Empty when that cannot be told (no
    // connection, an open transaction, a query on the clock).
    QString PageName(const QString& SQL, qint64 Start, qint64 Length) const;
    // The open result's column names, and the texts of its rows from Start
    // (from 1), at most Length of them, by the rules of GetData but
    // without the in-memory table's capacity.
    QStringList ResultColumns() const;
    QList<QStringList> ReadRows(qint64 Start, qint64 Length);
    // Every row of a query as texts (by the rules of GetData), read in one
    // pass however many there are, for a few rows (RowStream reads a long
    // report's a slice at a time). The open result stays as it is; work
    // under way goes on painting, and stopped, the read is interrupted.
    QList<QStringList> ReadAll(const QString& SQL);
    // The first value of a query's first row as stored (invalid when it
    // has no row or the value is Null); the open result stays as it is.
    // Totals come from here, as aggregates.
    QVariant ReadValue(const QString& SQL);
    QVariantList ReadValues(const QString& SQL);
    // Every row of a query (at most Limit when Limit >= 0), each value as
    // stored, read in one pass: what a grid keeps of the rows it shows.
    QList<QVariantList> ReadValueRows(const QString& SQL, qint64 Limit = -1);
    // Whether a table has a column, from the schema (reads no row).
    bool HasColumn(const QString& Table, const QString& Column);
    // A screen's one-time change of an older table: Statements in one
    // transaction, as long work that cannot be stopped (the window paints
    // and shows "Aggiornamento del database: tabella ...", nothing else
    // reaches the database meanwhile). A statement the engine refuses
    // undoes them all and shows its message; returns whether they ran.
    bool UpgradeTable(const QString& Table, const QStringList& Statements);
    // A table's column names in their order, from the schema (reads no
    // row); empty when there is no such table.
    QStringList TableColumns(const QString& Table);
    // A query without its final ORDER BY, for counting or aggregating its rows.
    static QString WithoutOrder(const QString& SQL);
    // Lists every row of SQL in ListView (columns as the caller set them):
    // the first page now, each next page as the user scrolls to the end.
    // shape, when given, completes each row's texts before it is added, in
    // list order.
    void ListByPages(QObject* ListView, const QString& SQL,
                     const std::function<void(QStringList&)>& shape = {}, int PageRows = 500);
    // Rebuilds the scratch table Tmp from every row of a query (texts as
    // GetData gives them, each row passed through shape when given),
    // streamed rather than held in a DbRecordset.
    void CreateReportTableFrom(const QString& SQL, const std::function<void(QStringList&)>& shape = {});
    // The same as a report's rows while its preview lays it out: each
    // slice the report asks for is read, written into Tmp and handed on,
    // and Tmp is committed when the last row has come (dropped whole when
    // the report goes before, or a write fails: that error is raised,
    // saying the print's data could not be prepared). rows: how many the
    // query gives, for the progress (0: not known). Its first slice is
    // read here, and its column names are then the feed's fields().
    std::shared_ptr<ReportTableFeed> ReportTableFrom(const QString& SQL,
                                                     const std::function<void(QStringList&)>& shape = {},
                                                     qint64 rows = 0);
    // Whether a transaction is open on this instance.
    bool inTransaction() const;
    // The database file of a connection string ("Data Source=...").
    static QString dataSource(const QString& connectionString);

private:
    void retrive(QObject* ListView, QVariant& Start, QVariant& Length, bool keyLast);
    friend class Transaction;
    friend class RowStream;
    struct Private;
    std::unique_ptr<Private> d;
};

// What a write that fails while one lives leaves unsaved, as the user
// reads it after the cause ("Il record \"CL00001\" non è stato
// salvato."); the innermost one counts. A write whose cause tells the user
// to try again (the database held) says what to try again: this text, or
// "Le modifiche non sono state salvate." when none lives.
class Unsaved {
public:
    explicit Unsaved(const QString& what);
    ~Unsaved();
    Unsaved(const Unsaved&) = delete;
    Unsaved& operator=(const Unsaved&) = delete;
    static QString current();
    // "Il record \"code\" non è stato salvato." (without a code, the record).
    static QString record(const QString& code);
};

// One user action, one transaction: begins (BEGIN IMMEDIATE) on
// construction, commit() ends it, leaving the scope without commit rolls
// back. Execute with Query false joins it; the first statement that fails
// rolls the whole transaction back, and later statements of it do not run.
// A Transaction made while another is open on the instance joins it. It
// must not outlive its DataAccess; Connect and Disconnect end it (rolled
// back).
class Transaction {
public:
    explicit Transaction(DataAccess& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // True when every statement ran and the commit succeeded.
    bool commit();
    void rollback();
    bool failed() const;

private:
    bool live() const;
    DataAccess* m_db;
    quint64 m_serial = 0; // which transaction of the instance this is
    bool m_owner = true;  // false: joined an outer transaction
    bool m_done = false;
    bool m_failed = false;
};

} // namespace Datovia
