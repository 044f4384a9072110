// brontesa-dati backup COPY [--database FILE] [--timeout SECONDS]
// brontesa-dati restore COPY [--database FILE] [--crea] [--timeout SECONDS]
// brontesa-dati connessione FILE
// brontesa-dati condividi GRUPPO
//
// The backup and the restore of the laboratory's database, both through
// SQLite, both without questions (a scheduled backup has nobody to answer):
// - backup: a consistent copy of the database taken in short steps, so
//   that another workstation's save always gets in between (a change
//   starts the copy again: it is always one state of the database),
//   written under a temporary name beside COPY, checked, synced and only
//   then given COPY's name; an existing COPY is never written over.
// - restore: COPY, read-only and checked first, copied into the database
//   through SQLite in one transaction, so that a journal a crashed program
//   left is rolled back into the old database, where it belongs, and never
//   into the copy; refused while a workstation has the database open; the
//   replaced database is kept aside under a dated name.
// - connessione: ConnStr.INI pointed at FILE (a second workstation on the
//   shared database), written as the framework writes it.
// - condividi (as root): the installed program's data folder made the
//   group's, so that every user of the suite on this workstation reads and
//   writes the laboratory's data; what an older install kept in the
//   program folder is taken over.
// The database is the one the suite connects to (ConnStr.INI, the data
// folder's tessaro.db by default) unless --database names another. Each
// run first removes what a killed run left. Messages in Italian; exit
// status 0 on success, 1 on a refusal or failure (nothing left under
// COPY's name), 2 on a wrong command line.
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DatabaseFile.h"
#include "framework/schema/SchemaSteps.h"
#include "platform/work/BusyWait.h"
#include "platform/files/DataFiles.h"
#include "platform/files/ProgramFolder.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/SafeFile.h"
#include "platform/files/SideFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <QUrl>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sqlite3.h>
#include <stdexcept>
#include <utility>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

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

// Why a file in folder cannot be made, when the folder says so.
QString folderProblem(const QString& folder)
{
    const QFileInfo f(folder);
    if (!f.exists())
        return QStringLiteral("La cartella %1 non esiste: crearla o indicarne un'altra.").arg(shown(folder));
    if (!f.isDir())
        return QStringLiteral("%1 non è una cartella: indicarne un'altra.").arg(shown(folder));
    if (plat::samePath(folder, plat::dataFolder()))
        return plat::unwritableFolderText(folder);
    if (!f.isWritable() || ::access(encoded(folder).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("La cartella %1 è di sola lettura per questo utente: chiedere i permessi di scrittura "
                              "o indicarne un'altra.")
            .arg(shown(folder));
    return {};
}

QString fullText(const QString& folder)
{
    return QStringLiteral("Spazio su disco esaurito nella cartella %1: liberare spazio o indicarne un'altra; il file "
                          "non è stato scritto.")
        .arg(shown(folder));
}

// A write refused by the limit on a file's size this user runs under
// (ulimit -f), named with the limit.
QString sizeLimitText(const QString& folder)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const QString most = limit.rlim_cur == RLIM_INFINITY ? QStringLiteral("?")
                                                         : QString::number(qulonglong(limit.rlim_cur));
    return QStringLiteral("Il file nella cartella %1 supera la dimensione massima dei file concessa a questo utente "
                          "(%2 byte, ulimit -f): il file non è stato scritto. Alzare il limite (ulimit -f unlimited) "
                          "o chiederlo all'amministratore, poi riprovare.")
        .arg(shown(folder), most);
}

// What went wrong writing a file in folder, from the engine's code (and
// the system's error number behind it, where known).
[[noreturn]] void writeFailed(int code, const QString& folder, const QString& engine, int systemError = 0)
{
    if ((code & 0xff) == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT)
        throw Failure(fullText(folder));
    if (systemError == EFBIG)
        throw Failure(sizeLimitText(folder));
    const QString problem = folderProblem(folder);
    if (!problem.isEmpty())
        throw Failure(problem);
    throw Failure(QStringLiteral("Impossibile scrivere nella cartella %1: %2")
                      .arg(shown(folder), Datovia::DataAccess::errorText(code, engine)));
}

// A file the tool writes and removes itself: the source of any other
// error is the database it reads.
void openOwn(Connection& c, const QString& path)
{
    // Made here, where nothing had the name, never through a link: the
    // group's in the group's folder whatever the umask (the engine would
    // give its own mode).
    const int made = plat::createFile(path);
    if (made < 0) {
        const int error = errno;
        writeFailed(error == ENOSPC ? SQLITE_FULL : SQLITE_CANTOPEN, QFileInfo(path).absolutePath(),
                    plat::writeFailureReason(error), error);
    }
    ::close(made);
    const int rc =
        sqlite3_open_v2(encoded(path).constData(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        const QString engine = c.db ? QString::fromUtf8(sqlite3_errmsg(c.db)) : QString();
        c.close();
        writeFailed(rc, QFileInfo(path).absolutePath(), engine);
    }
    sqlite3_extended_result_codes(c.db, 1);
    // Thrown away unless whole, and synced before it is named: no journal.
    sqlite3_exec(c.db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
}

// The database: its errors as the suite gives them, naming the file.
void openDatabase(Connection& c, const QString& name, int flags, const QString& path)
{
    const int rc = sqlite3_open_v2(name.toUtf8().constData(), &c.db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const int code = c.db ? sqlite3_extended_errcode(c.db) : rc;
        const QString engine = c.db ? QString::fromUtf8(sqlite3_errmsg(c.db)) : QString();
        c.close();
        throw Failure(Datovia::DataAccess::errorText(code, engine, path));
    }
    sqlite3_extended_result_codes(c.db, 1);
}

// A check reads every page once: through the memory map, as one scan.
void mapForScan(sqlite3* db)
{
    sqlite3_exec(db, "PRAGMA mmap_size=2147418112", nullptr, nullptr, nullptr);
}

void syncFile(const QString& path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok) {
        if (error == ENOSPC || error == EDQUOT)
            throw Failure(fullText(QFileInfo(path).absolutePath()));
        if (error == EFBIG)
            throw Failure(sizeLimitText(QFileInfo(path).absolutePath()));
        throw Failure(QStringLiteral("Impossibile scrivere su disco %1: %2.").arg(shown(path), plat::writeFailureReason(error)));
    }
}

// A name given in a folder, on disk too.
void syncFolderOf(const QString& path)
{
    const int dir = ::open(encoded(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Gives the whole file made under from the name to, never over a file
// that is there.
void giveName(const QString& from, const QString& to)
{
    const QByteArray a = encoded(from), b = encoded(to);
    int rc = ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without that rename: a hard link fails the same way.
        rc = ::link(a.constData(), b.constData());
        if (rc == 0)
            ::unlink(a.constData());
        else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS)
            rc = QFileInfo::exists(to) ? (errno = EEXIST, -1) : ::rename(a.constData(), b.constData());
    }
    if (rc != 0)
        throw Failure(QStringLiteral("Impossibile dare il nome %1 al file: %2.")
                          .arg(shown(to), errno == EEXIST ? QStringLiteral("quel nome è già di un altro elemento "
                                                                           "(un file, un collegamento): eliminarlo o "
                                                                           "indicare un altro nome")
                                                          : plat::writeFailureReason(errno)));
    syncFolderOf(to);
}

// ---------------------------------------------------------------------------
// Files made under a temporary name, and those a killed run left.

// ".brontesa-dati-<workstation>-<process>-<n>.parziale": short whatever
// the final name (a name of 255 characters still gets one), and telling
// which run of which workstation made it.
QString workstationTag()
{
    QString host = QSysInfo::machineHostName();
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.]")), QStringLiteral("_"));
    return host.left(40);
}

const QString kPartialPrefix = QStringLiteral(".brontesa-dati-");
const QString kPartialSuffix = QStringLiteral(".parziale");

bool processGone(qint64 pid)
{
    return pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
}

// Removes from folder the temporary files (and their journals) of runs on
// this workstation whose process has ended, also those named the older
// way ("<name>.<process>.parziale").
void removeLeftovers(const QString& folder)
{
    static QStringList swept;
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || swept.contains(real))
        return;
    swept << real;
    static const QRegularExpression ours(QStringLiteral("^\\.brontesa-dati-(.+)-(\\d+)-\\d+\\.parziale(-journal)?$"));
    static const QRegularExpression older(QStringLiteral("^.+\\.(\\d+)\\.parziale(-journal)?$"));
    const QStringList names = QDir(real).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        qint64 pid = 0;
        if (const auto m = ours.match(name); m.hasMatch()) {
            if (m.captured(1) != workstationTag())
                continue;
            pid = m.captured(2).toLongLong();
        } else if (const auto o = older.match(name); o.hasMatch()) {
            pid = o.captured(1).toLongLong();
        } else {
            continue;
        }
        if (pid == QCoreApplication::applicationPid() || !processGone(pid))
            continue;
        if (QFile::remove(QDir(real).filePath(name)))
            say(QStringLiteral("Rimosso %1, lasciato da un'esecuzione interrotta.").arg(shown(QDir(real).filePath(name))));
    }
}

// A file made under a temporary name beside its final one, removed
// (with a journal) unless kept.
struct Partial {
    QString path;
    bool kept = false;
    explicit Partial(const QString& final)
    {
        static int made = 0;
        const QString folder = QFileInfo(final).absolutePath();
        removeLeftovers(folder);
        path = QDir(folder).filePath(kPartialPrefix + workstationTag() +
                                     QStringLiteral("-%1-%2").arg(QCoreApplication::applicationPid()).arg(++made) +
                                     kPartialSuffix);
        QFile::remove(path);
    }
    ~Partial()
    {
        if (!kept) {
            QFile::remove(path);
            QFile::remove(path + QStringLiteral("-journal"));
        }
    }
};

// ---------------------------------------------------------------------------
// Copying in steps.

// Says how far a long copy has come: a line at every tenth, and at least
// every few seconds.
class Progress {
public:
    explicit Progress(QString what)
        : m_what(std::move(what))
    {
        m_clock.start();
    }
    virtual ~Progress() = default;
    virtual void at(int remaining, int total)
    {
        if (total <= 0)
            return;
        const int tenth = int((qint64(total - remaining) * 10) / total);
        if (tenth > m_tenth || m_clock.elapsed() - m_said > 5000) {
            m_tenth = std::max(m_tenth, tenth);
            m_said = m_clock.elapsed();
            say(QStringLiteral("%1: %2% (%3 pagine di %4).")
                    .arg(m_what)
                    .arg(qint64(total - remaining) * 100 / total)
                    .arg(total - remaining)
                    .arg(total));
        }
    }
    void again() { m_tenth = -1; }

private:
    QString m_what;
    QElapsedTimer m_clock;
    int m_tenth = -1;
    qint64 m_said = -10000;
};

// How long one step may hold the database read: far below the 5 seconds
// a save of the suite waits for it. A source that keeps changing gets
// longer steps, so that a copy ends between two saves.
constexpr int kStepMs = 100;
constexpr int kLongestStepMs = 1500;
constexpr int kMostRestarts = 30;
// A source that changed under this many copies in a row changes faster
// than a whole copy takes: the rest is copied holding the database (the
// others' saves wait for the end, told so, instead of failing).
constexpr int kHoldAfterRestarts = 2;

// The source held for reading from its first step to the copy's end,
// told to whoever waits for it.
class HeldSource {
public:
    HeldSource(sqlite3* db, const QString& database)
        : m_db(db)
        , m_told(database)
    {
        // What SQLite keeps between the two statements is a read lock.
        if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            return;
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(st);
        sqlite3_finalize(st);
        m_held = rc == SQLITE_ROW;
        if (!m_held)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    ~HeldSource()
    {
        if (m_held)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    HeldSource(const HeldSource&) = delete;
    HeldSource& operator=(const HeldSource&) = delete;
    bool held() const { return m_held; }

private:
    sqlite3* m_db;
    plat::CopyUnderWay m_told;
    bool m_held = false;
};

// For the tests, which must act while a copy is half way whatever the
// machine's speed: with BRONTESA_DATI_PAUSA=<file>, every step copies 64
// pages, the first copy stops after its first step until that file
// exists, and a copy that holds the database stops once it holds it until
// "<file>-2" exists.
const QString& testsPause()
{
    static const QString go = qEnvironmentVariable("BRONTESA_DATI_PAUSA");
    return go;
}

void pauseForTests(bool holding = false)
{
    static bool paused[2] = {false, false};
    if (paused[holding] || testsPause().isEmpty())
        return;
    paused[holding] = true;
    say(holding ? QStringLiteral("In pausa tenendo il database.") : QStringLiteral("In pausa dopo il primo passo."));
    const QString go = testsPause() + (holding ? QStringLiteral("-2") : QString());
    while (!QFileInfo::exists(go))
        QThread::msleep(10);
}

// Copies source into the open destination in steps. The backup starts
// again by itself when another connection changes the source, so what it
// copies is one state of the database. waitMs: how long a workstation
// holding the database (a commit under way) is waited for in a row.
// database: the source's file, for a source that may keep changing (held
// then, see kHoldAfterRestarts); empty for one that does not change.
// Returns SQLITE_DONE or the engine's code; busyTooLong: the source stayed
// locked, or kept changing, too long.
int copySteps(sqlite3* source, sqlite3* destination, int waitMs, Progress& progress, bool& busyTooLong,
              const QString& database = {})
{
    std::unique_ptr<HeldSource> hold;
    busyTooLong = false;
    sqlite3_backup* copy = sqlite3_backup_init(destination, "main", source, "main");
    if (!copy)
        return sqlite3_extended_errcode(destination);
    int pages = 64, stepMs = kStepMs, restarts = 0, lastRemaining = -1, lastTotal = -1;
    QDeadlineTimer busySince;
    bool busy = false;
    int rc;
    for (;;) {
        QElapsedTimer step;
        step.start();
        rc = sqlite3_backup_step(copy, pages);
        const qint64 took = std::max<qint64>(1, step.elapsed());
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (!busy) {
                busy = true;
                busySince = QDeadlineTimer(waitMs);
            } else if (busySince.hasExpired()) {
                busyTooLong = true;
                break;
            }
            QThread::msleep(20);
            continue;
        }
        busy = false;
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            break;
        const int remaining = sqlite3_backup_remaining(copy);
        const int total = sqlite3_backup_pagecount(copy);
        if (rc == SQLITE_DONE) {
            progress.at(0, total);
            break;
        }
        // Each step copies exactly the pages asked for: more left than
        // that means the copy started again.
        if (lastRemaining >= 0 && (total != lastTotal || remaining != std::max(0, lastRemaining - pages))) {
            // Another workstation saved: the copy starts again.
            if (++restarts > kMostRestarts) {
                rc = SQLITE_BUSY;
                busyTooLong = true;
                break;
            }
            stepMs = std::min(kLongestStepMs, stepMs * 2);
            progress.again();
            say(QStringLiteral("Il database è stato modificato da un'altra postazione durante la copia: la copia "
                               "ricomincia, per restare coerente."));
            if (restarts >= kHoldAfterRestarts && !database.isEmpty() && !hold) {
                hold = std::make_unique<HeldSource>(source, database);
                if (hold->held()) {
                    say(QStringLiteral("Il database cambia più spesso di quanto duri la copia: la copia prosegue "
                                       "tenendolo, e i salvataggi delle altre postazioni attendono la sua fine."));
                    pauseForTests(true);
                } else {
                    hold.reset();
                }
            }
        }
        lastRemaining = remaining;
        lastTotal = total;
        progress.at(remaining, total);
        pauseForTests();
        // Steps of about stepMs, whatever the disk.
        if (testsPause().isEmpty())
            pages = int(std::clamp<qint64>(qint64(pages) * stepMs / took, 16, 1 << 20));
        // A workstation waiting to save gets in now.
        QThread::msleep(2);
    }
    sqlite3_backup_finish(copy);
    hold.reset();
    if (rc == SQLITE_DONE)
        return rc;
    const int code = sqlite3_extended_errcode(destination);
    return code != SQLITE_OK ? code : rc;
}

// Copies the database open on source into the temporary file of partial
// (beside its final name), checked when asked, and synced; the caller
// names it.
void copyToPartial(sqlite3* source, const QString& sourceName, const Partial& partial, int waitMs, bool check,
                   const QString& what, const QString& changing = {})
{
    const QString folder = QFileInfo(partial.path).absolutePath();
    {
        Connection out;
        openOwn(out, partial.path);
        Progress progress(what);
        bool busyTooLong = false;
        const int rc = copySteps(source, out.db, waitMs, progress, busyTooLong, changing);
        if (busyTooLong)
            throw Failure(QStringLiteral("Il database %1 è rimasto in uso da un'altra postazione per più di %2 "
                                         "secondi, o è stato modificato di continuo: riprovare tra qualche istante.")
                              .arg(sourceName)
                              .arg(waitMs / 1000));
        if (rc != SQLITE_DONE) {
            const int code = rc & 0xff;
            const int sourceCode = sqlite3_extended_errcode(source) & 0xff;
            if (sourceCode == SQLITE_CORRUPT || sourceCode == SQLITE_NOTADB || code == SQLITE_CORRUPT ||
                code == SQLITE_NOTADB)
                throw Failure(plat::damagedDatabaseText(sourceName));
            if (code == SQLITE_FULL || code == SQLITE_IOERR || code == SQLITE_CANTOPEN || code == SQLITE_READONLY)
                writeFailed(rc, folder, QString::fromUtf8(sqlite3_errmsg(out.db)), sqlite3_system_errno(out.db));
            throw Failure(QStringLiteral("Impossibile copiare %1: %2")
                              .arg(sourceName, Datovia::DataAccess::errorText(rc, QString::fromUtf8(sqlite3_errstr(rc)))));
        }
        if (check) {
            say(QStringLiteral("Controllo della copia (integrity_check)..."));
            mapForScan(out.db);
            const QString verdict = dbfile::integrity(out.db);
            if (verdict != QLatin1String("ok"))
                throw Failure(plat::damagedDatabaseText(sourceName) + QStringLiteral(" (") + verdict +
                              QLatin1Char(')'));
        }
    }
    syncFile(partial.path);
}

// Copies the database open on source into a new file at target: written
// beside it, checked when asked, synced, then named.
void copyInto(sqlite3* source, const QString& sourceName, const QString& target, int waitMs, bool check,
              const QString& what, const QString& changing = {})
{
    if (const QString problem = folderProblem(QFileInfo(target).absolutePath()); !problem.isEmpty())
        throw Failure(problem);
    Partial partial(target);
    copyToPartial(source, sourceName, partial, waitMs, check, what, changing);
    giveName(partial.path, target);
    partial.kept = true;
}

// ---------------------------------------------------------------------------
// The command line.

struct Options {
    QString command, copy, database;
    int waitSeconds = 10;
    bool create = false;
    bool databaseGiven = false;
};

// How the user ran this: the script's name when a script runs the tool.
QString usage(const QString& command)
{
    const QString by = qEnvironmentVariable("BRONTESA_DATI_USO");
    const auto named = [&](const QString& c) {
        return by.isEmpty() || c != command ? QStringLiteral("brontesa-dati ") + c : by;
    };
    const QString backup = QStringLiteral("Uso: %1 COPIA [--database FILE] [--timeout SECONDI]\n"
                                          "  Scrive nel nuovo file COPIA una copia controllata del database che il "
                                          "programma usa\n  (quello indicato da ConnStr.INI; --database ne indica un "
                                          "altro).")
                               .arg(named(QStringLiteral("backup")));
    const QString restore = QStringLiteral("Uso: %1 COPIA [--database FILE] [--crea] [--timeout SECONDI]\n"
                                           "  Rimette la copia COPIA al posto del database che il programma usa, "
                                           "conservando quello\n  sostituito; con il programma chiuso su ogni "
                                           "postazione.")
                                .arg(named(QStringLiteral("restore")));
    const QString connection = QStringLiteral("Uso: %1 FILE\n"
                                              "  Fa usare il database FILE ai programmi di questa postazione "
                                              "(scrive ConnStr.INI).")
                                   .arg(named(QStringLiteral("connessione")));
    const QString share = QStringLiteral("Uso: %1 GRUPPO\n"
                                         "  Come amministratore: rende la cartella dei dati del programma installato "
                                         "(%2)\n  leggibile e scrivibile dagli utenti del gruppo GRUPPO.")
                              .arg(named(QStringLiteral("condividi")), shown(plat::dataFolder()));
    if (command == QLatin1String("backup"))
        return backup;
    if (command == QLatin1String("restore"))
        return restore;
    if (command == QLatin1String("connessione"))
        return connection;
    if (command == QLatin1String("condividi"))
        return share;
    return backup + QLatin1Char('\n') + restore + QLatin1Char('\n') + connection + QLatin1Char('\n') + share;
}

// A whole number of seconds, digits only.
int seconds(const QString& option, const QString& text, const QString& command)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    bool ok = digits.match(text).hasMatch();
    const int value = ok ? text.toInt(&ok) : -1;
    if (!ok || value > 86400)
        throw Usage(QStringLiteral("Valore non valido per %1: «%2» (un numero intero di secondi da 0 a 86400).\n%3")
                        .arg(option, text, usage(command)),
                    false);
    return value;
}

Options parse(const QStringList& args)
{
    Options o;
    QStringList plain;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                throw Usage(QStringLiteral("Manca il valore di %1.\n%2").arg(a, usage(o.command)), false);
            return args[++i];
        };
        if (a == QLatin1String("-h") || a == QLatin1String("--help"))
            throw Usage(usage(o.command), true);
        else if (a == QLatin1String("--database")) {
            o.database = value();
            o.databaseGiven = true;
        } else if (a == QLatin1String("--timeout"))
            o.waitSeconds = seconds(a, value(), o.command);
        else if (a == QLatin1String("--crea"))
            o.create = true;
        else if (a == QLatin1String("--")) {
            // What follows is names, even those starting with a dash.
            for (++i; i < args.size(); ++i)
                (o.command.isEmpty() ? o.command : plain.emplace_back()) = args[i];
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1)
            throw Usage(QStringLiteral("Opzione sconosciuta: %1\n%2").arg(a, usage(o.command)), false);
        else if (o.command.isEmpty())
            o.command = a;
        else
            plain << a;
    }
    const bool known = o.command == QLatin1String("backup") || o.command == QLatin1String("restore") ||
                       o.command == QLatin1String("connessione") || o.command == QLatin1String("condividi");
    if (!known || plain.size() != 1 || plain.first().isEmpty())
        throw Usage(usage(known ? o.command : QString()), false);
    if ((o.command == QLatin1String("connessione") || o.command == QLatin1String("condividi")) &&
        (o.databaseGiven || o.create))
        throw Usage(usage(o.command), false);
    o.copy = plain.first();
    return o;
}

// The database the suite uses, unless the command line names another.
QString databaseOf(const Options& o)
{
    if (o.databaseGiven)
        return o.database;
    QString path;
    try {
        path = Datovia::DataAccess::suiteDatabase();
    } catch (const plat::RuntimeError& e) {
        throw Failure(e.description());
    }
    if (path.isEmpty())
        throw Failure(QStringLiteral("Il file %1 non indica il file del database: scriverlo di nuovo con "
                                     "brontesa-dati connessione FILE, o indicare il database con --database.")
                          .arg(shown(Datovia::Application::connStrFile())));
    return path;
}

void announce(const QString& database, bool given)
{
    const QString ini = Datovia::Application::connStrFile();
    const QString from = given ? QStringLiteral("indicato con --database")
                         : QFileInfo(ini).size() > 0
                             ? QStringLiteral("quello che il programma usa, indicato da %1").arg(shown(ini))
                             : plat::dataApart()
                             ? QStringLiteral("quello che il programma usa, nella cartella dei dati")
                             : QStringLiteral("quello che il programma usa, nella cartella del programma");
    say(QStringLiteral("Database: %1 (%2).").arg(shown(database), from));
}

// Whether path starts as every SQLite database does: a file that does not
// (a text, a document) is no database at all, not a damaged one.
bool looksLikeDatabase(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

QString notADatabaseText(const QString& path, const QString& what)
{
    return QStringLiteral("Il file %1 non è un database: %2").arg(shown(path), what);
}

// A database made by a newer program is neither copied nor used: what it
// holds is not this program's to read.
void refuseNewer(sqlite3* db, const QString& path)
{
    if (const int version = Datovia::schema::schemaVersion(db); version > dbfile::knownVersion())
        throw Failure(dbfile::newerText(path, version));
}

// A name the file system cannot hold is refused before anything is copied.
void checkName(const QString& path)
{
    const QFileInfo f(path);
    long most = ::pathconf(encoded(f.absolutePath()).constData(), _PC_NAME_MAX);
    if (most <= 0)
        most = NAME_MAX;
    const qsizetype bytes = encoded(f.fileName()).size();
    if (bytes > most)
        throw Failure(QStringLiteral("Il nome del file %1 è troppo lungo: %2 byte, il sistema ne ammette al massimo "
                                     "%3 (una lettera accentata ne occupa due): indicare un nome più corto.")
                          .arg(shown(path))
                          .arg(bytes)
                          .arg(most));
    if (encoded(f.absoluteFilePath()).size() >= PATH_MAX)
        throw Failure(QStringLiteral("Il percorso %1 è troppo lungo per il sistema: indicare una cartella o un nome "
                                     "più corti.")
                          .arg(shown(path)));
}

// A database name the tool cannot use, told as what it is: a folder on
// the way that refuses this user (not a missing file), a name too long, a
// pipe or a folder in its place (never waited on).
void refuseUnusableName(const QString& database)
{
    if (const QString unreachable = plat::unreachableText(database); !unreachable.isEmpty())
        throw Failure(unreachable);
    checkName(database);
    struct stat named {};
    if (::lstat(encoded(database).constData(), &named) == 0 && !S_ISREG(named.st_mode))
        throw Failure(plat::notRegularText(database));
}

// A file that can serve as a database of the suite, or why not. what: "Il
// database" or "La copia", as the message starts.
void checkSource(sqlite3* db, const QString& name, bool isCopy)
{
    QString error;
    const int found = dbfile::keyTables(db, error);
    if (found < 0 && !isCopy && !looksLikeDatabase(QString::fromUtf8(sqlite3_db_filename(db, "main"))))
        throw Failure(notADatabaseText(name, QStringLiteral("verificare che ConnStr.INI o --database indichino il "
                                                            "database di Brontesa 2.")));
    if (found < 0)
        throw Failure(isCopy ? QStringLiteral("La copia %1 è danneggiata o non è un database (%2): non viene "
                                              "ripristinata; sceglierne un'altra.")
                                   .arg(name, error)
                             : error);
    if (found < dbfile::kKeyTables)
        throw Failure(isCopy ? QStringLiteral("La copia %1 non è un database di Brontesa 2: non viene ripristinata.")
                                   .arg(name)
                             : QStringLiteral("Il database %1 è vuoto o non è un database di Brontesa 2: non c'è "
                                              "niente da copiare; verificare che ConnStr.INI o --database indichino "
                                              "il file giusto.")
                                   .arg(name));
}

void backup(const Options& o)
{
    // What a killed run left goes first, whatever this run then refuses.
    removeLeftovers(QFileInfo(o.copy).absolutePath());
    const QString database = dbfile::realPath(databaseOf(o));
    announce(database, o.databaseGiven);
    removeLeftovers(QFileInfo(database).absolutePath());
    const QString db = shown(database);
    checkName(o.copy);
    if (QFileInfo(o.copy).exists() || QFileInfo(o.copy).isSymLink())
        throw Failure(QStringLiteral("La copia %1 esiste già e non viene sovrascritta: indicare un altro nome.")
                          .arg(shown(o.copy)));
    const QFileInfo source(database);
    refuseUnusableName(database);
    if (!source.isFile())
        throw Failure(QStringLiteral("Il database %1 non è stato trovato: verificare che il file esista e che la "
                                     "cartella sia raggiungibile (--database indica un altro file).")
                          .arg(db));
    if (source.size() == 0)
        throw Failure(QStringLiteral("Il database %1 è vuoto (0 byte): non c'è niente da copiare; verificare che "
                                     "ConnStr.INI o --database indichino il file giusto.")
                          .arg(db));
    Connection from;
    // Writable, so that a journal a crashed program left is rolled back
    // before the copy is read; read-only where that is all one may do.
    try {
        openDatabase(from, database, SQLITE_OPEN_READWRITE, database);
    } catch (const Failure&) {
        openDatabase(from, database, SQLITE_OPEN_READONLY, database);
    }
    sqlite3_busy_timeout(from.db, o.waitSeconds * 1000);
    checkSource(from.db, db, false);
    refuseNewer(from.db, database);
    copyInto(from.db, db, o.copy, o.waitSeconds * 1000, true, QStringLiteral("Copia del database"), database);
    say(QStringLiteral("Copia di sicurezza di %1 scritta in %2.").arg(db, shown(o.copy)));
}

// Where the replaced database is kept: beside it, named with the moment.
QString asideName(const QString& database)
{
    const QFileInfo f(database);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Room for what is added within a name's 255 bytes.
    QString base = f.completeBaseName();
    while (QFile::encodeName(base).size() > 200)
        base.chop(1);
    QString name = f.dir().filePath(base + QStringLiteral("-sostituito-") + stamp + QStringLiteral(".db"));
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = f.dir().filePath(base + QStringLiteral("-sostituito-%1-%2.db").arg(stamp).arg(n));
    return name;
}

// For the tests, which must kill a restore while it puts the copy back:
// with BRONTESA_DATI_PAUSA_RIPRISTINO=<file>, the put-back stops after its
// first step until that file exists.
class PutBackPause : public Progress {
public:
    using Progress::Progress;
    void at(int remaining, int total) override
    {
        Progress::at(remaining, total);
        static const QString go = qEnvironmentVariable("BRONTESA_DATI_PAUSA_RIPRISTINO");
        if (go.isEmpty() || remaining == 0 || std::exchange(m_paused, true))
            return;
        say(QStringLiteral("In pausa durante il ripristino."));
        while (!QFileInfo::exists(go))
            QThread::msleep(10);
    }

private:
    bool m_paused = false;
};

// Copies the (checked, unchanging) copy into the database in steps, in
// the destination's one transaction: the database is the old one or the
// new one, never a mix.
void putBack(sqlite3* copy, sqlite3* target, const QString& database)
{
    PutBackPause progress(QStringLiteral("Ripristino del database"));
    bool busyTooLong = false;
    const int rc = copySteps(copy, target, 10000, progress, busyTooLong);
    if (rc == SQLITE_DONE)
        return;
    const int systemError = sqlite3_system_errno(target);
    if ((rc & 0xff) == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT)
        throw Failure(fullText(QFileInfo(database).absolutePath()) + QStringLiteral(" Il database è rimasto com'era."));
    if (systemError == EFBIG)
        throw Failure(sizeLimitText(QFileInfo(database).absolutePath()) + QStringLiteral(" Il database è rimasto com'era."));
    throw Failure(QStringLiteral("Impossibile ripristinare %1: %2 Il database è rimasto com'era.")
                      .arg(shown(database), Datovia::DataAccess::errorText(rc, QString::fromUtf8(sqlite3_errstr(rc)))));
}

// A database whose file SQLite cannot read: kept aside as it is (with a
// journal left beside it, which must never reach the copy), and the copy
// written whole under a temporary name, synced and renamed over it.
void replaceUnreadable(const QString& database, sqlite3* copy, const QString& aside)
{
    {
        Partial kept(aside);
        // Made as the tool makes its files (the group's in the group's
        // folder), from the regular file alone.
        const int made = plat::createFile(kept.path);
        const bool copied = made >= 0 && plat::copyRegular(database, made) == plat::Opened::Ok;
        if (made >= 0)
            ::close(made);
        if (!copied)
            throw Failure(QStringLiteral("Impossibile conservare %1 in %2: il database è rimasto com'era.")
                              .arg(shown(database), shown(aside)));
        syncFile(kept.path);
        giveName(kept.path, aside);
        kept.kept = true;
    }
    Partial whole(database);
    {
        Connection out;
        openOwn(out, whole.path);
        putBack(copy, out.db, database);
    }
    // The file put in its place is the database's to everyone who used it
    // (changed through the file made, never through a link in its place).
    struct stat was {};
    const plat::SideFile made = plat::openSideFile(whole.path, false);
    if (made.fd >= 0 && ::stat(encoded(database).constData(), &was) == 0) {
        if (::fchown(made.fd, ::geteuid() == 0 ? was.st_uid : uid_t(-1), was.st_gid) != 0) {
            // A group this user is not in: the mode below still holds.
        }
        ::fchmod(made.fd, was.st_mode & 07777);
    }
    if (made.fd >= 0)
        ::close(made.fd);
    syncFile(whole.path);
    const QString journal = database + QStringLiteral("-journal");
    if (QFileInfo::exists(journal) && !QFile::rename(journal, aside + QStringLiteral("-journal")))
        throw Failure(QStringLiteral("Impossibile spostare %1: il database è rimasto com'era.").arg(shown(journal)));
    if (::rename(encoded(whole.path).constData(), encoded(database).constData()) != 0)
        throw Failure(QStringLiteral("Impossibile ripristinare %1 (%2): il database è rimasto com'era.")
                          .arg(shown(database), plat::writeFailureReason(errno)));
    whole.kept = true;
    syncFolderOf(database);
}

// Seconds after which a heartbeat no longer counts as a workstation
// connected (the suite beats every 20 s).
constexpr int kFreshBeatSeconds = 90;

void restore(const Options& o)
{
    const QString database = dbfile::realPath(databaseOf(o));
    announce(database, o.databaseGiven);
    // What a killed run left goes first, whatever this run then refuses.
    removeLeftovers(QFileInfo(database).absolutePath());
    const QString db = shown(database);
    const QString copyName = shown(o.copy);
    const QFileInfo copyFile(o.copy);
    refuseUnusableName(database);
    if (const QString unreachable = plat::unreachableText(o.copy); !unreachable.isEmpty())
        throw Failure(unreachable);
    if (!copyFile.isFile())
        throw Failure(QStringLiteral("La copia %1 non è stata trovata.").arg(copyName));
    if (copyFile.size() == 0)
        throw Failure(QStringLiteral("La copia %1 è vuota (0 byte): non viene ripristinata; sceglierne un'altra.")
                          .arg(copyName));
    // The same file by any name (a link, hard or symbolic).
    if (plat::samePath(o.copy, database))
        throw Failure(QStringLiteral("La copia %1 è il database stesso: indicare il file della copia di sicurezza.")
                          .arg(copyName));
    // The copy is only read, and read as it is: no lock, no journal of its own.
    Connection copy;
    const QString uri = QUrl::fromLocalFile(copyFile.absoluteFilePath()).toString(QUrl::FullyEncoded);
    const int opened =
        sqlite3_open_v2((uri + QStringLiteral("?immutable=1")).toUtf8().constData(), &copy.db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (opened != SQLITE_OK)
        throw Failure(QStringLiteral("La copia %1 non si può leggere: chiedere il permesso di lettura sul file.")
                          .arg(copyName));
    // What the engine finds is told in Italian, never in its words.
    if (!looksLikeDatabase(o.copy))
        throw Failure(QStringLiteral("La copia %1 è danneggiata o non è un database (non inizia come un database "
                                     "SQLite): non viene ripristinata; sceglierne un'altra.")
                          .arg(copyName));
    say(QStringLiteral("Controllo della copia %1 (integrity_check)...").arg(copyName));
    mapForScan(copy.db);
    const QString verdict = dbfile::integrity(copy.db);
    if (verdict != QLatin1String("ok"))
        throw Failure(QStringLiteral("La copia %1 è danneggiata o non è un database (il controllo di integrità vi "
                                     "trova pagine danneggiate): non viene ripristinata; sceglierne un'altra.")
                          .arg(copyName));
    checkSource(copy.db, copyName, true);
    const int known = dbfile::knownVersion();
    const int version = Datovia::schema::schemaVersion(copy.db);
    if (version > known)
        throw Failure(QStringLiteral("La copia %1 è di una versione più recente del programma (versione %2 del "
                                     "database, il programma arriva alla %3): aggiornare il programma prima di "
                                     "ripristinarla.")
                          .arg(copyName)
                          .arg(version)
                          .arg(known));
    const bool existed = QFileInfo(database).isFile();
    if (!existed) {
        if (const QString problem = folderProblem(QFileInfo(database).absolutePath()); !problem.isEmpty())
            throw Failure(QStringLiteral("Il database %1 non è stato trovato. ").arg(db) + problem);
        if (!o.create)
            throw Failure(QStringLiteral("Il database %1 non è stato trovato: verificare che la cartella sia "
                                         "raggiungibile; per crearlo dalla copia aggiungere --crea.")
                              .arg(db));
    }
    // No workstation may have it open: each holds the side file's lock.
    // A database that is not there yet has no side file either: one made
    // for a restore that then fails goes with it.
    const bool sideExisted = QFileInfo::exists(dbfile::holdFile(database)) ||
                             QFileInfo(dbfile::holdFile(database)).isSymLink();
    int hold = -1;
    switch (dbfile::takeHold(database, true, hold)) {
    case dbfile::Hold::Refused: {
        // Held the other way (exclusively): another restore, not a
        // workstation, is what keeps it.
        int probe = -1;
        const bool restoring = dbfile::takeHold(database, false, probe) == dbfile::Hold::Refused;
        dbfile::releaseHold(probe);
        if (restoring)
            throw Failure(QStringLiteral("Il database %1 è già in ripristino da un altro comando di ripristino: "
                                         "attendere che finisca, poi controllare il risultato prima di "
                                         "ripristinare di nuovo.")
                              .arg(db));
        throw Failure(QStringLiteral("Il database %1 è aperto su almeno una postazione (il programma tiene il "
                                     "file %2 finché è collegato): chiudere il programma su ogni postazione e "
                                     "riprovare.")
                          .arg(db, shown(dbfile::holdFile(database))));
    }
    case dbfile::Hold::NoFile:
        throw Failure(dbfile::noHoldText(database));
    case dbfile::Hold::Taken:
        break;
    }
    struct Release {
        int fd;
        bool removeSide;
        QString side;
        ~Release()
        {
            if (removeSide)
                QFile::remove(side);
            dbfile::releaseHold(fd);
        }
    } release{hold, !existed && !sideExisted, dbfile::holdFile(database)};

    if (!existed) {
        // --crea: the database made whole beside its name, then named; a
        // failure (a full disk) makes nothing under any name.
        copyInto(copy.db, copyName, database, o.waitSeconds * 1000, false, QStringLiteral("Creazione del database"));
        release.removeSide = false;
        say(QStringLiteral("Database %1 creato dalla copia %2.").arg(db, copyName));
        return;
    }

    Connection target;
    openDatabase(target, database, SQLITE_OPEN_READWRITE, database);
    sqlite3_busy_timeout(target.db, o.waitSeconds * 1000);
    // Reading it rolls back a journal a crashed program left, into the
    // file it belongs to; the replaced database is then kept as it was.
    const int read = sqlite3_exec(target.db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if ((read & 0xff) == SQLITE_BUSY)
        throw Failure(QStringLiteral("Il database %1 è in uso da un altro programma: chiuderlo e riprovare.").arg(db));
    const bool unreadable = (read & 0xff) == SQLITE_NOTADB || (read & 0xff) == SQLITE_CORRUPT;
    // A workstation whose side file lock this one cannot see (deleted
    // meanwhile, or a share that keeps locks to itself) still beats.
    if (!unreadable) {
        const QStringList live = dbfile::liveWorkstations(target.db, kFreshBeatSeconds);
        if (!live.isEmpty())
            throw Failure(QStringLiteral("Il database %1 è aperto sulla postazione %2 (il suo programma ha dato "
                                         "segno di vita meno di %3 secondi fa): chiudere il programma su ogni "
                                         "postazione e riprovare.")
                              .arg(db, live.join(QStringLiteral(", ")))
                              .arg(kFreshBeatSeconds));
    }
    QString aside = asideName(database);
    if (unreadable) {
        // Not even readable as a database: kept aside byte for byte, and
        // the copy made whole beside it, then put in its place.
        target.close();
        replaceUnreadable(database, copy.db, aside);
    } else {
        // The replaced database is copied aside under a temporary name and
        // named only once the copy is in its place: a put-back that fails
        // or is killed replaced nothing, and leaves nothing aside that the
        // next run does not remove.
        Partial kept(aside);
        copyToPartial(target.db, db, kept, o.waitSeconds * 1000, false,
                      QStringLiteral("Copia del database sostituito in %1").arg(shown(aside)));
        putBack(copy.db, target.db, database);
        // Replaced: its only copy is never removed, whatever follows.
        kept.kept = true;
        try {
            giveName(kept.path, aside);
        } catch (const Failure&) {
            // Its name taken meanwhile: the next free one.
            aside = asideName(database);
            try {
                giveName(kept.path, aside);
            } catch (const Failure& e) {
                throw Failure(QStringLiteral("Database %1 ripristinato dalla copia %2, ma il database sostituito è "
                                             "rimasto in %3 (%4): spostarlo altrove prima del prossimo backup o "
                                             "ripristino, che lo eliminerebbe.")
                                  .arg(db, copyName, shown(kept.path), QString::fromUtf8(e.what())));
            }
        }
    }
    target.close();
    say(QStringLiteral("Database %1 ripristinato dalla copia %2.").arg(db, copyName));
    say(QStringLiteral("Il database sostituito è conservato in %1: eliminarlo quando non serve più.").arg(shown(aside)));
}

// ConnStr.INI pointed at file, through the framework: read back as the
// suite reads it, to say what it now names.
void connection(const Options& o)
{
    const QFileInfo file(o.copy);
    const QString path = QDir::cleanPath(file.absoluteFilePath());
    // The connection string's fields are separated by it.
    if (path.contains(QLatin1Char(';')))
        throw Failure(QStringLiteral("Il nome %1 contiene «;», che la stringa di connessione non può contenere: "
                                     "rinominare il file o la cartella.")
                          .arg(shown(path)));
    if (!file.isFile())
        throw Failure(QStringLiteral("Il database %1 non è stato trovato: verificare il nome e che la cartella "
                                     "condivisa sia raggiungibile da questa postazione.")
                          .arg(shown(path)));
    {
        Connection probe;
        openDatabase(probe, path, SQLITE_OPEN_READONLY, path);
        if (file.size() == 0)
            throw Failure(QStringLiteral("Il database %1 è vuoto (0 byte): indicare il database di Brontesa 2.")
                              .arg(shown(path)));
        QString error;
        const int found = dbfile::keyTables(probe.db, error);
        if (found < 0 && !looksLikeDatabase(path))
            throw Failure(notADatabaseText(path, QStringLiteral("indicare il database di Brontesa 2.")));
        if (found < 0)
            throw Failure(error);
        if (found < dbfile::kKeyTables)
            throw Failure(QStringLiteral("Il file %1 non è un database di Brontesa 2.").arg(shown(path)));
        refuseNewer(probe.db, path);
    }
    Datovia::Application app;
    QString text = Datovia::Application::connectionStringFor(path);
    app.CriptPwD(text);
    // The data folder's, which every program of this workstation reads:
    // replaced whoever wrote it, as any user of the group may.
    const QString ini = Datovia::Application::connStrTarget();
    if (const QString failed = Datovia::Application::writeConnStr(ini, text); !failed.isEmpty()) {
        const QString problem = folderProblem(QFileInfo(ini).absolutePath());
        throw Failure(QStringLiteral("Impossibile scrivere %1: %2.%3")
                          .arg(shown(ini), failed.endsWith(QLatin1Char('.')) ? failed.chopped(1) : failed,
                               problem.isEmpty() ? QString() : QLatin1Char(' ') + problem));
    }
    QString now;
    try {
        now = Datovia::DataAccess::suiteDatabase();
    } catch (const plat::RuntimeError&) {
    }
    if (now != path) {
        const QString problem = folderProblem(QFileInfo(ini).absolutePath());
        throw Failure(QStringLiteral("Impossibile scrivere %1. %2")
                          .arg(shown(ini),
                               problem.isEmpty() ? QStringLiteral("Chiedere i permessi di scrittura sul file.") : problem));
    }
    say(QStringLiteral("%1 ora indica il database %2: i programmi di questa postazione lo usano dal prossimo avvio.")
            .arg(shown(ini), shown(path)));
}

// The folder open at fd, and everything below it, made the group's: read
// and write for the group (folders also enter and pass the group on),
// never for others. Links are not followed and a file with more than one
// name is left as it is: a user of the group could have put either there
// to have another file changed. Returns how many entries were left.
int shareTree(int fd, gid_t gid)
{
    int left = 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return 1;
    if (::fchown(fd, uid_t(-1), gid) != 0 ||
        ::fchmod(fd, (st.st_mode & 0777 & ~mode_t(S_IWOTH)) | S_ISGID | S_IRWXG) != 0)
        ++left;
    DIR* folder = ::fdopendir(::dup(fd));
    if (!folder)
        return left + 1;
    while (const dirent* entry = ::readdir(folder)) {
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, ".."))
            continue;
        const int child = ::openat(fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (child < 0) {
            ++left;
            continue;
        }
        struct stat c {};
        if (::fstat(child, &c) != 0)
            ++left;
        else if (S_ISDIR(c.st_mode))
            left += shareTree(child, gid);
        else if (!S_ISREG(c.st_mode) || c.st_nlink != 1 || ::fchown(child, uid_t(-1), gid) != 0 ||
                 ::fchmod(child, (c.st_mode & 0777 & ~mode_t(S_IWOTH)) | S_IRGRP | S_IWGRP) != 0)
            ++left;
        ::close(child);
    }
    ::closedir(folder);
    return left;
}

// The data folder made the group's, with what an older install kept in
// the program folder taken over; run again, it puts right what was
// changed by hand since.
void share(const Options& o)
{
    const QString name = o.copy;
    const group* g = ::getgrnam(name.toLocal8Bit().constData());
    if (!g)
        throw Failure(QStringLiteral("Il gruppo %1 non esiste: crearlo con sudo groupadd %1 e aggiungervi gli utenti "
                                     "del programma con sudo usermod -aG %1 UTENTE.")
                          .arg(name));
    const gid_t gid = g->gr_gid;
    const QString folder = plat::dataFolder();
    if (!plat::dataApart())
        throw Failure(QStringLiteral("La cartella dei dati è la cartella del programma %1 (un programma non "
                                     "installato): il comando serve alla cartella dei dati di un programma "
                                     "installato.")
                          .arg(shown(folder)));
    if (::geteuid() != 0)
        throw Failure(QStringLiteral("Il comando va eseguito come amministratore: sudo %1 condividi %2.")
                          .arg(shown(QDir(plat::installedFolder()).filePath(QStringLiteral("brontesa-dati"))), name));
    // The data folder itself is never a link, which would have another
    // folder made the group's.
    if (plat::dataFolderNotOurs())
        throw Failure(plat::notDataFolderText(folder));
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder))
            throw Failure(QStringLiteral("Impossibile creare la cartella dei dati %1: %2.")
                              .arg(shown(folder), plat::writeFailureReason(errno)));
        ::chmod(encoded(folder).constData(), 02770);
        say(QStringLiteral("Creata la cartella dei dati %1.").arg(shown(folder)));
    }
    // A journal a crashed older program left beside its database goes
    // back into it before the database is copied.
    // Only a regular file: a pipe there would hold the command.
    const QString legacy = plat::programPath(QStringLiteral("tessaro.db"));
    struct stat old {};
    if (QFileInfo::exists(legacy + QStringLiteral("-journal")) &&
        ::lstat(encoded(legacy).constData(), &old) == 0 && S_ISREG(old.st_mode) && old.st_nlink == 1 &&
        !QFileInfo::exists(plat::dataPath(QStringLiteral("tessaro.db")))) {
        Connection old;
        if (sqlite3_open_v2(encoded(legacy).constData(), &old.db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_exec(old.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    // Taken over as a start takes it over: the same path.
    for (const QString& relative : {QStringLiteral("tessaro.db"), QStringLiteral("ConnStr.INI")}) {
        struct stat older {};
        const QString file = plat::programPath(relative);
        if (::lstat(encoded(file).constData(), &older) == 0 && (!S_ISREG(older.st_mode) || older.st_nlink != 1))
            say(QStringLiteral("Non ripreso: ") + plat::notRegularText(file));
    }
    for (const QString& relative : Datovia::Application::takeOverOlderInstall())
        say(QStringLiteral("Ripreso %1 nella cartella dei dati (l'originale resta in %2).")
                .arg(relative, shown(plat::programPath(relative))));
    // A connection naming the database the older install kept beside its
    // program names the one taken over.
    QString uses;
    try {
        uses = Datovia::DataAccess::suiteDatabase();
    } catch (const plat::RuntimeError&) {
    }
    if (!uses.isEmpty() && plat::samePath(uses, plat::dataPath(QStringLiteral("tessaro.db"))))
        say(QStringLiteral("%1 indica il database %2.")
                .arg(shown(Datovia::Application::connStrTarget()), shown(plat::dataPath(QStringLiteral("tessaro.db")))));
    const int top = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (top < 0)
        throw Failure(QStringLiteral("Impossibile aprire la cartella dei dati %1: %2.")
                          .arg(shown(folder), plat::writeFailureReason(errno)));
    const int left = shareTree(top, gid);
    ::close(top);
    if (left > 0)
        say(QStringLiteral("%1 elementi della cartella (collegamenti, file con più nomi) sono rimasti come erano.")
                .arg(left));
    say(QStringLiteral("La cartella dei dati %1 è del gruppo %2: i suoi utenti vi leggono e scrivono i dati del "
                       "laboratorio (un utente aggiunto al gruppo da poco, dal suo prossimo accesso).")
            .arg(shown(folder), name));
}

} // namespace

int main(int argc, char** argv)
{
    // A reader of the output that went away (a closed pipe) does not stop
    // the work half way.
    std::signal(SIGPIPE, SIG_IGN);
    // Nor does a file-size limit reached: the write fails and is told,
    // and what was half made is removed.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication app(argc, argv);
    Options o;
    try {
        o = parse(app.arguments());
    } catch (const Usage& e) {
        // Even a wrong command line removes what a killed run left beside
        // the suite's database.
        try {
            removeLeftovers(QFileInfo(Datovia::DataAccess::suiteDatabase()).absolutePath());
        } catch (const plat::RuntimeError&) {
        }
        std::fprintf(e.asked ? stdout : stderr, "%s\n", e.what());
        return e.asked ? 0 : 2;
    }
    try {
        if (o.command == QLatin1String("backup"))
            backup(o);
        else if (o.command == QLatin1String("restore"))
            restore(o);
        else if (o.command == QLatin1String("condividi"))
            share(o);
        else
            connection(o);
    } catch (const Failure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
