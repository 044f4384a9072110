#pragma once
// The one way the suite writes a file: the new content goes to a temporary
// file beside the old one, every write is checked, the data is flushed and
// synced to the disk, and only then does it replace the old file. A
// failure leaves the old file as it was and says why, in Italian.
#include <QFileDevice>
#include <QString>
#include <functional>

class QIODevice;

namespace plat {

// Writes data as the whole file at path. Returns the empty text on
// success, otherwise the reason ("spazio su disco esaurito", ...).
// permissions: those of a new file (an existing file keeps its own unless
// given).
QString writeFile(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions = {});

// The same for content that a writer produces into a device (a PDF, a
// picture): produce returns false when it could not make the content.
QString writeFile(const QString& path, const std::function<bool(QIODevice&)>& produce,
                  QFileDevice::Permissions permissions = {});

// Inside the data folder, the program folder and the user's scratch
// folder, and in a folder its group shares, the folder is reached once
// without following a link and the temporary file is made and renamed
// over the name inside that folder's own descriptor: a link or anything
// but a regular file under the name is refused, and one put there
// meanwhile is replaced, never written through. Elsewhere (a PDF saved
// where the user chose) the path is followed as the user picked it.

// Whether a save to path is made inside its folder's descriptor, as
// above (a link or a pipe under the name refused).
bool savedInItsFolder(const QString& path);

// Whether a save to path can begin (its temporary file made, then
// removed): empty, or the reason, as writeFile tells it.
QString saveCanBegin(const QString& path);

// As writeFile inside the guarded folders, wherever path is. mode: the
// file's (0: an existing file keeps its own, a new one gets what the
// umask leaves), the group's read and write added where the folder is
// its group's. A name in the way is told as a whole sentence.
QString writeInFolder(const QString& path, const QByteArray& data, unsigned mode);

// For tests: called by a save made inside its folder's descriptor once
// the name was looked at, before anything is made. Returns the previous.
using SaveStep = std::function<void(const QString& path)>;
SaveStep setSaveStep(SaveStep step);

// "Impossibile salvare il file <name>: <reason>."
QString saveFailedMessage(const QString& path, const QString& reason);

// The reason of a failed write from the system's error number (errno);
// fallback is the device's own text for an error without a reason of ours.
QString writeFailureReason(int error, const QString& fallback = {});

// A write past the limit on a file's size this user runs under (ulimit
// -f) fails (EFBIG, told as such, nothing half written) instead of ending
// the program: every program of the suite calls this first.
void failWritesPastSizeLimit();
// That limit as the user reads it: "<n> byte, ulimit -f".
QString sizeLimitShown();
// What the user reads when a write met it: what (the file) went past
// the limit, what became of it (outcome, a sentence), and what to do.
QString sizeLimitText(const QString& what, const QString& outcome);

// For tests: the bytes the disk takes before it is full, per path (-1:
// no limit). Returns the previous fault.
using WriteFault = std::function<qint64(const QString& path)>;
WriteFault setWriteFault(WriteFault fault);

} // namespace plat
