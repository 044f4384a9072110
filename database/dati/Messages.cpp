// The messages the commands share: names shown, full disks, size limits.
#include "database/dati/Tool.h"

#include "framework/access/DataAccess.h"
#include "platform/files/DataFiles.h"
#include "platform/files/ProgramFolder.h"
#include "platform/files/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace dati {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Why a file in folder cannot be made, when the folder says so.
QString folderProblem(const QString& folder)
{
    // A link a member could have made on the way, or a database's folder
    // no longer the one checked: named, never looked through.
    if (const QString problem = plat::folderProblem(folder); !problem.isEmpty())
        return problem;
    const QFileInfo f(folder);
    if (!f.exists())
        return QStringLiteral("La cartella %1 non esiste: crearla o indicarne un'altra.").arg(shown(folder));
    if (!f.isDir())
        return QStringLiteral("%1 non è una cartella: indicarne un'altra.").arg(shown(folder));
    if (plat::samePath(folder, plat::dataFolder()))
        return plat::unwritableFolderText(folder);
    if (!f.isWritable() || ::access(encoded(folder).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("La cartella %1 è di sola lettura per questo utente: chiedere i permessi di scrittura "
                              "o indicarne un'altra.")
            .arg(shown(folder));
    return {};
}

QString fullText(const QString& folder)
{
    return QStringLiteral("Spazio su disco esaurito nella cartella %1: liberare spazio o indicarne un'altra; il file "
                          "non è stato scritto.")
        .arg(shown(folder));
}

// A write refused by the limit on a file's size this user runs under
// (ulimit -f), named with the limit.
QString sizeLimitText(const QString& folder)
{
    return plat::sizeLimitText(QStringLiteral("Il file nella cartella %1").arg(shown(folder)),
                               QStringLiteral("il file non è stato scritto."));
}

// What went wrong writing a file in folder, from the engine's code (and
// the system's error number behind it, where known).
[[noreturn]] void writeFailed(int code, const QString& folder, const QString& engine, int systemError)
{
    if ((code & 0xff) == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT)
        throw Failure(fullText(folder));
    if (systemError == EFBIG)
        throw Failure(sizeLimitText(folder));
    const QString problem = folderProblem(folder);
    if (!problem.isEmpty())
        throw Failure(problem);
    throw Failure(QStringLiteral("Impossibile scrivere nella cartella %1: %2")
                      .arg(shown(folder), Datovia::DataAccess::errorText(code, engine)));
}

// Whether path starts as every SQLite database does: a file that does not
// (a text, a document) is no database at all, not a damaged one.
bool looksLikeDatabase(const QString& path)
{
    // Read as the engine reads it: never through a link below the data
    // folder, never waiting on a pipe.
    QFile f;
    const int fd = plat::openName(plat::fileNamed(path), O_RDONLY);
    const bool looks = fd >= 0 && f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) &&
                       f.read(16) == QByteArray("SQLite format 3", 16);
    if (fd >= 0 && !f.isOpen())
        ::close(fd);
    return looks;
}

QString notADatabaseText(const QString& path, const QString& what)
{
    return QStringLiteral("Il file %1 non è un database: %2").arg(shown(path), what);
}

} // namespace dati
