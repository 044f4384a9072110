#include "framework/access/DataAccessPrivate.h"

#include "framework/access/ConnStrFile.h"
#include "framework/access/DatabaseFile.h"
#include "framework/access/JetSql.h"
#include "framework/schema/SchemaSteps.h"
#include "platform/work/BusyWait.h"
#include "platform/files/DataFiles.h"
#include "platform/work/DiskWait.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/work/LongWork.h"
#include "platform/files/ProgramFolder.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/RollbackJournal.h"
#include "platform/files/SideFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <mutex>
#include <QThread>
#include <sys/stat.h>
#include <atomic>
#include <utility>

namespace Datovia {

using namespace detail;

namespace detail {

int g_busyTimeoutMs = 5000;

namespace {
// The memory map of long work: the first 256 MiB of the file.
constexpr sqlite3_int64 kMappedBytes = 268435456;
} // namespace

namespace {

std::atomic<qint64> g_engineWork{0};

// A statement that runs while the user waits lets its window paint, tells
// it how many rows it has walked, and ends (interrupted, its changes
// undone) once the user stops the work.
int keepGoingHere(void* connection)
{
    // An upgrade's own thread answers to nobody's window.
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        return 0;
    ++g_engineWork;
    if (!plat::LongWork::current())
        return 0;
    auto* db = static_cast<sqlite3*>(connection);
    qint64 walked = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        if (sqlite3_stmt_busy(st))
            walked += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
    return plat::LongWork::keepGoing(walked) ? 0 : 1;
}

// The engine's progress handler: nothing leaves it but its answer; what
// fails in it stops the statement, its changes undone.
int keepGoing(void* connection)
{
    try {
        return keepGoingHere(connection);
    } catch (...) {
        return 1;
    }
}

// What the user is told about a database a connection changed.
std::mutex& noticeMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}
QString& pendingNotice()
{
    static auto* text = new QString;
    return *text;
}

// The database in the rollback-journal mode before any use: one found in
// the WAL mode is brought back (told, but for the scratch file, which is
// the user's own and nobody else's); one another program keeps in that
// mode is refused, naming it.
void keepRollbackJournal(sqlite3* db, const QString& path)
{
    switch (plat::keepRollbackJournal(db)) {
    case plat::Journal::Rollback:
        return;
    case plat::Journal::BroughtBack:
        if (!plat::samePath(path, plat::workingDatabase(QStringLiteral("tmp.db")))) {
            const std::lock_guard<std::mutex> hold(noticeMutex());
            pendingNotice() = plat::walBroughtBackText(path);
        }
        return;
    case plat::Journal::HeldInWal:
        sqlite3_close(db);
        plat::raise(plat::ErrDatabase + SQLITE_BUSY, plat::walHeldText(path));
    case plat::Journal::Unread:
    case plat::Journal::Failed:
        break;
    }
    const int code = sqlite3_extended_errcode(db);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    plat::raise(plat::ErrDatabase + code, DataAccess::errorText(code, msg, path));
}

} // namespace

sqlite3* openFile(const QString& path, bool jet, int waitMs)
{
    sqlite3* db = nullptr;
    // Its syncs never stop the window (a save on a slow disk). Opened by
    // the name checked: where the administrator's link leads, in the folder
    // kept since the start, never through a link met on the way since.
    const int rc = sqlite3_open_v2(QFile::encodeName(plat::engineName(plat::fileNamed(path))).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, plat::diskWaitVfs());
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close(db);
        plat::raise(plat::ErrDatabase + code, DataAccess::errorText(code, msg, path));
    }
    sqlite3_extended_result_codes(db, 1);
    dbfile::durableCommits(db);
    // Another workstation's write is waited for with the window alive.
    plat::waitWhenBusy(db, waitMs < 0 ? g_busyTimeoutMs : waitMs);
    sqlite3_progress_handler(db, 1000, keepGoing, db);
    // Reading the header now refuses a file that is not a database.
    if (sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(db);
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        plat::raise(plat::ErrDatabase + code, DataAccess::errorText(code, msg, path));
    }
    keepRollbackJournal(db, path);
    if (jet) {
        jet::registerFunctions(db);
        // A cache of 8 MiB, enough for the index levels a list walks. A
        // larger one keeps growing while new pages are read, each piece of
        // memory it takes a fault of its own: that made a page of rows
        // never read before cost twice what it does. The memory map is
        // used by long work only (readForWork).
        sqlite3_exec(db, "PRAGMA cache_size=-8192", nullptr, nullptr, nullptr);
    }
    return db;
}

namespace {

struct Held {
    QString database;
    int fd = -1;
    int users = 0;
    // The file checked when the program began to use it, which every
    // connection meanwhile reaches (or none).
    bool pinned = false;
};

// Never destroyed: a connection closed while the program ends still
// finds them.
std::mutex& holdMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::map<QString, Held>& held()
{
    static auto* files = new std::map<QString, Held>;
    return *files;
}

std::map<sqlite3*, QString>& holders()
{
    static auto* connections = new std::map<sqlite3*, QString>;
    return *connections;
}

// One database reached by several names (a link, a relative path) is
// held once: by its side file, named from the real file.
QString holdKey(const QString& path)
{
    return dbfile::holdFile(path);
}

// True when the last user of key left.
bool leave(const QString& key)
{
    auto& files = held();
    const auto it = files.find(key);
    if (it == files.end() || --it->second.users > 0)
        return false;
    dbfile::releaseHold(it->second.fd);
    if (it->second.pinned)
        plat::unpinName(it->second.database);
    files.erase(it);
    return true;
}

} // namespace

bool useDatabase(const QString& path, QString* refusal)
{
    const std::lock_guard<std::mutex> hold(holdMutex());
    const QString key = holdKey(path);
    Held& h = held()[key];
    if (h.users == 0) {
        h.database = path;
        // The name is a regular file now, and stays that file for the
        // program's connections; a link, a pipe or a folder is refused
        // with the start's message. A missing file is left to the engine.
        // A file of two names, or a journal's name another user took, is
        // refused before this workstation announces itself beside it.
        h.pinned = plat::pinName(path);
        if (const QString problem = plat::databaseNameProblem(path); !problem.isEmpty()) {
            if (h.pinned)
                plat::unpinName(path);
            held().erase(key);
            if (refusal)
                *refusal = problem;
            return false;
        }
        // A side file this user cannot make, open or lock still leaves the
        // database's own lock taken (DatabaseFile.h); only a file system
        // that keeps no locks at all goes on without, as nobody can
        // announce himself there. A link or another kind of file in the
        // side file's place is refused, left as it is.
        const dbfile::Hold taken = dbfile::takeHold(path, false, h.fd);
        const bool notOurs = taken == dbfile::Hold::NoFile && plat::sideFileNotOurs(dbfile::holdFile(path));
        if (taken == dbfile::Hold::Refused || notOurs) {
            if (h.pinned)
                plat::unpinName(path);
            held().erase(key);
            if (refusal)
                *refusal = notOurs ? dbfile::noHoldText(path) : dbfile::inRestoreText(path);
            return false;
        }
    }
    ++h.users;
    return true;
}

bool usingDatabase(const QString& path)
{
    const std::lock_guard<std::mutex> hold(holdMutex());
    return held().count(holdKey(path)) > 0;
}

bool lockingDatabase(const QString& path)
{
    const std::lock_guard<std::mutex> hold(holdMutex());
    const QString key = holdKey(path);
    for (const auto& [db, held] : holders()) {
        if (held != key)
            continue;
        // A transaction open, or a statement under way, holds a lock.
        if (!sqlite3_get_autocommit(db))
            return true;
        for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
            if (sqlite3_stmt_busy(st))
                return true;
    }
    return false;
}

void recheckHolds()
{
    const std::lock_guard<std::mutex> hold(holdMutex());
    for (auto& [key, h] : held()) {
        if (h.fd < 0 || dbfile::holdCurrent(h.database, h.fd))
            continue;
        // A database whose file is gone (moved away, its folder removed)
        // gets no side file made again where it was.
        if (plat::lookAtName(h.database, false) != plat::Named::Regular)
            continue;
        // Deleted or replaced (a tidied shared folder): the lock moves to
        // the file that now has the name, where a restore looks for it.
        int fd = -1;
        if (dbfile::takeHold(h.database, false, fd) == dbfile::Hold::Taken) {
            dbfile::releaseHold(h.fd);
            h.fd = fd;
        }
    }
}

void heldBy(sqlite3* db, const QString& path)
{
    const std::lock_guard<std::mutex> hold(holdMutex());
    holders()[db] = holdKey(path);
}

void leaveDatabase(const QString& path)
{
    bool last = false;
    {
        const std::lock_guard<std::mutex> hold(holdMutex());
        last = leave(holdKey(path));
    }
    if (last)
        locks::restHeart(path);
}

void releaseHeldBy(sqlite3* db)
{
    QString key;
    bool last = false;
    {
        const std::lock_guard<std::mutex> hold(holdMutex());
        auto& connections = holders();
        const auto it = connections.find(db);
        if (it == connections.end())
            return;
        key = it->second;
        connections.erase(it);
        last = leave(key);
    }
    if (last)
        locks::restHeart(key.chopped(int(QStringLiteral(".postazioni").size())));
}

void readForWork(sqlite3* db)
{
    if (!db)
        return;
    const sqlite3_int64 wanted = plat::LongWork::current() ? kMappedBytes : 0;
    sqlite3_int64 now = -1; // -1 asks without changing it
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_MMAP_SIZE, &now) != SQLITE_OK || now == wanted)
        return;
    // Through the pager, which then stops or starts fetching through the map.
    sqlite3_exec(db, wanted ? "PRAGMA mmap_size=268435456" : "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
}

} // namespace detail

sqlite3* DataAccess::Private::connection() const
{
    // A connection refused (the database's folder replaced, its file
    // missing...) is said as it was refused: the data's fault, never the
    // installation's.
    if (!db && refusedNumber != 0)
        plat::raise(refusedNumber, refusedText);
    if (!db)
        plat::raise(plat::ErrNoObject, QStringLiteral("Il database non è collegato: verificare che il database "
                                                      "esista e sia accessibile, poi riaprire la finestra."));
    // An event let through while this connection waits for another
    // workstation (or a copy) cannot start a statement on it; it is told
    // what the wait waits for.
    if (plat::waitingWhenBusy(db))
        plat::raise(plat::ErrDatabase + SQLITE_BUSY,
                    plat::waitingForCopy() ? detail::copyHoldsText() : DataAccess::errorText(SQLITE_BUSY, {}));
    // Nor through those an upgrade lets through: it holds the database.
    if (upgradeUnderWay())
        plat::raise(plat::ErrDatabase + SQLITE_BUSY,
                    QStringLiteral("Il database è in aggiornamento: riprovare al termine dell'aggiornamento."));
    readForWork(db);
    return db;
}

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
    d->refusedNumber = 0;
    d->refusedText.clear();
    d->release();
    d->hasResult = true;
    const QString path = plat::GetOpenFileName(QStringLiteral("Seleziona il database"),
                                               QStringLiteral("Database|*.db|Tutti i file|*.*"),
                                               plat::dataFolder());
    if (path.isEmpty())
        plat::raise(plat::ErrDatabase + SQLITE_ABORT, QStringLiteral("Operazione annullata dall'utente."));
    // Opening proves the file is a database; the connection is not kept.
    Handle probe(openFile(path, false));
    d->connectionText = QStringLiteral("Provider=SQLite;Data Source=") + path +
                        QStringLiteral(";Persist Security Info=False");
    d->hasResult = false;
}

void DataAccess::setBusyTimeout(int milliseconds)
{
    g_busyTimeoutMs = milliseconds;
}

qint64 DataAccess::engineWork()
{
    return detail::g_engineWork;
}

void DataAccess::closeIdleConnections()
{
    closeIdle();
}

QString DataAccess::ConnectionString() const
{
    return d->connectionText;
}

QString DataAccess::suiteDatabase()
{
    return dataSource(connstr::stored());
}

void DataAccess::Connect()
{
    // Why this object's last connection failed: what its later statements
    // say, never that the object was not set.
    d->refusedNumber = 0;
    d->refusedText.clear();
    const auto connect = [&] {
        d->release();
        d->hasResult = true;
        const QString text = connstr::stored();
        d->connectionText = text;
        const QString path = dataSource(text);
        if (path.isEmpty())
            plat::raise(plat::ErrDatabase + SQLITE_CANTOPEN,
                        QStringLiteral("La stringa di connessione non indica il file del database."));
        static quint64 openings = 0;
        d->db = takeIdle(path, d->poolFile);
        if (d->db) {
            d->poolPath = path;
            d->connectionSerial = ++openings;
            locks::startHeart(path);
            return;
        }
        // Announced before it is opened: a restore under way is never met half done.
        if (QString refusal; !useDatabase(path, &refusal))
            plat::raise(plat::ErrDatabase + (refusal == dbfile::inRestoreText(path) ? SQLITE_BUSY : SQLITE_CANTOPEN),
                        refusal);
        // The file is named before it is opened: a file put in its place in
        // between is then never taken for the one opened.
        const FileId file = fileIdOf(path);
        try {
            d->db = openFile(path, true);
            // A file made by a newer program is left as it is: nothing this
            // program would write there (upgrade, heartbeat) is meant for it.
            if (const int version = schema::schemaVersion(d->db); version > dbfile::knownVersion())
                plat::raise(plat::ErrDatabase + SQLITE_CANTOPEN, dbfile::newerText(path, version));
        } catch (...) {
            closeConnection(d->db);
            d->db = nullptr;
            leaveDatabase(path);
            throw;
        }
        heldBy(d->db, path);
        if (const QString notice = takeNotice(); !notice.isEmpty())
            plat::MsgBox(notice, plat::vbInformation, plat::messageTitle());
        d->poolPath = path;
        d->poolFile = file;
        d->connectionSerial = ++openings;
        locks::startHeart(path);
        // A file made by an older build is brought up to this build's schema:
        // numbered steps, notes declared as text, indexes added since.
        d->upgrade(path);
    };
    try {
        connect();
    } catch (const plat::RuntimeError& e) {
        d->refusedNumber = e.number();
        d->refusedText = e.description();
        throw;
    }
}

void DataAccess::Disconnect()
{
    d->connection();
    d->release();
    d->hasResult = false;
}

namespace {

// The database a program's start checked and keeps for its run.
QString& runDatabase()
{
    static auto* path = new QString;
    return *path;
}

} // namespace

void DataAccess::endRun()
{
    if (const QString path = std::exchange(runDatabase(), QString()); !path.isEmpty())
        leaveDatabase(path);
}

QString DataAccess::startupCheck(bool forTheRun)
{
    // A data folder that is a link is never followed into.
    if (plat::dataFolderNotOurs())
        return plat::notDataFolderText(plat::dataFolder());
    // What an older install kept in its program folder is taken over
    // first, as brontesa-dati condividi does.
    connstr::takeOverOlderInstall();
    QString connection;
    try {
        connection = connstr::stored();
    } catch (const plat::RuntimeError& e) {
        return e.description();
    }
    const QString path = dataSource(connection);
    if (path.isEmpty())
        return QStringLiteral("Il file ConnStr.INI non indica il file del database: farlo scrivere di nuovo "
                              "dall'amministratore.");
    // The data folder's own database is made on the first start (or taken
    // over from an older install's program folder); a connection naming
    // another file gets nothing made.
    const bool own = plat::samePath(path, plat::dataPath(QStringLiteral("tessaro.db")));
    // A data folder that this user may not write: the database cannot be
    // made there, nor used (the engine's journal beside it).
    const QString folder = QFileInfo(path).absolutePath();
    if (own && (!QFileInfo::exists(path) || plat::dataApart()))
        if (const QString cannot = plat::unwritableFolderText(folder); !cannot.isEmpty())
            return cannot + QStringLiteral(" Il database tessaro.db vi si crea e vi si scrive.");
    if (own) {
        plat::workingDatabase(QStringLiteral("tessaro.db"));
        const QString older = plat::programPath(QStringLiteral("tessaro.db"));
        struct stat was {};
        const bool olderThere = plat::dataApart() && ::lstat(QFile::encodeName(older).constData(), &was) == 0;
        if (!QFileInfo::exists(path) && olderThere && (!S_ISREG(was.st_mode) || was.st_nlink != 1))
            return plat::notRegularText(older);
        if (!QFileInfo::exists(path) && olderThere)
            return QStringLiteral("Il database %1 di un'installazione precedente non si può copiare nella cartella dei "
                                  "dati %2 con i permessi di questo utente: l'amministratore lo riprende con sudo %3.")
                .arg(QDir::toNativeSeparators(older), QDir::toNativeSeparators(folder),
                     QDir::toNativeSeparators(QDir(plat::installedFolder()).filePath(
                         QStringLiteral("brontesa-dati condividi GRUPPO"))));
    }
    // Looked at once made.
    const QFileInfo file(path);
    const QString shown = QDir::toNativeSeparators(file.absoluteFilePath());
    if (const QString unreachable = plat::unreachableText(path); !unreachable.isEmpty())
        return unreachable;
    // The data folder's own is its regular file, never reached through a
    // link another user of the group put there; no database is a pipe the
    // start waits on, nor a journal beside it.
    if (const QString problem = plat::databaseNameProblem(path); !problem.isEmpty())
        return problem;
    if (struct stat named {}; ::stat(QFile::encodeName(path).constData(), &named) == 0 && !S_ISREG(named.st_mode))
        return plat::notRegularText(path);
    if (!file.exists() || !file.isFile())
        return QStringLiteral("Il database %1 non è stato trovato: verificare che il file esista e che la cartella "
                              "sia raggiungibile.")
            .arg(shown);
    if (const QString cannot = plat::unusableFileText(path, QStringLiteral("Il database")); !cannot.isEmpty())
        return cannot;
    // The engine writes its journal beside the file.
    if (const QString cannot = plat::unwritableFolderText(folder); !cannot.isEmpty())
        return cannot + QStringLiteral(" Il database %1 vi scrive accanto il suo giornale.").arg(shown);
    const QString notOurs = QStringLiteral("Il database %1 è vuoto o non è un database di Brontesa 2: verificare che "
                                           "ConnStr.INI indichi il file giusto o ripristinare una copia di sicurezza.")
                                .arg(shown);
    if (file.size() == 0)
        return notOurs;
    const UsingDatabase using_(path);
    if (!using_.ok)
        return using_.refusal;
    // Opening reads the header and the schema, never the data: the time
    // does not grow with the file. A damaged page met later is reported
    // by the engine when it is read.
    try {
        Handle db(openFile(path, false));
        QString verdict;
        const int found = dbfile::keyTables(db.get(), verdict);
        if (found < 0)
            return verdict;
        if (found < dbfile::kKeyTables)
            return notOurs;
        if (const int version = schema::schemaVersion(db.get()); version > dbfile::knownVersion())
            return dbfile::newerText(path, version);
    } catch (const plat::RuntimeError& e) {
        return e.description();
    }
    // Taken over from the check's own use, the file pinned by it: no other
    // file put under the name in between is ever the one kept.
    if (forTheRun && runDatabase() != path) {
        endRun();
        if (useDatabase(path)) {
            runDatabase() = path;
            // Its record names this workstation from the start, with no
            // screen open: a restore meanwhile says where it runs.
            locks::beat(path);
            locks::startHeart(path);
        }
    }
    return {};
}

QString DataAccess::takeNotice()
{
    const std::lock_guard<std::mutex> hold(noticeMutex());
    return std::exchange(pendingNotice(), QString());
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

} // namespace Datovia
