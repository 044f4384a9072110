/*
 * Saves a file whole or leaves the old one as it was, and answers with an empty text on success or
 * an Italian reason. The form taking a function gathers the contents in memory first and hands
 * them to the other, which writes a temporary file and renames it. A fault set through
 * setWriteFault() can limit the bytes accepted, which then fails like a full disk.
 */
#include "platform/SafeFile.h"

#include "platform/Seam.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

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
    case EPERM: return QStringLiteral("accesso negato: scegliere una cartella in cui si può scrivere");
    case EROFS: return QStringLiteral("il disco è di sola lettura: scegliere un'altra cartella");
    case ENOENT: return QStringLiteral("la cartella non esiste: scegliere un'altra cartella");
    case EIO: return QStringLiteral("errore del disco: verificare il disco e riprovare");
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

WriteFault setWriteFault(WriteFault fault)
{
    FaultSlot old = detail::replaceSeam(FaultSlot{std::move(fault)});
    return std::move(old.fault);
}

QString writeFile(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    // Cleared before each step, so that an old error is not reported as this one's. If it stays 0,
    // reasonText() uses Qt's own text.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return reasonText(errno, file.errorString());
    if (permissions)
        file.setPermissions(permissions);
    qint64 room = -1;
    if (const WriteFault& fault = detail::seam<FaultSlot>().fault)
        room = fault(path);
    const QByteArray taken = room >= 0 && room < data.size() ? data.left(room) : data;
    errno = 0;
    qint64 written = file.write(taken);
    // With room for 10 of 100 bytes, 10 are written and the result is turned into a full disk. A
    // negative room, or 100 and more, changes nothing.
    if (written == taken.size() && taken.size() < data.size()) {
        written = -1;
        errno = ENOSPC;
    }
    if (written != data.size() || !file.flush()) {
        // Kept before the calls below, which may change errno.
        const int error = errno;
        const QString text = file.errorString();
        file.cancelWriting();
        return reasonText(error, text);
    }
    errno = 0;
    // Syncs to the disk, then renames over the old file.
    if (!file.commit())
        return reasonText(errno, file.errorString());
    return {};
}

QString writeFile(const QString& path, const std::function<bool(QIODevice&)>& produce,
                  QFileDevice::Permissions permissions)
{
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        if (!produce(buffer))
            return QStringLiteral("impossibile preparare il contenuto del file");
    }
    return writeFile(path, data, permissions);
}

QString saveFailedMessage(const QString& path, const QString& reason)
{
    // Both values go in at once, so a %2 in the file's name is not filled in. The full stop is
    // here, so reasons carry none.
    return QStringLiteral("Impossibile salvare il file %1: %2.").arg(QFileInfo(path).fileName(), reason);
}

} // namespace plat
