// The restore: a checked copy put back into the database, the replaced one kept aside.
#include "database/dati/Tool.h"

#include "framework/access/DataAccess.h"
#include "framework/schema/SchemaSteps.h"
#include "platform/files/DataFiles.h"
#include "platform/files/ProgramFolder.h"
#include "platform/files/RollbackJournal.h"
#include "platform/files/SafeFile.h"
#include "platform/files/SideFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <cerrno>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dati {

namespace {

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
    for (int n = 2; plat::lookAtName(name, false) != plat::Named::Missing; ++n)
        name = f.dir().filePath(base + QStringLiteral("-sostituito-%1-%2.db").arg(stamp).arg(n));
    return name;
}

// A file made by the tool gets the database's owner, group and mode
// (changed through the file made, never through a link in its place):
// whoever could read the database, and only they, read its copies. In a
// folder its group shares the group also writes it, as every file made
// there.
void likeTheDatabase(const QString& path, const QString& database)
{
    struct stat was {};
    const plat::SideFile made = plat::openSideFile(path, false);
    if (made.fd >= 0 && plat::statName(database, was) && S_ISREG(was.st_mode)) {
        if (::fchown(made.fd, ::geteuid() == 0 ? was.st_uid : uid_t(-1), was.st_gid) != 0) {
            // A group this user is not in: the mode below still holds.
        }
        ::fchmod(made.fd, (was.st_mode & 07777) | (plat::madeForTheGroup(path) ? S_IRGRP | S_IWGRP : 0));
    }
    if (made.fd >= 0)
        ::close(made.fd);
}

// The copy of the database about to be replaced, whole in kept, is given
// its kept name, on the disk with its folder: from here on no run removes
// it, and the database may be replaced.
void keepAside(Partial& kept, const QString& aside, const QString& database)
{
    likeTheDatabase(kept.path, database);
    syncFile(kept.path);
    giveName(kept.path, aside);
    kept.kept = true;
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
    // A name beside either file another user took meanwhile (a link, a
    // pipe as a journal) is named, whatever the engine made of it.
    for (sqlite3* db : {target, copy})
        if (const QString refused = plat::takeRefusal(QString::fromUtf8(sqlite3_db_filename(db, "main")));
            !refused.isEmpty())
            throw Failure(refused + QStringLiteral(" Il database è rimasto com'era."));
    const int systemError = sqlite3_system_errno(target);
    if ((rc & 0xff) == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT)
        throw Failure(fullText(QFileInfo(database).absolutePath()) + QStringLiteral(" Il database è rimasto com'era."));
    if (systemError == EFBIG)
        throw Failure(sizeLimitText(QFileInfo(database).absolutePath()) + QStringLiteral(" Il database è rimasto com'era."));
    throw Failure(QStringLiteral("Impossibile ripristinare %1: %2 Il database è rimasto com'era.")
                      .arg(shown(database), Datovia::DataAccess::errorText(rc, QString::fromUtf8(sqlite3_errstr(rc)))));
}

// The copy as the put-back reads it: one whose header asks for the WAL is
// first copied beside the database, where copySteps brings it to the
// rollback journal, so that the put-back commits the database in that mode
// in its one transaction, never in the WAL mode for a moment.
struct PutBackSource {
    std::optional<Partial> inRollback;
    Connection own;
    sqlite3* db = nullptr;
    PutBackSource(sqlite3* copy, const QString& copyPath, const QString& copyName, const QString& database, int waitMs)
        : db(copy)
    {
        if (!plat::headerAsksForWal(copyPath))
            return;
        inRollback.emplace(database);
        copyToPartial(copy, copyName, *inRollback, waitMs, false,
                      QStringLiteral("Copia di %1 nel giornale di rollback").arg(copyName));
        openDatabase(own, inRollback->path, SQLITE_OPEN_READONLY, inRollback->path);
        db = own.db;
    }
};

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
        keepAside(kept, aside, database);
    }
    Partial whole(database);
    {
        Connection out;
        openOwn(out, whole.path);
        putBack(copy, out.db, database);
    }
    // The file put in its place is the database's to everyone who used it.
    likeTheDatabase(whole.path, database);
    syncFile(whole.path);
    const QString journal = database + QStringLiteral("-journal");
    // Each name in the database's folder as kept since the start, never
    // through a link a member put in its place since.
    if (plat::renameName(journal, aside + QStringLiteral("-journal"), plat::NameThere::Refused) == 0)
        // Gone from beside the name before the copy takes it: never
        // rolled back into the copy after a power cut.
        syncFolderOf(journal);
    else if (errno != ENOENT)
        throw Failure(QStringLiteral("Impossibile spostare %1: il database è rimasto com'era.").arg(shown(journal)));
    if (plat::renameName(whole.path, database, plat::NameThere::Replaced) != 0)
        throw Failure(QStringLiteral("Impossibile ripristinare %1 (%2): il database è rimasto com'era.")
                          .arg(shown(database), plat::writeFailureReason(errno)));
    whole.kept = true;
    // The file put in the name's place is the one the name now stands for.
    plat::repinName(database);
    syncFolderOf(database);
}

// Seconds after which a heartbeat no longer counts as a workstation
// connected (the suite beats every 20 s).
constexpr int kFreshBeatSeconds = 90;

} // namespace

void restore(const Options& o)
{
    const QString database = databaseName(o);
    announce(database, o.databaseGiven);
    // What a killed run left goes first, whatever this run then refuses.
    removeLeftovers(QFileInfo(database).absolutePath());
    tellStoppedRestore(database);
    const QString db = shown(database);
    const QString copyName = shown(o.copy);
    const QFileInfo copyFile(o.copy);
    // The same file by any name (a link, hard or symbolic): said as such
    // before the database's second name is.
    if (plat::samePath(o.copy, database))
        throw Failure(QStringLiteral("La copia %1 è il database stesso: indicare il file della copia di sicurezza.")
                          .arg(copyName));
    refuseUnusableName(database);
    if (const QString unreachable = plat::unreachableText(o.copy); !unreachable.isEmpty())
        throw Failure(unreachable);
    if (!copyFile.isFile())
        throw Failure(QStringLiteral("La copia %1 non è stata trovata.").arg(copyName));
    if (copyFile.size() == 0)
        throw Failure(QStringLiteral("La copia %1 è vuota (0 byte): non viene ripristinata; sceglierne un'altra.")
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
    checkSource(copy.db, copyName, Source::Copy);
    const int known = dbfile::knownVersion();
    const int version = Datovia::schema::schemaVersion(copy.db);
    if (version > known)
        throw Failure(QStringLiteral("La copia %1 è di una versione più recente del programma (versione %2 del "
                                     "database, il programma arriva alla %3): aggiornare il programma prima di "
                                     "ripristinarla.")
                          .arg(copyName)
                          .arg(version)
                          .arg(known));
    const bool existed = plat::lookAtName(database, false) == plat::Named::Regular;
    if (!existed) {
        if (const QString problem = folderProblem(QFileInfo(database).absolutePath()); !problem.isEmpty())
            throw Failure(QStringLiteral("Il database %1 non è stato trovato. ").arg(db) + problem);
        if (!o.create)
            throw Failure(QStringLiteral("Il database %1 non è stato trovato: verificare che la cartella sia "
                                         "raggiungibile; per crearlo dalla copia aggiungere --crea.")
                              .arg(db));
    } else if (const QString cannot = plat::unusableFileText(database, QStringLiteral("Il database"));
               !cannot.isEmpty()) {
        // Who gives this user the permission, before anything is copied.
        throw Failure(cannot);
    }
    // No workstation may have it open: each holds the side file's lock.
    // A database that is not there yet has no side file either: one made
    // for a restore that then fails goes with it.
    const bool sideExisted = plat::lookAtName(dbfile::holdFile(database), false) != plat::Named::Missing;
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
        // Its record in the side file names it, however long ago it beat.
        const QStringList holders = dbfile::liveWorkstations(database, std::numeric_limits<int>::max());
        if (!holders.isEmpty())
            throw Failure(QStringLiteral("Il database %1 è aperto sulla postazione %2 (il programma tiene il file %3 "
                                         "finché è collegato): chiudere il programma su ogni postazione e riprovare.")
                              .arg(db, holders.join(QStringLiteral(", ")), shown(dbfile::holdFile(database))));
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
                plat::removeRegular(side);
            dbfile::releaseHold(fd);
        }
    } release{hold, !existed && !sideExisted, dbfile::holdFile(database)};

    // A workstation whose side file lock this one cannot see (deleted
    // meanwhile, or a share that keeps locks to itself) still beats.
    if (existed) {
        const QStringList live = dbfile::liveWorkstations(database, kFreshBeatSeconds);
        if (!live.isEmpty())
            throw Failure(QStringLiteral("Il database %1 è aperto sulla postazione %2 (il suo programma ha dato "
                                         "segno di vita meno di %3 secondi fa): chiudere il programma su ogni "
                                         "postazione e riprovare.")
                              .arg(db, live.join(QStringLiteral(", ")))
                              .arg(kFreshBeatSeconds));
    }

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
    removeSpentJournal(target.db, database);
    sqlite3_busy_timeout(target.db, o.waitSeconds * 1000);
    // Reading it rolls back a journal a crashed program left, into the
    // file it belongs to; the replaced database is then kept as it was.
    const int read = sqlite3_exec(target.db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if ((read & 0xff) == SQLITE_BUSY)
        throw Failure(QStringLiteral("Il database %1 è in uso da un altro programma: chiuderlo e riprovare.").arg(db));
    const bool unreadable = (read & 0xff) == SQLITE_NOTADB || (read & 0xff) == SQLITE_CORRUPT;
    const QString aside = asideName(database);
    // From here to its end the restore is noted beside the database: one
    // stopped on the way is told by every later run and start.
    if (const QString problem = dbfile::noteRestore(database, o.copy, aside); !problem.isEmpty())
        throw Failure(problem);
    struct Noted {
        QString database;
        ~Noted() { dbfile::endRestoreNote(database); }
    } noted{database};
    try {
        if (unreadable) {
            // Not even readable as a database: kept aside byte for byte,
            // and the copy made whole beside it, then put in its place.
            target.close();
            replaceUnreadable(database, copy.db, aside);
        } else {
            // The replaced database is copied aside under a temporary name
            // and given its kept name before the put-back begins: whatever
            // stops the restore (a kill, a power cut), the database is the
            // old one or the restored one and the other is under a name no
            // run removes.
            Partial kept(aside);
            copyToPartial(target.db, db, kept, o.waitSeconds * 1000, false,
                          QStringLiteral("Copia del database sostituito in %1").arg(shown(aside)));
            keepAside(kept, aside, database);
            const PutBackSource source(copy.db, o.copy, copyName, database, o.waitSeconds * 1000);
            putBack(source.db, target.db, database);
        }
    } catch (const Failure& e) {
        // A copy already kept aside is the database as it still is: kept
        // all the same, and told.
        if (!QFileInfo::exists(aside))
            throw;
        throw Failure(QString::fromUtf8(e.what()) +
                      QStringLiteral(" Una copia del database com'era è in %1: eliminarla quando non serve più.")
                          .arg(shown(aside)));
    }
    target.close();
    say(QStringLiteral("Database %1 ripristinato dalla copia %2.").arg(db, copyName));
    say(QStringLiteral("Il database sostituito è conservato in %1: eliminarlo quando non serve più.").arg(shown(aside)));
}

} // namespace dati
