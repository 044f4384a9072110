#include "platform/files/SafeFile.h"

#include "platform/files/DataFiles.h"
#include "platform/core/WorkUnderWay.h"
#include "platform/core/Seam.h"
#include "platform/core/Threads.h"

#include <QFileInfo>
#include <QSaveFile>
#include <atomic>
#include <csignal>
#include <cerrno>
#include <chrono>
#include <thread>
#include <fcntl.h>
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

// What is produced goes into the file being saved a megabyte at a time,
// as far as the disk has room (a test may say how much): a long document
// is neither held whole in memory first nor written in one go at the end.
class FileSink : public QIODevice {
public:
    FileSink(QSaveFile& file, qint64 room)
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

    QSaveFile& m_file;
    qint64 m_room;
    QByteArray m_held;
    qint64 m_sent = 0; // bytes already sent to the disk
    bool m_failed = false;
    int m_error = 0;
};

} // namespace

QString writeFile(const QString& path, const std::function<bool(QIODevice&)>& produce,
                  QFileDevice::Permissions permissions)
{
    // In a folder its group shares (the data folder) the file is the
    // group's too, and a link or a pipe in its place, or in place of a
    // folder on its way, is never written through: another user of the
    // group may have put it there.
    const bool shared = groupShared(QFileInfo(path).absolutePath());
    if (shared || guardedName(path))
        if (const QString problem = nameProblem(path, false); !problem.isEmpty())
            return problem.chopped(1); // the caller ends the sentence
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return reasonText(errno, file.errorString());
    if (permissions)
        file.setPermissions(permissions);
    if (shared)
        file.setPermissions(file.permissions() | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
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
        file.cancelWriting();
        return reasonText(error, text);
    }
    if (!produced) {
        file.cancelWriting();
        return QStringLiteral("impossibile preparare il contenuto del file");
    }
    if (!going) {
        file.cancelWriting();
        return QStringLiteral("salvataggio interrotto");
    }
    // Syncs to the disk, then renames over the old file: as a database's
    // sync, never on the window's thread.
    const int commitError = syncAsDisk([&file] {
        errno = 0;
        return file.commit() ? 0 : errno ? errno : -1;
    });
    if (commitError)
        return reasonText(commitError, file.errorString());
    return {};
}

QString writeFile(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions)
{
    return writeFile(
        path, [&](QIODevice& device) { return device.write(data) == data.size(); }, permissions);
}

QString saveFailedMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Impossibile salvare il file %1: %2.").arg(QFileInfo(path).fileName(), reason);
}

} // namespace plat
