// The folders that hold the databases the program uses, kept as they were
// checked when the program first reached them, for the program's life; the
// database files pinned in them; and what the user reads when either is
// no longer the one checked.
//
// A member of the group can rename the database's folder and put a link
// (or another folder) under its name: every later name there is opened
// from the folder kept, and only while its path still leads to it; a
// folder that is no longer the one checked is refused, naming it, so that
// nothing is read, written or made in the folder the link leads to.
#include "platform/files/DataFiles.h"

#include "platform/files/FolderWalk.h"
#include "platform/files/ProgramFolder.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace plat {

namespace walk {

namespace {

// A folder's canonical spelling, with its own last name kept (never
// exchanged for what a link there leads to): the engine names its files
// with the folders above resolved.
QString spelledReal(const QString& folder)
{
    static QMutex mutex;
    static QHash<QString, QString> known;
    const QMutexLocker hold(&mutex);
    const auto it = known.constFind(folder);
    if (it != known.constEnd())
        return *it;
    const QFileInfo info(folder);
    const QString above = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString real = above.isEmpty() ? folder : QDir::cleanPath(above + QLatin1Char('/') + info.fileName());
    known.insert(folder, real);
    return real;
}

// A folder that holds a database, as first reached: its descriptor kept
// for the program's life (-1 until it was reached).
struct Kept {
    QString path;
    // Its spelling with the folders above it resolved (spelledReal).
    QString spelled;
    // The path with no link on the way, as the walk found it.
    QString real;
    // The folder itself is never a link (the data folder apart).
    bool strict = false;
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    // The path as the system spells it, looked at to learn that it still
    // leads to the folder kept; through its last name when that is the
    // administrator's link the folder was first reached by.
    QByteArray look;
    bool throughLink = false;
};

// The folders that hold a database this program uses, wherever
// ConnStr.INI (or the tool's --database) puts it: guarded as the data
// folder is, since the group that shares the database can plant names
// there too.
struct DatabaseFolders {
    QMutex mutex;
    QHash<QString, QString> named; // a database as given, its name to use
    std::vector<Kept> kept;
};

DatabaseFolders& known()
{
    static auto* all = new DatabaseFolders;
    return *all;
}

// The data, program and scratch folders, each as given and as the system
// spells the folders above it: worked out again (this thread's copy) only
// when one of them changes, since every name the suite or the engine
// opens asks for them.
const QStringList& programRoots()
{
    thread_local QStringList given, roots;
    QStringList now{dataFolder(), programFolder(), scratchFolder()};
    if (now != given) {
        roots.clear();
        for (const QString& folder : now) {
            const QString clean = cleaned(folder);
            roots << clean << spelledReal(clean);
        }
        given = std::move(now);
    }
    return roots;
}

// Whether a link in folder can only be the administrator's: the folder
// is writable by its owner alone, root or this user, never by a member
// of a group.
bool adminOnly(int folder)
{
    struct stat st {};
    return ::fstat(folder, &st) == 0 && S_ISDIR(st.st_mode) && !(st.st_mode & (S_IWGRP | S_IWOTH)) &&
           (st.st_uid == 0 || st.st_uid == ::geteuid());
}

// Opens folder (O_PATH) from the root, a name at a time: a link on the
// way is followed only where the administrator alone can have put it
// (and never as the folder's own name when strict). -1 with errno, and
// blocked naming the link (or the name that is no folder) in the way.
// real: the folder's spelling with no link on the way.
int walkTo(const QString& folder, bool strict, QString& blocked, QString* real = nullptr)
{
    QStringList todo = cleaned(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList walked;
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    int hops = 0;
    while (fd >= 0 && !todo.isEmpty()) {
        const QString part = todo.takeFirst();
        if (part == QLatin1String("."))
            continue;
        const QByteArray name = encoded(part);
        if (part == QLatin1String("..")) {
            const int up = ::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = up;
            if (!walked.isEmpty())
                walked.removeLast();
            continue;
        }
        const int next = ::openat(fd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && (errno == ELOOP || errno == ENOTDIR)) {
            const int was = errno;
            struct stat st {};
            char target[PATH_MAX];
            ssize_t got = -1;
            if (!(strict && todo.isEmpty()) && ++hops <= 40 &&
                ::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode) &&
                adminOnly(fd))
                got = ::readlinkat(fd, name.constData(), target, sizeof target);
            if (got > 0 && got < ssize_t(sizeof target)) {
                const QString to = QFile::decodeName(QByteArray(target, int(got)));
                todo = to.split(QLatin1Char('/'), Qt::SkipEmptyParts) + todo;
                if (to.startsWith(QLatin1Char('/'))) {
                    ::close(fd);
                    fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                    walked.clear();
                }
                continue;
            }
            blocked = QLatin1Char('/') + (walked + QStringList{part}).join(QLatin1Char('/'));
            ::close(fd);
            errno = was;
            return -1;
        }
        const int was = errno;
        ::close(fd);
        fd = next;
        errno = was;
        walked << part;
    }
    if (fd >= 0 && real)
        *real = QLatin1Char('/') + walked.join(QLatin1Char('/'));
    return fd;
}

Kept* keptAt(DatabaseFolders& all, const QString& root)
{
    for (Kept& k : all.kept)
        if (k.path == root || (!k.real.isEmpty() && k.real == root))
            return &k;
    return nullptr;
}

// The kept folder replaced, as this thread last found it.
thread_local QString t_replaced;

// Registers folder as the database's: kept from the first time it is
// reached.
void keepFolder(const QString& folder)
{
    const QString data = cleaned(dataFolder());
    const bool strict = folder == data && dataApart();
    const QString spelled = spelledReal(folder);
    {
        DatabaseFolders& all = known();
        const QMutexLocker hold(&all.mutex);
        if (keptAt(all, folder))
            return;
        Kept k;
        k.path = folder;
        k.spelled = spelled;
        k.strict = strict;
        all.kept.push_back(std::move(k));
    }
    bool kept = false, replaced = false;
    QString blocked;
    openKept(folder, kept, blocked, replaced);
}

} // namespace

QString cleaned(const QString& path)
{
    // An absolute path needs no working folder.
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QFileInfo(path).absoluteFilePath());
}

QString guardedRoot(const QString& path)
{
    QString root;
    const auto deeper = [&](const QString& candidate) {
        if (candidate.size() > root.size() && below(path, candidate))
            root = candidate;
    };
    for (const QString& candidate : programRoots())
        deeper(candidate);
    DatabaseFolders& all = known();
    const QMutexLocker hold(&all.mutex);
    for (const Kept& k : all.kept) {
        deeper(k.path);
        deeper(k.spelled);
        if (!k.real.isEmpty())
            deeper(k.real);
    }
    return root;
}

QStringList databaseFolders()
{
    DatabaseFolders& all = known();
    const QMutexLocker hold(&all.mutex);
    QStringList folders;
    for (const Kept& k : all.kept)
        folders << k.path << k.real;
    return folders;
}

// Whether the kept folder's path still leads to it: one look at the path
// (its last name never followed unless it was the administrator's link
// when first reached), its device and inode against the kept folder's.
// Whatever the path goes through on the way, what it reaches is then the
// very folder the descriptor holds (which keeps its inode from being
// reused), so a name opened below that descriptor is the name any other
// program reaches by the path. Anything else is looked at again by the
// walk, which names what is in the way.
bool stillLeadsThere(const Kept& k)
{
    struct stat st {};
    const int rc = k.throughLink ? ::stat(k.look.constData(), &st) : ::lstat(k.look.constData(), &st);
    return rc == 0 && S_ISDIR(st.st_mode) && st.st_dev == k.dev && st.st_ino == k.ino;
}

int openKept(const QString& root, bool& kept, QString& blocked, bool& replaced, bool look)
{
    DatabaseFolders& all = known();
    Kept was;
    {
        const QMutexLocker hold(&all.mutex);
        const Kept* k = keptAt(all, root);
        kept = k != nullptr;
        if (!k)
            return -1;
        was = *k;
    }
    // Once reached, its descriptor stays open (a folder removed meanwhile
    // too, whose inode no other folder can then take): the path leads
    // there or it is looked at again below.
    if (was.fd >= 0 && (!look || stillLeadsThere(was)))
        return was.fd;
    // The path as the other programs reach it: it must still lead to the
    // folder checked.
    QString real;
    const int fd = walkTo(was.path, was.strict, blocked, &real);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    const bool reached = was.fd >= 0;
    if (fd < 0 || (reached && (st.st_dev != was.dev || st.st_ino != was.ino))) {
        const int error = fd < 0 ? errno : ESTALE;
        if (fd >= 0)
            ::close(fd);
        // Reached once: a link or another folder under its name now is no
        // longer the folder checked.
        if (reached && (fd >= 0 || !blocked.isEmpty())) {
            replaced = true;
            if (blocked.isEmpty())
                blocked = was.path;
            t_replaced = blocked;
        }
        errno = replaced ? ESTALE : error;
        return -1;
    }
    const QMutexLocker hold(&all.mutex);
    Kept* k = keptAt(all, root);
    if (k && k->fd == -1) {
        k->fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        k->dev = st.st_dev;
        k->ino = st.st_ino;
        k->real = real;
        k->look = encoded(k->path);
        struct stat own {};
        k->throughLink = ::lstat(k->look.constData(), &own) == 0 && S_ISLNK(own.st_mode);
    }
    if (k && k->fd >= 0 && k->dev == st.st_dev && k->ino == st.st_ino) {
        ::close(fd);
        return k->fd;
    }
    ::close(fd);
    errno = ESTALE;
    return -1;
}

} // namespace walk

using namespace walk;

QString folderInTheWayText(const QString& folder)
{
    if (t_replaced == cleaned(folder))
        return replacedFolderText(folder);
    return notFolderText(folder);
}

namespace {

// A kept folder as the user named it (ConnStr.INI's path, an
// administrator's link on the way included), whichever spelling reached
// it: one place, one name in every message.
QString keptName(const QString& folder)
{
    const QString clean = cleaned(folder);
    DatabaseFolders& all = known();
    const QMutexLocker hold(&all.mutex);
    for (const Kept& k : all.kept)
        if (k.path == clean || (!k.real.isEmpty() && k.real == clean))
            return k.path;
    return clean;
}

} // namespace

QString replacedFolderText(const QString& folder)
{
    const QString named = keptName(folder);
    // What its path leads to now: a folder the next start would take, or
    // a link no start follows.
    QString blocked;
    const int now = walkTo(named, false, blocked);
    if (now >= 0) {
        ::close(now);
        return QStringLiteral("La cartella %1, che contiene il database, non è più quella controllata all'avvio del "
                              "programma: è stata rinominata o spostata, e al suo posto ora c'è un'altra cartella. "
                              "Finché il programma resta aperto non legge e non scrive niente in nessuna delle due. "
                              "Per usare la cartella che c'è ora, chiudere il programma e avviarlo di nuovo; se "
                              "invece la cartella di prima torna al suo posto, il programma riprende a usarla senza "
                              "essere riavviato.")
            .arg(shown(named));
    }
    const QString why = linkNotFollowedWhy(blocked.isEmpty() ? named : blocked);
    return QStringLiteral("La cartella %1, che contiene il database, non è più quella controllata all'avvio del "
                          "programma: al suo posto ora c'è %2. Il programma non vi legge e non vi scrive niente. "
                          "Eliminarlo%3 e rimettere al suo posto la cartella di prima: il programma riprende a usarla "
                          "senza essere riavviato.")
        .arg(shown(named),
             why.isEmpty() ? QStringLiteral("un collegamento o un elemento che non è una cartella")
                           : QStringLiteral("un collegamento, che il programma non segue ") + why,
             ::geteuid() == 0 ? QString() : QStringLiteral(" (o chiedere all'amministratore di eliminarlo)"));
}

namespace {

// Where the link name leads, when only its folder's owner (root, or this
// user) can have put it there: the administrator's choice, never a
// member's of the group. The link's folder is reached as the database's
// folder is (walkTo), never through a link a member could have made.
QString chosenTarget(const QString& name)
{
    const QFileInfo info(name);
    QString blocked;
    const int folder = walkTo(info.absolutePath(), false, blocked);
    if (folder < 0)
        return {};
    const QByteArray last = encoded(info.fileName());
    struct stat link {};
    char target[PATH_MAX];
    ssize_t got = -1;
    if (::fstatat(folder, last.constData(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode) &&
        adminOnly(folder))
        got = ::readlinkat(folder, last.constData(), target, sizeof target);
    ::close(folder);
    if (got <= 0 || got >= ssize_t(sizeof target))
        return {};
    const QString to = QFile::decodeName(QByteArray(target, int(got)));
    return cleaned(to.startsWith(QLatin1Char('/')) ? to : info.absolutePath() + QLatin1Char('/') + to);
}

} // namespace

QString fileNamed(const QString& database)
{
    const QString clean = cleaned(database);
    DatabaseFolders& all = known();
    {
        const QMutexLocker hold(&all.mutex);
        if (const auto it = all.named.constFind(clean); it != all.named.constEnd())
            return *it;
    }
    // Below the guarded folders the checked folder and name, never what a
    // link put there meanwhile leads to. Elsewhere the name itself is
    // followed only where a link there is the administrator's, once, as
    // the program starts using it. Either way its folder is kept from now
    // on, as first reached.
    QString name = clean;
    if (guardedRoot(clean).isEmpty()) {
        for (int hops = 0; hops < 8; ++hops) {
            // A link to nothing stays the name, told as the link it is.
            const QString target = chosenTarget(name);
            struct stat there {};
            if (target.isEmpty() || ::lstat(encoded(target).constData(), &there) != 0)
                break;
            name = target;
        }
    }
    keepFolder(QFileInfo(name).absolutePath());
    const QMutexLocker hold(&all.mutex);
    all.named.insert(clean, name);
    return name;
}

QString besideName(const QString& database, const QString& suffix)
{
    return fileNamed(database) + suffix;
}

bool databaseFolder(const QString& path)
{
    const QString clean = cleaned(path);
    DatabaseFolders& all = known();
    const QMutexLocker hold(&all.mutex);
    for (const Kept& k : all.kept)
        if (clean == k.path || clean == k.real || (!k.real.isEmpty() && below(k.real, clean)))
            return true;
    return false;
}

bool keptFolderWay(const QString& path, struct stat& st)
{
    const QString clean = cleaned(path);
    DatabaseFolders& all = known();
    const QMutexLocker hold(&all.mutex);
    for (const Kept& k : all.kept) {
        if (k.fd < 0 || k.real.isEmpty() || (clean != k.real && !below(k.real, clean)))
            continue;
        st = {};
        st.st_mode = S_IFDIR | 0755;
        st.st_nlink = 1;
        if (clean == k.real) {
            st.st_dev = k.dev;
            st.st_ino = k.ino;
        }
        return true;
    }
    return false;
}

QString engineName(const QString& path)
{
    const QFileInfo info(cleaned(path));
    DatabaseFolders& all = known();
    const QMutexLocker hold(&all.mutex);
    const Kept* k = keptAt(all, info.absolutePath());
    return k && !k->real.isEmpty() ? k->real + QLatin1Char('/') + info.fileName() : info.absoluteFilePath();
}

// ---------------------------------------------------------------------------
// The database files pinned.

namespace {

// A file the program checked when it started using a name: every later
// opening of the name reaches that file, or none.
struct Pin {
    QString path;
    dev_t folderDev;
    ino_t folderIno;
    QByteArray name;
    dev_t dev;
    ino_t ino;
    int uses;
};

QMutex& pinMutex()
{
    static auto* m = new QMutex;
    return *m;
}
std::vector<Pin>& pins()
{
    static auto* all = new std::vector<Pin>;
    return *all;
}
std::atomic<int> g_pinCount{0};

thread_local QString t_refused;
thread_local int t_refusedWhy = 0;
thread_local bool t_refusedFolder = false;

} // namespace

bool walk::notThePinned(int folder, const QByteArray& name, const struct stat& file)
{
    if (g_pinCount.load() == 0)
        return false;
    struct stat at {};
    if (::fstat(folder, &at) != 0)
        return false;
    const QMutexLocker hold(&pinMutex());
    for (const Pin& pin : pins())
        if (pin.folderDev == at.st_dev && pin.folderIno == at.st_ino && pin.name == name)
            return pin.dev != file.st_dev || pin.ino != file.st_ino;
    return false;
}

void walk::refused(const QString& path, int why, bool folder)
{
    t_refused = cleaned(path);
    t_refusedWhy = why;
    t_refusedFolder = folder;
}

bool pinName(const QString& database, int fd)
{
    const QString path = fileNamed(database);
    const Parent at(path);
    struct stat folder {}, file {};
    if (at.fd < 0 || ::fstat(at.fd, &folder) != 0 ||
        (fd >= 0 ? ::fstat(fd, &file) : ::fstatat(at.fd, at.name.constData(), &file, AT_SYMLINK_NOFOLLOW)) != 0 ||
        !S_ISREG(file.st_mode))
        return false;
    const QString key = cleaned(path);
    const QMutexLocker hold(&pinMutex());
    for (Pin& pin : pins())
        if (pin.path == key) {
            // Checked again: the file now there is the one kept to.
            if (pin.dev != file.st_dev || pin.ino != file.st_ino)
                return false;
            ++pin.uses;
            return true;
        }
    pins().push_back({key, folder.st_dev, folder.st_ino, at.name, file.st_dev, file.st_ino, 1});
    ++g_pinCount;
    return true;
}

void unpinName(const QString& database)
{
    const QString key = fileNamed(database);
    const QMutexLocker hold(&pinMutex());
    auto& all = pins();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it->path == key) {
            if (--it->uses <= 0) {
                all.erase(it);
                --g_pinCount;
            }
            return;
        }
}

void repinName(const QString& database)
{
    const QString path = fileNamed(database), key = path;
    {
        const QMutexLocker hold(&pinMutex());
        auto& all = pins();
        for (auto it = all.begin(); it != all.end(); ++it)
            if (it->path == key) {
                all.erase(it);
                --g_pinCount;
                break;
            }
    }
    pinName(path);
}

QString pinnedProblem(const QString& database)
{
    const QString path = fileNamed(database);
    {
        const QMutexLocker hold(&pinMutex());
        const QString key = path;
        if (std::none_of(pins().begin(), pins().end(), [&](const Pin& p) { return p.path == key; }))
            return {};
    }
    if (const QString problem = nameProblem(path, false); !problem.isEmpty())
        return problem;
    const int fd = openName(path, O_RDONLY, 0, PlainFile);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    if (errno != ESTALE)
        return {};
    return replacedText(path);
}

QString takeRefusal(const QString& database)
{
    const QString name = std::exchange(t_refused, QString());
    const int why = std::exchange(t_refusedWhy, 0);
    const bool folder = std::exchange(t_refusedFolder, false);
    const QString own = database.isEmpty() ? QString() : fileNamed(database);
    if (name.isEmpty() || own.isEmpty())
        return {};
    // A folder on the database's way: a link, or another folder than the
    // one kept.
    // The engine names the database with the kept folder's own spelling.
    const QString real = engineName(own);
    if (folder) {
        if (!own.startsWith(name + QLatin1Char('/')) && !real.startsWith(name + QLatin1Char('/')))
            return {};
        return why == ESTALE ? replacedFolderText(name) : notFolderText(name);
    }
    if (name != own && !name.startsWith(own + QLatin1Char('-')) && name != real &&
        !name.startsWith(real + QLatin1Char('-')))
        return {};
    if (why == ESTALE)
        return replacedText(name);
    // A file with another name too is told as such while it is there.
    if (const QString problem = nameProblem(name, true); !problem.isEmpty())
        return problem;
    return notRegularText(name);
}

QString replacedText(const QString& path)
{
    // The file's own folder replaced is what happened, and what to tell.
    const QFileInfo file(cleaned(path));
    bool kept = false, replaced = false;
    QString blocked;
    // Only looked at: the kept folder's descriptor is the program's, never closed.
    openKept(file.absolutePath(), kept, blocked, replaced);
    if (replaced)
        return replacedFolderText(blocked);
    return QStringLiteral("Il file %1 non è più quello controllato all'avvio del programma (è stato sostituito o "
                          "spostato mentre il programma lo usava): il programma non lo usa. Chiudere il programma e "
                          "avviarlo di nuovo.")
        .arg(shown(QDir(keptName(file.absolutePath())).filePath(file.fileName())));
}

} // namespace plat
