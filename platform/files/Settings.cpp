#include "platform/files/Settings.h"

#include "platform/core/RuntimeError.h"
#include "platform/core/Threads.h"
#include "platform/core/WorkUnderWay.h"
#include "platform/files/DataFiles.h"
#include "platform/files/SafeFile.h"
#include "platform/files/SettingsText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

// The settings file is shared with the other programs of the suite, which
// write it through Qt's settings store: the store's text and its lock file
// (name.lock) are kept as the store keeps them. A store object takes a
// lock of the process that a write holds while it waits for the file's
// lock and syncs (seconds on a slow disk, as long as another program holds
// the file): no store is ever made where a read happens. A read finds what
// this program wrote in memory and the rest in the file's own text, read
// again (plainly, with no lock) once another file has its name or it
// changed; the writes go on a thread of their own.
//
// The store's lock file is taken here as the store takes it, but in one
// step that never waits on a pipe, and for a bounded time: the changes
// are merged by a store object over a copy of the file in a folder of
// this program's own, and the file written back in one safe step. What the
// program's end cannot write within seconds is kept beside the file and
// written at the next start.

namespace plat {

namespace {
std::mutex g_folderMutex;
QString g_folderOverride;
} // namespace

void setSettingsFolder(const QString& folder)
{
    // What is kept for later belongs to the folder it was stored in.
    writeLaterSettings();
    const std::lock_guard hold(g_folderMutex);
    g_folderOverride = folder;
}

QString settingsFolder()
{
    {
        const std::lock_guard hold(g_folderMutex);
        if (!g_folderOverride.isEmpty())
            return g_folderOverride;
    }
    const QByteArray env = qgetenv("BRONTESA_SETTINGS_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Brontesa2");
}

namespace {

QString fileFor(const QString& app)
{
    return QDir(settingsFolder()).filePath(app + QStringLiteral(".ini"));
}

QString keyPath(const QString& section, const QString& key)
{
    return settingsKey(section + QLatin1Char('/') + key);
}

// Which file has the name, as changed when.
struct Standing {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
};

Standing standing(const struct stat& st)
{
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

Standing standingNow(const QString& file)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(file).constData(), &st) == 0 ? standing(st) : Standing{};
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool same(const Standing& a, const Standing& b)
{
    if (!a.exists || !b.exists)
        return a.exists == b.exists;
    return a.device == b.device && a.inode == b.inode && a.size == b.size && sameTime(a.modified, b.modified) &&
           sameTime(a.changed, b.changed);
}

// A change this program made to a key: a value, or the key removed with
// every key below it.
struct Change {
    QString value;
    bool removal = false;
    quint64 order = 0;
    // Its caller waits until it is on disk, and is told when it cannot be.
    bool waited = false;
    // An open batch's: written when the batch ends.
    bool held = false;
    // A write that failed: tried again at the next write aside or the end.
    bool parked = false;
    // A write under way stores it.
    bool sent = false;
    // The write of the file that stored it (0: none yet).
    quint64 landed = 0;
};

struct SettingsFile {
    // The values as last read from the file, and the file read.
    bool read = false;
    Standing stood;
    quint64 readOrder = 0;
    std::map<QString, QVariant> values;
    // This program's changes, by key, until a read of the file after the
    // write that stored them.
    std::map<QString, Change> changes;
    // This program's writes of the file that landed, and those that failed
    // a caller waiting.
    quint64 writes = 0;
    quint64 failures = 0;
    // Why the last of those failed, when the file's name says it.
    QString failure;
    // What an earlier run could not write was taken from beside the file:
    // gone from there once written.
    bool pendingTaken = false;
    // Why the last write of changes kept for later failed.
    QString laterFailure;
};

// Guards what follows; never held across a read or a write of a file.
std::mutex g_mutex;
std::map<QString, SettingsFile> g_files;
// Changes and reads, in the order made.
quint64 g_order = 0;
bool g_asideRunning = false;

std::atomic<int> g_syncs{0};
// Set while the program's end (or a change of folder) waits for the
// writes: a write waiting for the store's lock gives up, its changes kept.
std::atomic<bool> g_givingUp{false};
// Callers waiting for their write: a write aside waiting for the lock
// gives way to them.
std::atomic<int> g_callers{0};
// The window's thread only.
bool g_batch = false;
bool g_asideDue = false;
std::optional<std::thread> g_aside;

bool toWrite(const Change& c)
{
    return !c.held && !c.parked && !c.sent && !c.landed;
}

// Under g_mutex.
bool anyToWrite()
{
    for (const auto& [file, f] : g_files)
        for (const auto& [key, c] : f.changes)
            if (toWrite(c))
                return true;
    return false;
}

// Under g_mutex: a change not on disk yet that a write now would store
// (or one under way stores).
bool anyUnwritten()
{
    for (const auto& [file, f] : g_files)
        for (const auto& [key, c] : f.changes)
            if (!c.held && !c.parked && !c.landed)
                return true;
    return false;
}

// Under g_mutex: the changes a failed write left, tried again.
void unpark()
{
    for (auto& [file, f] : g_files)
        for (auto& [key, c] : f.changes)
            c.parked = false;
}

// Under g_mutex: this program's change that decides key, if any: the
// key's own, or the removal of a key above it.
const Change* ownChange(const SettingsFile& f, const QString& key)
{
    if (f.changes.empty())
        return nullptr;
    if (const auto c = f.changes.find(key); c != f.changes.end())
        return &c->second;
    for (qsizetype slash = key.size(); (slash = key.lastIndexOf(QLatin1Char('/'), slash - 1)) > 0;)
        if (const auto c = f.changes.find(key.left(slash)); c != f.changes.end() && c->second.removal)
            return &c->second;
    if (const auto all = f.changes.find(QString()); all != f.changes.end() && all->second.removal)
        return &all->second;
    return nullptr;
}

// The file's values, read with no lock: none when it is missing, or not
// a file to read (a pipe is never waited on). The user's own link to it
// (a dotfiles folder) is followed, in the same one step.
void readFile(const QString& file, Standing& stood, std::map<QString, QVariant>& values)
{
    const int fd = openName(file, O_RDONLY, 0666, LinkToo);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0)
        stood = standing(st);
    QFile f;
    if (f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        values = readSettingsText(f.readAll());
    else
        ::close(fd);
}

QString pendingFor(const QString& file)
{
    return file + QStringLiteral(".pending");
}

void writeAsideSoon();

// Under g_mutex, at the first read of file: what an earlier run kept for
// later and could not write at its end (text), kept again, written aside
// soon.
void takePending(SettingsFile& f, const QByteArray& text)
{
    f.pendingTaken = true;
    for (const auto& [key, value] : readSettingsText(text)) {
        if (ownChange(f, key))
            continue;
        Change& c = f.changes[key];
        c.value = value.toString();
        c.order = ++g_order;
    }
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { writeAsideSoon(); }, Qt::QueuedConnection);
}

// The file read again when another file has its name or it changed since
// it was read; then this program's changes it already holds are the file's.
void freshen(const QString& file)
{
    const Standing now = standingNow(file);
    quint64 order = 0, writes = 0;
    bool first = false;
    {
        const std::lock_guard hold(g_mutex);
        const SettingsFile& f = g_files[file];
        if (f.read && same(f.stood, now))
            return;
        order = ++g_order;
        writes = f.writes;
        first = !f.read;
    }
    Standing stood = now;
    std::map<QString, QVariant> values;
    readFile(file, stood, values);
    QByteArray pending;
    const bool kept = first && readRegular(pendingFor(file), pending) == Opened::Ok;
    const std::lock_guard hold(g_mutex);
    SettingsFile& f = g_files[file];
    // A read begun later is already there.
    if (f.readOrder > order)
        return;
    const bool firstRead = !f.read;
    f.read = true;
    f.stood = stood;
    f.values = std::move(values);
    f.readOrder = order;
    std::erase_if(f.changes, [writes](const auto& c) { return c.second.landed && c.second.landed <= writes; });
    if (firstRead && kept)
        takePending(f, pending);
}

// The value of file at key, if any: this program's own, else the file's.
std::optional<QVariant> lookup(const QString& file, const QString& key)
{
    freshen(file);
    const std::lock_guard hold(g_mutex);
    const SettingsFile& f = g_files[file];
    if (const Change* c = ownChange(f, key))
        return c->removal ? std::nullopt : std::optional<QVariant>(c->value);
    const auto v = f.values.find(key);
    return v == f.values.end() ? std::nullopt : std::optional<QVariant>(v->second);
}

QString shown(const std::optional<QVariant>& v)
{
    return v && v->isValid() ? v->toString() : QString();
}

// value: none for a removal.
void change(const QString& file, const QString& key, const std::optional<QString>& value, bool waited)
{
    const std::lock_guard hold(g_mutex);
    SettingsFile& f = g_files[file];
    // A removal takes the place of every change below it.
    if (!value)
        std::erase_if(f.changes, [&key](const auto& c) {
            return key.isEmpty() || c.first == key || c.first.startsWith(key + QLatin1Char('/'));
        });
    Change& c = f.changes[key];
    c = Change{};
    c.value = value.value_or(QString());
    c.removal = !value;
    c.order = ++g_order;
    c.waited = waited;
    c.held = waited && g_batch;
}

// One file's write: its changes not stored yet, in the order made.
struct Write {
    QString file;
    std::vector<std::pair<QString, Change>> changes;
    bool waited = false;
};

// One write at a time: changes land in the order they were made.
std::mutex g_writing;

std::vector<Write> takeChanges()
{
    std::vector<Write> writes;
    const std::lock_guard hold(g_mutex);
    for (auto& [file, f] : g_files) {
        Write w{file, {}, false};
        for (auto& [key, c] : f.changes)
            if (toWrite(c)) {
                c.sent = true;
                w.changes.emplace_back(key, c);
                w.waited = w.waited || c.waited;
            }
        std::sort(w.changes.begin(), w.changes.end(),
                  [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
        if (!w.changes.empty())
            writes.push_back(std::move(w));
    }
    return writes;
}

// Whether name is a link the user keeps outside the suite's folders
// (a dotfiles folder) that leads to a plain file.
bool userLinkToAFile(const QString& name)
{
    const QByteArray n = QFile::encodeName(name);
    struct stat st {};
    return !guardedName(name) && ::lstat(n.constData(), &st) == 0 && S_ISLNK(st.st_mode)
        && ::stat(n.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// How long a write may wait for the store's lock: a caller waiting, or the
// program's end; a write aside waits until it is had or the end comes.
enum class LockWait { Caller, End, Aside };

std::chrono::milliseconds lockBudget(LockWait wait)
{
    using namespace std::chrono_literals;
    switch (wait) {
    case LockWait::Caller: return 10s;
    case LockWait::End: return 2s;
    case LockWait::Aside: break;
    }
    // Until the lock is had, the end comes or a caller waits.
    return std::chrono::hours(24 * 365);
}

// The store's own lock file (name.lock): made only where nothing has the
// name, so a pipe, a link or anything else there is never opened nor
// waited on, and held with the locks the store's programs test; the
// store's text in it (process, program, machine). A lock another program
// left behind is taken away as the store does: its process gone from
// this machine, or older than the store's 30 s.
class StoreLock {
public:
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    explicit StoreLock(QString name)
        : m_name(std::move(name))
    {
    }
    ~StoreLock()
    {
        if (m_fd < 0)
            return;
        removeRegular(m_name);
        ::close(m_fd);
    }
    // Empty once held; otherwise why not, in Italian.
    QString take(LockWait wait)
    {
        const auto budget = lockBudget(wait);
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            m_fd = createFile(m_name);
            if (m_fd >= 0) {
                if (holdNatively(m_fd)) {
                    const QByteArray text = QByteArray::number(qint64(::getpid())) + '\n'
                        + QCoreApplication::applicationName().toUtf8() + '\n'
                        + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
                        + QSysInfo::bootUniqueId() + '\n';
                    if (::write(m_fd, text.constData(), size_t(text.size())) == text.size())
                        return {};
                }
                removeRegular(m_name);
                ::close(std::exchange(m_fd, -1));
                return QStringLiteral("Il file %1 non si può preparare: verificare lo spazio su disco e i permessi "
                                      "della cartella.")
                    .arg(QDir::toNativeSeparators(m_name));
            }
            if (errno != EEXIST)
                return QStringLiteral("Il file %1 non si può creare: verificare i permessi della cartella.")
                    .arg(QDir::toNativeSeparators(m_name));
            switch (lookAtName(m_name, false)) {
            case Named::NotRegular: return nameProblem(m_name, false);
            case Named::Regular:
                if (takenAwayWhenLeft())
                    continue;
                break;
            case Named::Missing:
            case Named::Failed: break;
            }
            if (g_givingUp || (wait == LockWait::Aside && g_callers > 0)
                || std::chrono::steady_clock::now() - start >= budget)
                return QStringLiteral("Il file è in uso da un altro programma, che ne tiene il blocco (%1): "
                                      "riprovare più tardi, o chiudere l'altro programma.")
                    .arg(QDir::toNativeSeparators(m_name));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

private:
    static bool holdNatively(int fd)
    {
        struct flock region {};
        region.l_type = F_WRLCK;
        region.l_whence = SEEK_SET;
        return ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fcntl(fd, F_SETLK, &region) == 0;
    }
    // The lock file left by a program gone (or older than the store lets
    // one be) removed, as the store removes it: true when it went.
    bool takenAwayWhenLeft() const
    {
        int fd = -1;
        if (openRegular(m_name, O_RDWR, fd) != Opened::Ok)
            return false;
        bool left = false;
        struct stat st {};
        if (::fstat(fd, &st) == 0) {
            QByteArray text(4096, '\0');
            const ssize_t n = ::pread(fd, text.data(), size_t(text.size()), 0);
            const QList<QByteArray> lines = text.left(int(std::max<ssize_t>(n, 0))).split('\n');
            const qint64 pid = lines.value(0).toLongLong();
            const bool here = lines.value(2) == QSysInfo::machineHostName().toUtf8();
            left = (here && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                || std::abs(std::time(nullptr) - st.st_mtime) > 30;
        }
        const bool gone = left && holdNatively(fd) && removeRegular(m_name) == Opened::Ok;
        ::close(fd);
        return gone;
    }

    QString m_name;
    int m_fd = -1;
};

// The changes merged into the text as the store does: a store object over
// a copy of text in a folder of this program's own. False when it could
// not (why says it).
bool mergedText(QByteArray& text, const std::vector<std::pair<QString, Change>>& changes, QString& why)
{
    const QTemporaryDir scratch;
    QFile copy(scratch.filePath(QStringLiteral("impostazioni.ini")));
    if (!scratch.isValid() || !copy.open(QIODevice::WriteOnly) || copy.write(text) != text.size()) {
        why = QStringLiteral("La cartella temporanea non è scrivibile: verificare lo spazio su disco.");
        return false;
    }
    copy.close();
    {
        QSettings s(copy.fileName(), QSettings::IniFormat);
        for (const auto& [key, c] : changes)
            if (!c.removal)
                s.setValue(key, c.value);
            else
                s.remove(key);
        s.sync();
        if (s.status() != QSettings::NoError) {
            why = QStringLiteral("La cartella temporanea non è scrivibile: verificare lo spazio su disco.");
            return false;
        }
    }
    if (!copy.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("La cartella temporanea non si legge.");
        return false;
    }
    text = copy.readAll();
    return true;
}

// Merges the changes into the file as it stands under the store's lock
// file and replaces the file whole; a failed write leaves the old file.
bool store(const Write& w, bool throughDisk, LockWait wait, QString& why)
{
    // A pipe in the file's place is never waited on; a link is written
    // through only where the user alone chose it, to a plain file.
    const bool userLink = userLinkToAFile(w.file);
    why = userLink ? QString() : nameProblem(w.file, false);
    if (!why.isEmpty() || !makeFolders(QFileInfo(w.file).path()).isEmpty())
        return false;
    StoreLock lock(w.file + QStringLiteral(".lock"));
    why = lock.take(wait);
    if (!why.isEmpty())
        return false;
    const QString target = userLink ? QFileInfo(w.file).canonicalFilePath() : w.file;
    QByteArray text;
    switch (readRegular(target, text)) {
    case Opened::Ok:
    case Opened::Missing: break;
    case Opened::NotRegular: why = nameProblem(target, false); return false;
    case Opened::Failed:
        why = QStringLiteral("Il file non si legge: verificarne i permessi.");
        return false;
    }
    if (!mergedText(text, w.changes, why))
        return false;
    const auto write = [&] {
        why = writeInFolder(target, text, 0);
        return why.isEmpty() ? 0 : 1;
    };
    return (throughDisk ? syncAsDisk(write) : write()) == 0;
}

void settle(const Write& w, bool ok, const QString& why)
{
    const std::lock_guard hold(g_mutex);
    SettingsFile& f = g_files[w.file];
    if (ok) {
        ++f.writes;
    } else if (w.waited) {
        ++f.failures;
        f.failure = why;
    } else {
        f.laterFailure = why;
    }
    for (const auto& [key, c] : w.changes) {
        const auto now = f.changes.find(key);
        // Changed again meanwhile: the newer change is written next.
        if (now == f.changes.end() || now->second.order != c.order)
            continue;
        now->second.sent = false;
        if (ok)
            now->second.landed = f.writes;
        else if (c.waited)
            f.changes.erase(now); // its caller is told; the file keeps its value
        else
            now->second.parked = true;
    }
}

// Under g_mutex: whether every change of f is on disk.
bool allLanded(const SettingsFile& f)
{
    return std::all_of(f.changes.begin(), f.changes.end(), [](const auto& c) { return c.second.landed != 0; });
}

// Writes every change not held nor written yet, a write a file, until
// none is left (or none could be written).
void writeChanges(bool throughDisk, LockWait wait)
{
    const std::lock_guard one(g_writing);
    for (std::vector<Write> writes; !(writes = takeChanges()).empty();)
        for (const Write& w : writes) {
            QString why;
            const bool ok = store(w, throughDisk, w.waited && wait == LockWait::Aside ? LockWait::Caller : wait, why);
            if (w.waited)
                ++g_syncs;
            settle(w, ok, why);
            bool written = false;
            if (ok) {
                const std::lock_guard hold(g_mutex);
                SettingsFile& f = g_files[w.file];
                written = f.pendingTaken && allLanded(f);
                if (written)
                    f.pendingTaken = false;
            }
            // What an earlier end kept for this start is in the file now.
            if (written)
                removeRegular(pendingFor(w.file));
        }
}

// What was kept for later and could not be written (the program ends, or
// leaves the folder) kept beside its file for the next start, and said on
// the error output.
void keepForNextStart()
{
    std::map<QString, std::vector<std::pair<QString, Change>>> kept;
    std::map<QString, QString> reasons;
    {
        const std::lock_guard hold(g_mutex);
        for (auto& [file, f] : g_files)
            for (const auto& [key, c] : f.changes)
                if (!c.waited && !c.removal && !c.landed) {
                    kept[file].emplace_back(key, c);
                    reasons[file] = f.laterFailure;
                    f.pendingTaken = true;
                }
    }
    for (const auto& [file, changes] : kept) {
        const QString pending = pendingFor(file);
        QByteArray text;
        QString why;
        if (readRegular(pending, text) == Opened::Missing)
            text.clear();
        if (mergedText(text, changes, why))
            why = writeInFolder(pending, text, 0);
        const QString told = why.isEmpty()
            ? QStringLiteral("Impostazioni non salvate nel file %1. %2 Sono conservate in %3 e saranno scritte al "
                             "prossimo avvio.")
                  .arg(QDir::toNativeSeparators(file), reasons[file], QDir::toNativeSeparators(pending))
            : QStringLiteral("Impostazioni non salvate nel file %1. %2 Nemmeno %3 si è potuto scrivere: %4")
                  .arg(QDir::toNativeSeparators(file), reasons[file], QDir::toNativeSeparators(pending), why);
        std::fprintf(stderr, "%s\n", told.toUtf8().constData());
        std::fflush(stderr);
    }
}

[[noreturn]] void raiseUnsaved(const QString& file, const QString& why)
{
    if (!why.isEmpty())
        raise(ErrFileIo,
              QStringLiteral("Impossibile salvare le impostazioni nel file %1. %2").arg(QDir::toNativeSeparators(file), why));
    raise(ErrFileIo, QStringLiteral("Impossibile salvare le impostazioni nel file %1: verificare lo spazio su disco "
                                    "e i permessi della cartella.")
                         .arg(QDir::toNativeSeparators(file)));
}

// The changes made so far written, the caller waiting (the window's
// events let through meanwhile); raises naming the first of files that
// could not be written, when told to.
void writeNow(const QStringList& files, bool tell)
{
    std::map<QString, quint64> failures;
    {
        const std::lock_guard hold(g_mutex);
        if (!anyUnwritten())
            return;
        for (const QString& file : files)
            failures[file] = g_files[file].failures;
    }
    ++g_callers;
    syncAsDisk([] {
        writeChanges(false, LockWait::Caller);
        return 0;
    });
    --g_callers;
    if (!tell)
        return;
    QString failed, why;
    {
        const std::lock_guard hold(g_mutex);
        for (const QString& file : files)
            if (failed.isEmpty() && g_files[file].failures != failures[file]) {
                failed = file;
                why = g_files[file].failure;
            }
    }
    if (!failed.isEmpty())
        raiseUnsaved(failed, why);
}

void endAside()
{
    if (g_aside) {
        g_aside->join();
        g_aside.reset();
    }
}

// A program ended by exit() (a tool's error, a benchmark) never reaches
// the application's end: the writer aside ends here, before what it uses
// goes (registered after it, so run before it is destroyed), and no
// thread object is destroyed unjoined, which would abort the program.
const bool g_endedAtExit = std::atexit([] {
    g_givingUp = true;
    endAside();
}) == 0;

// What is kept for later is written aside, on a thread of its own, at the
// first turn of the event loop after it was kept: nobody waits for that
// write, and the program's end finds it stored.
void writeAside()
{
    g_asideDue = false;
    if (g_batch || QCoreApplication::closingDown())
        return;
    {
        const std::lock_guard hold(g_mutex);
        unpark();
        // The writer under way takes the new changes before it ends.
        if (g_asideRunning || !anyToWrite())
            return;
        g_asideRunning = true;
    }
    endAside();
    g_aside = newThread([] {
        for (;;) {
            writeChanges(true, LockWait::Aside);
            const std::lock_guard hold(g_mutex);
            if (!anyToWrite()) {
                g_asideRunning = false;
                return;
            }
        }
    });
    // With no thread to be had, the program's end writes them.
    if (!g_aside) {
        const std::lock_guard hold(g_mutex);
        g_asideRunning = false;
    }
}

void writeAsideSoon()
{
    // The program's end finds stored what is written aside, or keeps it.
    static const bool atEnd = [] {
        qAddPostRoutine(writeLaterSettings);
        return true;
    }();
    Q_UNUSED(atEnd);
    if (std::exchange(g_asideDue, true))
        return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { writeAside(); }, Qt::QueuedConnection);
}

// A batch's changes written, the caller waiting.
void endBatch(bool tell)
{
    g_batch = false;
    QStringList files;
    {
        const std::lock_guard hold(g_mutex);
        for (auto& [file, f] : g_files) {
            bool held = false;
            for (auto& [key, c] : f.changes)
                held = std::exchange(c.held, false) || held;
            if (held)
                files << file;
        }
    }
    writeNow(files, tell);
}

} // namespace

SettingsBatch::SettingsBatch()
    : m_outer(!g_batch)
{
    if (m_outer)
        g_batch = true;
}

SettingsBatch::~SettingsBatch()
{
    if (m_outer && g_batch)
        endBatch(false);
}

void SettingsBatch::finish()
{
    if (m_outer && g_batch)
        endBatch(true);
}

int settingsSyncs() { return g_syncs.load(); }

void dropLaterSettings()
{
    // A write under way ends first: it would make the folder again.
    g_givingUp = true;
    endAside();
    g_givingUp = false;
    const std::lock_guard one(g_writing);
    const std::lock_guard hold(g_mutex);
    g_files.clear();
}

void writeLaterSettings()
{
    if (g_batch)
        return;
    // A write aside waiting for the store's lock gives up: the end waits
    // for no other program, only for seconds of its own.
    g_givingUp = true;
    endAside();
    g_givingUp = false;
    bool any = false;
    {
        const std::lock_guard hold(g_mutex);
        unpark();
        any = anyToWrite();
    }
    if (any)
        syncAsDisk([] {
            writeChanges(false, LockWait::End);
            return 0;
        });
    keepForNextStart();
}

void SaveSettingLater(const QString& app, const QString& section, const QString& key, const QString& value)
{
    // Without an application there is no end to wait for.
    if (!QCoreApplication::instance()) {
        SaveSetting(app, section, key, value);
        return;
    }
    const QString file = fileFor(app), path = keyPath(section, key);
    if (const std::optional<QVariant> v = lookup(file, path); v && shown(v) == value)
        return;
    change(file, path, value, false);
    writeAsideSoon();
}

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    const std::optional<QVariant> v = lookup(fileFor(app), keyPath(section, key));
    return v && v->isValid() ? v->toString() : defaultValue;
}

bool HasSetting(const QString& app, const QString& section, const QString& key)
{
    return lookup(fileFor(app), keyPath(section, key)).has_value();
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    const QString file = fileFor(app), path = keyPath(section, key);
    // A value already in the file leaves it alone: screens store theirs
    // (the help page, for one) each time they open.
    freshen(file);
    {
        const std::lock_guard hold(g_mutex);
        const SettingsFile& f = g_files[file];
        const Change* own = ownChange(f, path);
        const auto v = f.values.find(path);
        const bool stored = own ? own->landed && !own->removal && own->value == value
                                : v != f.values.end() && shown(v->second) == value;
        if (stored)
            return;
    }
    change(file, path, value, true);
    if (!g_batch)
        writeNow({file}, true);
}

void DeleteSetting(const QString& app, const QString& section, const QString& key)
{
    const QString file = fileFor(app);
    change(file, key.isEmpty() ? settingsKey(section) : keyPath(section, key), std::nullopt, true);
    if (!g_batch)
        writeNow({file}, true);
}

} // namespace plat
