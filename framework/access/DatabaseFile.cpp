#include "framework/access/DatabaseFile.h"

#include "framework/access/DataAccess.h"
#include "framework/access/RunningPrograms.h"
#include "framework/schema/SchemaSteps.h"
#include "platform/files/DataFiles.h"
#include "platform/files/ProgramFolder.h"
#include "platform/files/SideFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QSysInfo>
#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Datovia::dbfile {

namespace {

// The side file this thread's last hold found not a file of one name (a
// link, a pipe...): told as such even when it is gone again.
thread_local QString t_notOurs;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The database's own lock that goes with each side file's lock taken.
std::mutex& fileLocksMutex()
{
    static auto* m = new std::mutex;
    return *m;
}
std::map<int, int>& fileLocks()
{
    static auto* all = new std::map<int, int>;
    return *all;
}

int fileLockOf(int fd)
{
    const std::lock_guard<std::mutex> hold(fileLocksMutex());
    const auto it = fileLocks().find(fd);
    return it == fileLocks().end() ? -1 : it->second;
}

// The holds taken on the database's own lock alone (byteOnly).
std::set<int>& byteOnlyHolds()
{
    static auto* all = new std::set<int>;
    return *all;
}

bool isByteOnly(int fd)
{
    const std::lock_guard<std::mutex> hold(fileLocksMutex());
    return byteOnlyHolds().count(fd) > 0;
}

// A side file this user cannot open or lock (another user's private
// file, a folder where it cannot be made): the database's own lock still
// says that this program has it open, so a restore is refused by the lock
// all the same. The side file's lock is taken once it can be.
Hold byteOnly(const QString& database, int& fd)
{
    fd = -1;
    int file = -1;
    switch (plat::lockDatabase(database, plat::DatabaseByte::Workstations, false, file)) {
    case plat::ByteLock::Taken: {
        const std::lock_guard<std::mutex> hold(fileLocksMutex());
        byteOnlyHolds().insert(file);
        fd = file;
        return Hold::Taken;
    }
    case plat::ByteLock::Refused:
        return Hold::Refused;
    case plat::ByteLock::Unavailable:
        break;
    }
    return Hold::NoFile;
}

bool sideFileOpens(const QString& database)
{
    const plat::SideFile side = plat::openSideFile(holdFile(database), false);
    if (side.fd < 0)
        return false;
    ::close(side.fd);
    return true;
}

} // namespace

QString realPath(const QString& database)
{
    return plat::realPath(database);
}

QString holdFile(const QString& database)
{
    return plat::besideName(database, QStringLiteral(".postazioni"));
}

bool holdCurrent(const QString& database, int fd)
{
    if (isByteOnly(fd))
        return plat::lockedFileIs(fd, database) && !sideFileOpens(database);
    // lstat: a link put in the side file's place is not the file held.
    struct stat held {}, named {};
    if (fd < 0 || ::fstat(fd, &held) != 0 ||
        !plat::statName(holdFile(database), named) || !sameFile(held, named))
        return false;
    const int file = fileLockOf(fd);
    return file < 0 || plat::lockedFileIs(file, database);
}

Hold takeHold(const QString& database, bool exclusive, int& fd)
{
    t_notOurs.clear();
    // A side file deleted or put in its place between the opening and the
    // lock would lock a file nobody else finds: taken again then.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Read and write: on a network share a lock of either kind may
        // need both. A side file this user may only read still takes a
        // lock where the kernel allows it. Never through a link.
        const plat::SideFile side = plat::openSideFile(holdFile(database), true);
        fd = side.fd;
        if (side.notOurs)
            t_notOurs = holdFile(database);
        if (fd < 0)
            return side.notOurs || exclusive ? Hold::NoFile : byteOnly(database, fd);
        if (side.made)
            plat::shareLike(fd, plat::fileNamed(database));
        int rc;
        do
            rc = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const bool refused = errno == EWOULDBLOCK;
            ::close(fd);
            fd = -1;
            if (refused)
                return Hold::Refused;
            return exclusive ? Hold::NoFile : byteOnly(database, fd);
        }
        if (!holdCurrent(database, fd)) {
            ::close(fd);
            fd = -1;
            continue;
        }
        // The side file is named from the path, as programs of earlier
        // builds still name it; the database file itself is one whatever
        // its name (a hard link): its own lock makes them meet.
        int file = -1;
        if (plat::lockDatabase(database, plat::DatabaseByte::Workstations, exclusive, file) ==
            plat::ByteLock::Refused) {
            ::close(fd);
            fd = -1;
            return Hold::Refused;
        }
        if (file >= 0) {
            const std::lock_guard<std::mutex> hold(fileLocksMutex());
            fileLocks()[fd] = file;
        }
        return Hold::Taken;
    }
    return Hold::NoFile;
}

void releaseHold(int fd)
{
    if (fd < 0)
        return;
    int file = -1;
    {
        const std::lock_guard<std::mutex> hold(fileLocksMutex());
        // The database's descriptor is the program's for good: only its
        // lock goes.
        if (byteOnlyHolds().erase(fd) > 0) {
            plat::unlockDatabase(fd);
            return;
        }
        const auto it = fileLocks().find(fd);
        if (it != fileLocks().end()) {
            file = it->second;
            fileLocks().erase(it);
        }
    }
    plat::unlockDatabase(file);
    ::close(fd); // the side file's lock goes with the descriptor
}

QString noHoldText(const QString& database)
{
    const QString side = holdFile(database);
    // The database's folder no longer the one checked, or a link on the
    // way: named before anything in it.
    if (const QString folder = plat::folderProblem(QFileInfo(side).absolutePath()); !folder.isEmpty())
        return folder;
    // What the last opening refused is told, even when it is gone again.
    if (plat::sideFileNotOurs(side) || t_notOurs == side)
        return plat::notOurSideFileText(side);
    const QFileInfo file(side);
    if (file.exists() && !file.isWritable())
        return QStringLiteral("Il file %1 non si può scrivere con i permessi di questo utente: chiedere che sia "
                              "scrivibile da tutti gli utenti che usano il database.")
            .arg(shown(side));
    return QStringLiteral("Impossibile creare o aprire il file %1: chiedere i permessi di scrittura sulla cartella "
                          "del database.")
        .arg(shown(side));
}

QString inRestoreText(const QString& database)
{
    return QStringLiteral("Il database %1 è in ripristino da una copia di sicurezza: riprovare tra qualche istante.")
        .arg(shown(database));
}

QString restoreNoteFile(const QString& database)
{
    return plat::besideName(database, QStringLiteral(".ripristino"));
}

QString noteRestore(const QString& database, const QString& copy, const QString& aside)
{
    const QString text = QStringLiteral("copia=%1\nconservato=%2\ninizio=%3\npostazione=%4\n")
                             .arg(QFileInfo(copy).absoluteFilePath(), QFileInfo(aside).absoluteFilePath(),
                                  QDateTime::currentDateTime().toString(Qt::ISODate), QSysInfo::machineHostName());
    // Read by whoever reads the database.
    struct stat st {};
    const unsigned mode = plat::statName(plat::fileNamed(database), st) && S_ISREG(st.st_mode) ? st.st_mode & 0666 : 0;
    const QString failed = plat::replaceFile(restoreNoteFile(database), text.toUtf8(), mode);
    if (failed.isEmpty())
        return {};
    if (const QString problem = plat::nameProblem(restoreNoteFile(database), false); !problem.isEmpty())
        return problem;
    return QStringLiteral("Impossibile scrivere il file %1 (%2): il ripristino non è iniziato e il database è "
                          "rimasto com'era.")
        .arg(shown(restoreNoteFile(database)), failed);
}

void endRestoreNote(const QString& database)
{
    if (plat::removeRegular(restoreNoteFile(database)) == plat::Opened::Ok)
        plat::syncFolderOf(restoreNoteFile(database));
}

QString stoppedRestoreText(const QString& database)
{
    const QString note = restoreNoteFile(database);
    QByteArray data;
    switch (plat::readRegular(note, data)) {
    case plat::Opened::Ok: break;
    case plat::Opened::NotRegular:
        // A folder on the way in question is told by whatever uses the
        // database there, once: the note says nothing of its own.
        if (!plat::wayProblem(note).isEmpty())
            return {};
        return plat::notRegularText(note);
    case plat::Opened::Missing:
    case plat::Opened::Failed: return {};
    }
    QHash<QString, QString> said;
    for (const QString& line : QString::fromUtf8(data).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (const qsizetype at = line.indexOf(QLatin1Char('=')); at > 0)
            said.insert(line.left(at), line.mid(at + 1));
    const QString copy = said.value(QStringLiteral("copia")), aside = said.value(QStringLiteral("conservato"));
    // The kept database is always beside the database: a note naming
    // another file is no restore's.
    const QString name = plat::fileNamed(database);
    if (copy.isEmpty() || QFileInfo(aside).absolutePath() != QFileInfo(name).absolutePath() ||
        !QFileInfo(aside).fileName().contains(QLatin1String("-sostituito-")))
        return {};
    // A restore under way holds the database for itself: its own run
    // tells how it ends.
    int probe = -1;
    const plat::ByteLock held = plat::lockDatabase(name, plat::DatabaseByte::Workstations, false, probe);
    plat::unlockDatabase(probe);
    if (held == plat::ByteLock::Refused)
        return {};
    if (plat::lookAtName(aside, false) != plat::Named::Regular) {
        endRestoreNote(database);
        return {};
    }
    const QDateTime began = QDateTime::fromString(said.value(QStringLiteral("inizio")), Qt::ISODate);
    return QStringLiteral("Un ripristino del database %1 dalla copia %2, iniziato %3sulla postazione %4, si è "
                          "interrotto prima della fine (il comando o il computer si sono fermati). Il database %1 è "
                          "quello di prima del ripristino oppure quello della copia, mai un misto dei due; il "
                          "database com'era prima del ripristino è conservato in %5, la copia è in %2. Controllarne i "
                          "dati; per ripristinare la copia ripetere il ripristino. Questo avviso si ripete finché c'è "
                          "il file %6: eliminarlo dopo il controllo.")
        .arg(shown(name), shown(copy),
             began.isValid() ? began.toString(QStringLiteral("'il 'dd/MM/yyyy' alle 'HH:mm' '")) : QString(),
             said.value(QStringLiteral("postazione"), QStringLiteral("?")), shown(aside), shown(note));
}

int keyTables(sqlite3* db, QString& error)
{
    sqlite3_stmt* st = nullptr;
    int found = -1;
    if (sqlite3_prepare_v2(db,
                           "SELECT count(*) FROM sqlite_schema WHERE type='table' AND "
                           "lower(name) IN ('id','azienda','clienti','fatture')",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        found = sqlite3_column_int(st, 0);
    else
        error = DataAccess::errorText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)),
                                      QString::fromUtf8(sqlite3_db_filename(db, "main")));
    sqlite3_finalize(st);
    return found;
}

void durableCommits(sqlite3* db)
{
    sqlite3_exec(db, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
}

QString integrity(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    QStringList lines;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(20)", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return DataAccess::errorText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    if (rc != SQLITE_DONE)
        lines << DataAccess::errorText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_finalize(st);
    return lines.join(QStringLiteral("; "));
}

int knownVersion()
{
    const auto steps = schema::upgradeSteps();
    return steps.empty() ? 0 : steps.back().version;
}

QString newerText(const QString& database, int version)
{
    return QStringLiteral("Il database %1 è di una versione più recente del programma (versione %2 del database, il "
                          "programma arriva alla %3): aggiornare il programma su questa postazione; il database non "
                          "è stato modificato.")
        .arg(shown(database))
        .arg(version)
        .arg(knownVersion());
}

QStringList liveWorkstations(const QString& database, int staleSeconds)
{
    QStringList live;
    const QString here = QSysInfo::machineHostName();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const running::Record& r : running::read(database)) {
        const QDateTime beat = QDateTime::fromString(r.beat, Qt::ISODateWithMs);
        if (!beat.isValid() || qAbs(beat.secsTo(now)) > staleSeconds)
            continue;
        // Here the process itself says whether it still runs.
        if (r.workstation == here &&
            (r.process <= 0 || r.process == QCoreApplication::applicationPid() || running::endedHere(r)))
            continue;
        if (!live.contains(r.workstation))
            live << r.workstation;
    }
    return live;
}

} // namespace Datovia::dbfile
