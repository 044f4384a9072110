// Files made under a temporary name, and the copy of a database in steps.
#include "database/dati/Tool.h"

#include "framework/access/DataAccess.h"
#include "platform/files/DataFiles.h"
#include "platform/files/ProgramFolder.h"
#include "platform/files/RollbackJournal.h"
#include "platform/files/SafeFile.h"
#include "platform/files/SideFiles.h"
#include "platform/work/BusyWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace dati {

namespace {

// ".brontesa-dati-<workstation>-<process>-<n>-copia.parziale": short
// whatever the final name (a name of 255 characters still gets one), and
// telling which run of which workstation made it.
using plat::workstationTag;

const QString kPartialPrefix = QStringLiteral(".brontesa-dati-");
const QString kPartialSuffix = QStringLiteral(".parziale");

bool processGone(qint64 pid)
{
    return pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
}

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
// "<file>-2" exists. With BRONTESA_DATI_PAUSA_RIPRESE set as well, the
// copy started again for the n-th time stops after its first step too,
// until "<file>-ripresa-<n>" exists: a test changes the database there,
// never by outrunning the copy.
const QString& testsPause()
{
    static const QString go = qEnvironmentVariable("BRONTESA_DATI_PAUSA");
    return go;
}

void pauseAtStartAgain(int restarts)
{
    static const bool asked = qEnvironmentVariableIsSet("BRONTESA_DATI_PAUSA_RIPRESE");
    if (!asked || testsPause().isEmpty())
        return;
    say(QStringLiteral("In pausa dopo il primo passo della ripresa %1.").arg(restarts));
    const QString go = testsPause() + QStringLiteral("-ripresa-%1").arg(restarts);
    while (!QFileInfo::exists(go))
        QThread::msleep(10);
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

// For the tests, which must save while a step of the copy holds the
// database, however fast the step: with BRONTESA_DATI_PAUSA_PASSO=<file>,
// the first step of a copy of the database holds it read from before its
// first page until that file exists, as a step on a slow disk would.
class StepPause {
public:
    explicit StepPause(sqlite3* source, bool ofTheDatabase)
        : m_db(source)
    {
        static const QString go = qEnvironmentVariable("BRONTESA_DATI_PAUSA_PASSO");
        static bool paused = false;
        if (!ofTheDatabase || paused || go.isEmpty())
            return;
        paused = true;
        if (sqlite3_exec(source, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
            return;
        m_held = true;
        say(QStringLiteral("In pausa nel passo, tenendo il database."));
        while (!QFileInfo::exists(go))
            QThread::msleep(10);
    }
    ~StepPause()
    {
        if (m_held)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    StepPause(const StepPause&) = delete;
    StepPause& operator=(const StepPause&) = delete;

private:
    sqlite3* m_db;
    bool m_held = false;
};

} // namespace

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
        // Another user's link or pipe under the name this run picked.
        if (error == EEXIST && plat::lookAtName(path, false) == plat::Named::NotRegular)
            throw Failure(plat::notRegularText(path));
        writeFailed(error == ENOSPC ? SQLITE_FULL : SQLITE_CANTOPEN, QFileInfo(path).absolutePath(),
                    plat::writeFailureReason(error), error);
    }
    // The engine opens the file made here, or nothing.
    plat::pinName(path, made);
    ::close(made);
    const int rc = sqlite3_open_v2(encoded(plat::engineName(path)).constData(), &c.db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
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
void openDatabase(Connection& c, const QString& name, int flags, const QString& path, bool heldRefused)
{
    // Below the data folder, a link put in its place since it was checked
    // is never opened.
    if (plat::guardedName(name))
        flags |= SQLITE_OPEN_NOFOLLOW;
    const int rc = sqlite3_open_v2(encoded(plat::engineName(name)).constData(), &c.db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const int code = c.db ? sqlite3_extended_errcode(c.db) : rc;
        const QString engine = c.db ? QString::fromUtf8(sqlite3_errmsg(c.db)) : QString();
        c.close();
        throw Failure(Datovia::DataAccess::errorText(code, engine, path));
    }
    sqlite3_extended_result_codes(c.db, 1);
    dbfile::durableCommits(c.db);
    if (flags & SQLITE_OPEN_READWRITE)
        keepRollbackJournal(c.db, path, heldRefused);
}

// The database in the rollback-journal mode before it is used: one found
// in the WAL mode is brought back, and said; one another program keeps in
// that mode is refused (or, heldRefused false, said, and used as it is).
void keepRollbackJournal(sqlite3* db, const QString& path, bool heldRefused)
{
    switch (plat::keepRollbackJournal(db)) {
    case plat::Journal::Rollback:
        return;
    case plat::Journal::BroughtBack:
        say(plat::walBroughtBackText(path));
        return;
    case plat::Journal::HeldInWal:
        if (heldRefused)
            throw Failure(plat::walHeldText(path));
        say(plat::walHeldText(path));
        return;
    case plat::Journal::Unread:
        // What keeps it from being read (a damaged file a restore
        // replaces) is the caller's to tell.
        return;
    case plat::Journal::Failed:
        break;
    }
    throw Failure(Datovia::DataAccess::errorText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)),
                                                 path));
}

// A check reads every page once: through the memory map, as one scan.
void mapForScan(sqlite3* db)
{
    sqlite3_exec(db, "PRAGMA mmap_size=2147418112", nullptr, nullptr, nullptr);
}

void syncFile(const QString& path)
{
    const int fd = plat::openName(path, O_RDONLY);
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

// A name given in a folder, on disk too: told when the disk refuses (a
// folder whose file system has no such sync has nothing to settle).
void syncFolderOf(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!plat::syncFolderOf(path)) {
        const int error = errno;
        // A folder no longer the one checked is named as such.
        if (const QString problem = folderProblem(folder); !problem.isEmpty())
            throw Failure(problem);
        throw Failure(QStringLiteral("Impossibile scrivere su disco i nomi della cartella %1: %2.")
                          .arg(shown(folder), plat::writeFailureReason(error)));
    }
}

// Gives the whole file made under from the name to, never over a file
// that is there.
void giveName(const QString& from, const QString& to)
{
    if (plat::renameName(from, to, plat::NameThere::Refused) != 0) {
        const int error = errno;
        if (const QString problem = folderProblem(QFileInfo(to).absolutePath()); !problem.isEmpty())
            throw Failure(problem);
        errno = error;
        throw Failure(QStringLiteral("Impossibile dare il nome %1 al file: %2.")
                          .arg(shown(to), errno == EEXIST ? QStringLiteral("quel nome è già di un altro elemento "
                                                                           "(un file, un collegamento): eliminarlo o "
                                                                           "indicare un altro nome")
                                                          : plat::writeFailureReason(errno)));
    }
    syncFolderOf(to);
}

// ---------------------------------------------------------------------------
// Files made under a temporary name, and those a killed run left.

// Whether a file left under a temporary name may be the only copy of a
// database: one that reads as a whole database (its header, and every
// page the header counts). A copy cut short is a part of a file that
// still exists. fd: the file, opened as a regular file.
bool wholeDatabase(int fd)
{
    QByteArray header(100, '\0');
    qint64 got = 0;
    while (got < header.size()) {
        const ssize_t n = ::pread(fd, header.data() + got, size_t(header.size() - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return true; // not known: kept
        if (n == 0)
            break;
        got += n;
    }
    if (got < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3")))
        return false;
    const auto at = [&](int offset, int bytes) {
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | quint8(header[offset + i]);
        return v;
    };
    quint64 pageSize = at(16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    const quint64 pages = at(28, 4);
    // A count that does not hold (an older engine's file): its size alone.
    if (pages == 0 || at(24, 4) != at(92, 4))
        return true;
    struct stat st {};
    return ::fstat(fd, &st) != 0 || quint64(st.st_size) >= pages * pageSize;
}

// What is said of a name made like a killed run's file that is no file:
// another user's, left as it is.
QString notALeftoverText(const QString& path)
{
    return QStringLiteral("Il nome %1 è come quello di un file lasciato da un'esecuzione interrotta, ma non è un file "
                          "(è un collegamento, una pipe o una cartella): il programma non lo apre, non lo segue e lo "
                          "lascia com'è. Eliminarlo se non serve.")
        .arg(shown(path));
}

// Removes from folder the temporary files (and their journals) of runs on
// this workstation whose process has ended: the tool's copies, and every
// scratch file the tool or the suite makes while it writes a file
// (plat::leftScratch). This build's are always a part or a copy of a file
// that is still there. Those an earlier build named
// ("<name>.<process>.parziale", ".brontesa-dati-…-<n>.parziale") may hold
// the only copy of a database its restore replaced: one that is a whole
// database is told, never removed. A name of theirs that is no regular
// file (another user's link or pipe) is told and left: never opened, so
// never followed nor waited on.
void removeLeftovers(const QString& folder)
{
    static QStringList swept;
    // Listed from the folder kept since the start, never through a link a
    // member put in its place.
    const QString real = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (swept.contains(real))
        return;
    swept << real;
    static const QRegularExpression ours(
        QStringLiteral("^\\.brontesa-dati-([^-]+)-(\\d+)-\\d+(-copia)?\\.parziale(-journal)?$"));
    static const QRegularExpression older(QStringLiteral("^.+\\.(\\d+)\\.parziale(-journal)?$"));
    const QStringList names = plat::namesIn(real);
    for (const QString& name : names) {
        qint64 pid = 0;
        bool copyOnly = false, journal = false;
        // A scratch file whose run has ended (it says so itself).
        const bool scratch = plat::leftScratch(real, name);
        if (scratch) {
            copyOnly = true;
        } else if (const auto m = ours.match(name); m.hasMatch()) {
            if (m.captured(1) != workstationTag())
                continue;
            pid = m.captured(2).toLongLong();
            copyOnly = m.hasCaptured(3);
            journal = m.hasCaptured(4);
        } else if (const auto o = older.match(name); o.hasMatch()) {
            pid = o.captured(1).toLongLong();
            journal = o.hasCaptured(2);
        } else {
            continue;
        }
        if (!scratch && (pid == QCoreApplication::applicationPid() || !processGone(pid)))
            continue;
        const QString path = QDir(real).filePath(name);
        if (!copyOnly && !journal) {
            int fd = -1;
            const plat::Opened opened = plat::openRegular(path, O_RDONLY, fd);
            const bool whole = opened != plat::Opened::Ok || wholeDatabase(fd);
            if (fd >= 0)
                ::close(fd);
            if (opened == plat::Opened::Missing)
                continue;
            if (opened == plat::Opened::NotRegular) {
                say(notALeftoverText(path));
                continue;
            }
            // One this user cannot read is not known: kept, and told only
            // when it is known to be a whole database.
            if (opened == plat::Opened::Failed)
                continue;
            if (whole) {
                say(QStringLiteral("Il file %1, lasciato da un'esecuzione interrotta, contiene un database intero "
                                   "che potrebbe non esistere altrove: non viene eliminato. Controllarne i dati (per "
                                   "esempio ripristinandolo con --database in un file di prova), poi spostarlo "
                                   "altrove o eliminarlo.")
                        .arg(shown(path)));
                continue;
            }
        }
        switch (plat::removeRegular(path)) {
        case plat::Opened::Ok:
            say(QStringLiteral("Rimosso %1, lasciato da un'esecuzione interrotta.").arg(shown(path)));
            break;
        case plat::Opened::NotRegular: say(notALeftoverText(path)); break;
        case plat::Opened::Missing:
        case plat::Opened::Failed: break;
        }
    }
}

// A journal the engine left once its transaction was over (a run killed
// between a commit and the journal's removal: its header zeroed, or
// nothing in it) is no hot journal: nothing plays it back, and only the
// next write would remove it. Removed here under the write lock, taken
// only if free at once, so that no journal under way is touched; a hot
// one is the engine's, played back when the database was first read.
void removeSpentJournal(sqlite3* db, const QString& database)
{
    const QString journal = database + QStringLiteral("-journal");
    if (plat::lookAtName(journal, false) != plat::Named::Regular ||
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    // Its header's first bytes, read through the one open.
    char header[8] = {};
    ssize_t got = -1;
    int fd = -1;
    if (plat::openRegular(journal, O_RDONLY, fd) == plat::Opened::Ok) {
        got = ::pread(fd, header, sizeof header, 0);
        ::close(fd);
    }
    const bool spent = got >= 0 && std::all_of(header, header + got, [](char c) { return c == 0; });
    if (spent && plat::removeRegular(journal) == plat::Opened::Ok) {
        plat::syncFolderOf(journal);
        say(QStringLiteral("Rimosso %1, lasciato da un'esecuzione interrotta.").arg(shown(journal)));
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void removeDataFolderLeftovers()
{
    const QString data = plat::dataFolder();
    removeLeftovers(data);
    // Folders only, reached without following a link; a few levels deep.
    QStringList folders{QDir(data).filePath(QStringLiteral("ComponenteStampa"))};
    for (int depth = 0; depth < 3 && !folders.isEmpty(); ++depth) {
        QStringList below;
        for (const QString& folder : std::as_const(folders)) {
            struct stat st {};
            if (!plat::statName(folder, st) || !S_ISDIR(st.st_mode))
                continue;
            removeLeftovers(folder);
            for (const QString& name : plat::namesIn(folder))
                below << QDir(folder).filePath(name);
        }
        folders = below;
    }
}

void tellStoppedRestore(const QString& database)
{
    if (const QString stopped = dbfile::stoppedRestoreText(database); !stopped.isEmpty())
        say(stopped);
}

// A file made under a temporary name beside its final one, removed
// (with a journal) unless kept.
Partial::Partial(const QString& final)
{
    static int made = 0;
    const QString folder = QFileInfo(final).absolutePath();
    removeLeftovers(folder);
    // "-copia": whatever it holds is still in a file of its own, which
    // the name says to the run that finds it left (removeLeftovers).
    path = QDir(folder).filePath(kPartialPrefix + workstationTag() +
                                 QStringLiteral("-%1-%2-copia").arg(QCoreApplication::applicationPid()).arg(++made) +
                                 kPartialSuffix);
    plat::removeRegular(path);
}

Partial::~Partial()
{
    if (!kept) {
        plat::removeRegular(path);
        plat::removeRegular(path + QStringLiteral("-journal"));
    }
}

// ---------------------------------------------------------------------------
// Copying in steps.

Progress::Progress(QString what)
    : m_what(std::move(what))
{
    m_clock.start();
}

void Progress::at(int remaining, int total)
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

// Copies source into the open destination in steps. The backup starts
// again by itself when another connection changes the source, so what it
// copies is one state of the database. waitMs: how long a workstation
// holding the database (a commit under way) is waited for in a row.
// database: the source's file, for a source that may keep changing (held
// then, see kHoldAfterRestarts); empty for one that does not change.
// Returns SQLITE_DONE or the engine's code; busyTooLong: the source stayed
// locked, or kept changing, too long.
int copySteps(sqlite3* source, sqlite3* destination, int waitMs, Progress& progress, bool& busyTooLong,
              const QString& database)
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
        {
            // Each step holds the database read while it runs: whoever
            // waits for it meanwhile is told that the copy holds it.
            const plat::CopyStep told(database);
            const StepPause slow(source, !database.isEmpty());
            rc = sqlite3_backup_step(copy, pages);
        }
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
            if (!hold)
                pauseAtStartAgain(restarts);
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
    // The copy has the source's header: one that asked for the WAL is
    // brought to the rollback journal before the copy is checked or named.
    if (rc == SQLITE_DONE) {
        const plat::Journal mode = plat::keepRollbackJournal(destination);
        if (mode == plat::Journal::Unread || mode == plat::Journal::Failed)
            rc = sqlite3_extended_errcode(destination);
    }
    if (rc == SQLITE_DONE)
        return rc;
    const int code = sqlite3_extended_errcode(destination);
    return code != SQLITE_OK ? code : rc;
}

// Copies the database open on source into the temporary file of partial
// (beside its final name), checked when asked, and synced; the caller
// names it.
void copyToPartial(sqlite3* source, const QString& sourceName, const Partial& partial, int waitMs, bool check,
                   const QString& what, const QString& changing)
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
            // A name beside the database another user took meanwhile (the
            // file made here opens unless its folder refuses): the
            // database is named.
            if (const QString refused = plat::takeRefusal(QString::fromUtf8(sqlite3_db_filename(source, "main")));
                !refused.isEmpty() && code == SQLITE_CANTOPEN)
                throw Failure(refused);
            if (code == SQLITE_CANTOPEN && folderProblem(folder).isEmpty())
                throw Failure(Datovia::DataAccess::errorText(
                    rc, QString::fromUtf8(sqlite3_errmsg(source)), QString::fromUtf8(sqlite3_db_filename(source, "main"))));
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
              const QString& what, const QString& changing)
{
    if (const QString problem = folderProblem(QFileInfo(target).absolutePath()); !problem.isEmpty())
        throw Failure(problem);
    Partial partial(target);
    copyToPartial(source, sourceName, partial, waitMs, check, what, changing);
    giveName(partial.path, target);
    partial.kept = true;
}

} // namespace dati
