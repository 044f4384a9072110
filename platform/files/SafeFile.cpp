#include "platform/files/SafeFile.h"

#include "platform/files/DataFiles.h"
#include "platform/core/WorkUnderWay.h"
#include "platform/core/Seam.h"
#include "platform/core/Threads.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <atomic>
#include <csignal>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <fcntl.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace plat {

namespace {

struct FaultSlot {
    WriteFault fault;
};

QString reasonText(int error, const QString& fallback)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("spazio su disco esaurito: liberare spazio e riprovare");
#ifdef EDQUOT
    case EDQUOT: return QStringLiteral("spazio disponibile per l'utente esaurito: liberare spazio e riprovare");
#endif
    case EACCES:
    case EPERM:
        return QStringLiteral("accesso negato: servono i permessi di scrittura sulla cartella; chiederli "
                              "all'amministratore o scegliere una cartella in cui si può scrivere");
    case EROFS: return QStringLiteral("il disco è di sola lettura: scegliere un'altra cartella");
    case ENOENT: return QStringLiteral("la cartella non esiste: scegliere un'altra cartella");
    case EIO: return QStringLiteral("errore del disco: verificare il disco e riprovare");
    case EFBIG:
        return QStringLiteral("il file supera la dimensione massima dei file concessa a questo utente (%1): alzare il "
                              "limite (ulimit -f unlimited) o chiederlo all'amministratore, poi riprovare")
            .arg(sizeLimitShown());
    default:
        return fallback.isEmpty() ? QStringLiteral("errore di scrittura: riprovare")
                                  : QStringLiteral("errore di scrittura (%1): riprovare").arg(fallback);
    }
}

} // namespace

QString writeFailureReason(int error, const QString& fallback)
{
    return reasonText(error, fallback);
}

void failWritesPastSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

QString sizeLimitShown()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    return (limit.rlim_cur == RLIM_INFINITY ? QStringLiteral("?") : QString::number(qulonglong(limit.rlim_cur))) +
           QStringLiteral(" byte, ulimit -f");
}

QString sizeLimitText(const QString& what, const QString& outcome)
{
    return QStringLiteral("%1 supera la dimensione massima dei file concessa a questo utente (%2): %3 Alzare il "
                          "limite (ulimit -f unlimited) o chiederlo all'amministratore, poi riprovare.")
        .arg(what, sizeLimitShown(), outcome);
}

WriteFault setWriteFault(WriteFault fault)
{
    FaultSlot old = detail::replaceSeam(FaultSlot{std::move(fault)});
    return std::move(old.fault);
}

namespace {

struct StepSlot {
    SaveStep step;
};

// What is produced goes into the file being saved a megabyte at a time,
// as far as the disk has room (a test may say how much): a long document
// is neither held whole in memory first nor written in one go at the end.
class FileSink : public QIODevice {
public:
    FileSink(QFileDevice& file, qint64 room)
        : m_file(file)
        , m_room(room)
    {
        open(QIODevice::WriteOnly);
    }
    // Writes what is still held; false once writing has failed.
    bool finish() { return pass() && !m_failed; }
    bool failed() const { return m_failed; }
    int error() const { return m_error; }
    bool seek(qint64 pos) override { return pass() && m_file.seek(pos) && QIODevice::seek(pos); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_failed)
            return -1;
        m_held.append(data, size);
        if (m_held.size() >= kChunk && !pass())
            return -1;
        return size;
    }

private:
    static constexpr qsizetype kChunk = 1 << 20;

    bool pass()
    {
        if (m_failed || m_held.isEmpty())
            return !m_failed;
        const qint64 size = m_held.size();
        const qint64 take = m_room >= 0 ? qBound<qint64>(0, m_room - m_file.pos(), size) : size;
        errno = 0;
        const qint64 written = take > 0 ? m_file.write(m_held.constData(), take) : 0;
        m_held.clear();
        if (written != take || take < size) {
            m_failed = true;
            m_error = written != take ? errno : ENOSPC;
            return false;
        }
        // Sent to the disk as it grows (without waiting for it), the
        // file's last sync before it replaces the old one is short.
        if (m_file.flush()) {
            const qint64 end = m_file.pos();
            ::sync_file_range(m_file.handle(), m_sent, end - m_sent, SYNC_FILE_RANGE_WRITE);
            m_sent = end;
        }
        return true;
    }

    QFileDevice& m_file;
    qint64 m_room;
    QByteArray m_held;
    qint64 m_sent = 0; // bytes already sent to the disk
    bool m_failed = false;
    int m_error = 0;
};

// A save under way: a temporary file that replaces the saved one in one
// rename once it is whole and synced, or goes.
class Saving {
public:
    virtual ~Saving() = default;
    virtual QFileDevice& device() = 0;
    // Syncs, then renames over the old file: 0, or the system's error
    // number (-1: none known).
    virtual int commit() = 0;
    virtual void cancel() = 0;
};

// Where the user chose, the path is followed as the user picked it (a
// link there is the user's own): the temporary file is made beside what
// the name leads to.
class SavingAlongThePath : public Saving {
public:
    explicit SavingAlongThePath(const QString& path)
        : m_file(path)
    {
    }
    // Empty, or the reason.
    QString open(QFileDevice::Permissions permissions)
    {
        errno = 0;
        if (!m_file.open(QIODevice::WriteOnly))
            return reasonText(errno, m_file.errorString());
        if (permissions)
            m_file.setPermissions(permissions);
        return {};
    }
    QFileDevice& device() override { return m_file; }
    int commit() override
    {
        errno = 0;
        return m_file.commit() ? 0 : errno ? errno : -1;
    }
    void cancel() override { m_file.cancelWriting(); }

private:
    QSaveFile m_file;
};

mode_t modeOf(QFileDevice::Permissions p)
{
    const auto bits = unsigned(p);
    return mode_t((((bits >> 12) | (bits >> 8)) & 7) << 6 | ((bits >> 4) & 7) << 3 | (bits & 7));
}

// Inside the guarded folders, and in a folder its group shares, another
// user of the group may swap the name for a link at any moment: the
// folder is reached once without following a link, and the temporary
// file is made, and renamed over the name, inside that folder's own
// descriptor. The rename replaces the name itself, whatever it is by
// then, never what a link there leads to.
class SavingInTheFolder : public Saving {
public:
    ~SavingInTheFolder() override
    {
        cancel();
        if (m_folder >= 0)
            ::close(m_folder);
    }
    // Empty, or the reason; a name in the way is told as a whole sentence.
    // mode: the file's (0: an existing file keeps its own, a new one gets
    // what the umask leaves), the group's read and write added where the
    // folder is its group's.
    QString open(const QString& path, mode_t mode)
    {
        QString blocked;
        m_folder = openFolderOf(path, m_name, &blocked);
        if (m_folder < 0)
            return !blocked.isEmpty() ? folderInTheWayText(blocked) : reasonText(errno, {});
        struct stat st {};
        if (::fstatat(m_folder, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (!S_ISREG(st.st_mode))
                return notRegularText(path);
            if (!mode)
                mode = st.st_mode & 0777;
        } else if (errno != ENOENT) {
            return reasonText(errno, {});
        }
        if (const SaveStep& step = detail::seam<StepSlot>().step)
            step(path);
        // A name that says whose it is (whatever the final name's length):
        // those a killed run left here go.
        removeLeftScratch(QFileInfo(path).absolutePath());
        int attempts = 0;
        do {
            m_temp = scratchName("nuovo");
            m_fd = ::openat(m_folder, m_temp.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        } while (m_fd < 0 && errno == EEXIST && ++attempts < 100);
        if (m_fd < 0)
            return reasonText(errno, {});
        struct stat folder {};
        const bool shared = ::fstat(m_folder, &folder) == 0 && (folder.st_mode & S_ISGID);
        if (shared || mode) {
            if (!mode && ::fstat(m_fd, &st) == 0)
                mode = st.st_mode & 0777;
            if (::fchmod(m_fd, (mode & 0777) | (shared ? S_IRGRP | S_IWGRP : 0)) != 0)
                return reasonText(errno, {});
        }
        if (!m_file.open(m_fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            return reasonText(errno, m_file.errorString());
        return {};
    }
    QFileDevice& device() override { return m_file; }
    int commit() override
    {
        m_file.close();
        int error = ::fsync(m_fd) == 0 ? 0 : errno;
        ::close(std::exchange(m_fd, -1));
        if (!error && ::renameat(m_folder, m_temp.constData(), m_folder, m_name.constData()) != 0)
            error = errno;
        if (error) {
            cancel();
            return error;
        }
        // Replaced: a failed sync of the folder no longer undoes that.
        m_temp.clear();
        syncFolder(m_folder);
        return 0;
    }
    void cancel() override
    {
        m_file.close();
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
        if (!m_temp.isEmpty())
            ::unlinkat(m_folder, std::exchange(m_temp, {}).constData(), 0);
    }

private:
    int m_folder = -1;
    int m_fd = -1;
    QByteArray m_name, m_temp;
    QFile m_file;
};

// The content produced into the save opened, finished and committed:
// empty, or the reason.
QString produceInto(Saving& saving, const QString& path, const std::function<bool(QIODevice&)>& produce)
{
    QFileDevice& file = saving.device();
    qint64 room = -1;
    if (const WriteFault& fault = detail::seam<FaultSlot>().fault)
        room = fault(path);
    FileSink sink(file, room);
    const bool produced = produce(sink);
    // The rest of the content written and flushed and, for long work,
    // sent to the disk, on a thread of its own while the window answers
    // (a long PDF's last megabyte and sync could hold it for a tenth of a
    // second): the sync in the commit then finds little left. Stopped
    // meanwhile, the old file stays as it was.
    const bool alive = workUnderWay();
    bool written = false;
    int error = 0;
    const auto finish = [&] {
        errno = 0;
        written = sink.finish() && file.flush();
        error = written ? 0 : sink.failed() ? sink.error() : errno;
        if (written && produced && alive)
            ::fdatasync(file.handle());
    };
    bool going = true;
    std::atomic<bool> finished{false};
    std::optional<std::thread> finishing;
    if (alive)
        finishing = newThread([&] {
            finish();
            finished = true;
        });
    if (finishing) {
        while (!finished) {
            going = workGoesOn() && going;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        finishing->join();
    } else {
        finish();
    }
    if (!written) {
        const QString text = file.errorString();
        saving.cancel();
        return reasonText(error, text);
    }
    if (!produced) {
        saving.cancel();
        return QStringLiteral("impossibile preparare il contenuto del file");
    }
    if (!going) {
        saving.cancel();
        return QStringLiteral("salvataggio interrotto");
    }
    // Syncs to the disk, then renames over the old file: as a database's
    // sync, never on the window's thread.
    if (const int commitError = syncAsDisk([&saving] { return saving.commit(); }))
        return reasonText(commitError, file.errorString());
    return {};
}

QString savedInTheFolder(const QString& path, const std::function<bool(QIODevice&)>& produce, mode_t mode)
{
    SavingInTheFolder saving;
    if (const QString problem = saving.open(path, mode); !problem.isEmpty())
        return problem;
    return produceInto(saving, path, produce);
}

// The save of path begun, or none with the reason in problem. In a
// folder its group shares (the data folder) the file is the group's too,
// and there and below the guarded folders a link or a pipe in its place,
// or in place of a folder on its way, is never written through: another
// user of the group may have put it there.
std::unique_ptr<Saving> begun(const QString& path, QFileDevice::Permissions permissions, QString& problem)
{
    if (savedInItsFolder(path)) {
        auto saving = std::make_unique<SavingInTheFolder>();
        problem = saving->open(path, modeOf(permissions));
        if (problem.endsWith(QLatin1Char('.')))
            problem.chop(1); // the caller ends the sentence
        return problem.isEmpty() ? std::move(saving) : nullptr;
    }
    auto saving = std::make_unique<SavingAlongThePath>(path);
    problem = saving->open(permissions);
    return problem.isEmpty() ? std::move(saving) : nullptr;
}

// data as what a save produces.
std::function<bool(QIODevice&)> bytes(const QByteArray& data)
{
    return [&data](QIODevice& device) { return device.write(data) == data.size(); };
}

} // namespace

bool savedInItsFolder(const QString& path)
{
    return groupShared(QFileInfo(path).absolutePath()) || guardedName(path);
}

SaveStep setSaveStep(SaveStep step)
{
    StepSlot old = detail::replaceSeam(StepSlot{std::move(step)});
    return std::move(old.step);
}

QString writeFile(const QString& path, const std::function<bool(QIODevice&)>& produce,
                  QFileDevice::Permissions permissions)
{
    QString problem;
    const std::unique_ptr<Saving> saving = begun(path, permissions, problem);
    return saving ? produceInto(*saving, path, produce) : problem;
}

QString saveCanBegin(const QString& path)
{
    QString problem;
    if (const std::unique_ptr<Saving> saving = begun(path, {}, problem))
        saving->cancel();
    return problem;
}

QString writeFile(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions)
{
    return writeFile(path, bytes(data), permissions);
}

QString writeInFolder(const QString& path, const QByteArray& data, unsigned mode)
{
    return savedInTheFolder(path, bytes(data), mode_t(mode));
}

QString saveFailedMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Impossibile salvare il file %1: %2.").arg(QFileInfo(path).fileName(), reason);
}

} // namespace plat
