// The data folder made the group's, with an older install's files taken over.
#include "database/dati/Tool.h"

#include "framework/access/DataAccess.h"
#include "framework/app/Application.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/DataFiles.h"
#include "platform/files/RollbackJournal.h"
#include "platform/files/ProgramFolder.h"
#include "platform/files/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dati {

namespace {

// The folder open at fd, and everything below it, made the group's: read
// and write for the group (folders also enter and pass the group on),
// never for others. Links are not followed and a file with more than one
// name is left as it is: a user of the group could have put either there
// to have another file changed. The entries left go to left (their paths).
void shareTree(int fd, gid_t gid, const QString& path, QStringList& left)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || ::fchown(fd, uid_t(-1), gid) != 0 ||
        ::fchmod(fd, (st.st_mode & 0777 & ~mode_t(S_IWOTH)) | S_ISGID | S_IRWXG) != 0)
        left << path;
    DIR* folder = ::fdopendir(::dup(fd));
    if (!folder) {
        left << path;
        return;
    }
    while (const dirent* entry = ::readdir(folder)) {
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, ".."))
            continue;
        const QString name = QDir(path).filePath(QFile::decodeName(entry->d_name));
        const int child = ::openat(fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (child < 0) {
            left << name;
            continue;
        }
        struct stat c {};
        if (::fstat(child, &c) != 0)
            left << name;
        else if (S_ISDIR(c.st_mode))
            shareTree(child, gid, name, left);
        else if (!S_ISREG(c.st_mode) || c.st_nlink != 1 || ::fchown(child, uid_t(-1), gid) != 0 ||
                 ::fchmod(child, (c.st_mode & 0777 & ~mode_t(S_IWOTH)) | S_IRGRP | S_IWGRP) != 0)
            left << name;
        ::close(child);
    }
    ::closedir(folder);
}

} // namespace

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
    bool made = false;
    if (!QFileInfo(folder).isDir()) {
        // Its reason names the folder it could not make or open.
        if (const QString reason = plat::makeFolders(folder); !reason.isEmpty())
            throw Failure(reason.endsWith(QLatin1Char('.')) ? reason
                                                            : reason.left(1).toUpper() + reason.mid(1) + QLatin1Char('.'));
        made = true;
        say(QStringLiteral("Creata la cartella dei dati %1.").arg(shown(folder)));
    }
    // A journal a crashed older program left beside its database goes
    // back into it before the database is copied, and a database in the
    // WAL mode (what its WAL holds) is brought to the rollback journal:
    // only regular files with one name, never a pipe that would hold the
    // command.
    const QString legacy = plat::programPath(QStringLiteral("tessaro.db"));
    const auto besideIt = [&](const char* suffix) {
        return plat::lookAtName(legacy + QLatin1String(suffix), true) == plat::Named::Regular;
    };
    if (plat::lookAtName(legacy, true) == plat::Named::Regular &&
        (besideIt("-journal") || besideIt("-wal") || plat::headerAsksForWal(legacy)) &&
        plat::databaseNameProblem(legacy).isEmpty() &&
        plat::lookAtName(plat::dataPath(QStringLiteral("tessaro.db")), false) == plat::Named::Missing) {
        Connection old;
        if (sqlite3_open_v2(encoded(legacy).constData(), &old.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                            nullptr) == SQLITE_OK) {
            dbfile::durableCommits(old.db);
            sqlite3_exec(old.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            keepRollbackJournal(old.db, legacy);
        }
    }
    // Taken over as a start takes it over: the same path.
    for (const QString& relative : {QStringLiteral("tessaro.db"), QStringLiteral("ConnStr.INI")})
        if (const QString problem = plat::nameProblem(plat::programPath(relative)); !problem.isEmpty())
            say(QStringLiteral("Non ripreso: ") + problem);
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
    // Said only of a ConnStr.INI there: without one the default is used.
    if (!uses.isEmpty() && plat::samePath(uses, plat::dataPath(QStringLiteral("tessaro.db"))) &&
        plat::lookAtName(Datovia::Application::connStrTarget(), true) == plat::Named::Regular)
        say(QStringLiteral("%1 indica il database %2.")
                .arg(shown(Datovia::Application::connStrTarget()), shown(plat::dataPath(QStringLiteral("tessaro.db")))));
    const int top = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (top < 0)
        throw Failure(QStringLiteral("Impossibile aprire la cartella dei dati %1: %2.")
                          .arg(shown(folder), plat::writeFailureReason(errno)));
    // One just made is the group's alone, set through the folder opened
    // above, never through its name.
    if (made)
        ::fchmod(top, 02770);
    QStringList left;
    shareTree(top, gid, folder, left);
    ::close(top);
    // Each told by name with what to do: a link, a pipe or a folder in a
    // file's place is removed; a file with another name too is replaced
    // by a copy of one name (the other name may be anyone's file).
    if (!left.isEmpty())
        say(QStringLiteral("%1 elementi della cartella (collegamenti, file con più nomi) sono rimasti come erano.")
                .arg(left.size()));
    for (const QString& entry : left) {
        struct stat st {};
        if (plat::statName(entry, st) && S_ISREG(st.st_mode) && st.st_nlink > 1)
            say(plat::twoNamesText(entry));
        else if (plat::statName(entry, st) && !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
            say(plat::notRegularText(entry));
    }
    say(QStringLiteral("La cartella dei dati %1 è del gruppo %2: i suoi utenti vi leggono e scrivono i dati del "
                       "laboratorio (un utente aggiunto al gruppo da poco, dal suo prossimo accesso).")
            .arg(shown(folder), name));
}

} // namespace dati
