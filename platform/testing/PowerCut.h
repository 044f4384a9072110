#pragma once
// A power cut at any moment of a program's commits. A CommitRecorder
// records what the program asks of the disk in one database's folder:
// each write through the engine to a file there (file, offset, bytes),
// each sync of such a file (the engine's or the program's own), each
// sync of the folder, each name made, removed or renamed there, and the
// steps the program marks (each one told to the user when the next
// begins). checkPowerCuts then builds every image the disk could hold
// after a cut at any moment (what the syncs so far made durable, plus any
// subset of what was written since; each name holding any of the files
// it held since no folder sync settled it), opens the database of each
// with the engine (a journal left hot is rolled back) and checks it whole
// and holding every step told.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace plat::testing {

struct DiskEvent {
    enum Kind : quint8 { Step, Create, Write, Truncate, Sync, FolderSync, Unlink, Rename };
    Kind kind = Step;
    qint32 file = 0;   // which file (a Create gives each its number)
    qint64 offset = 0; // a write's offset, a truncation's size
    QByteArray data;   // a write's bytes, a step's name, a name made or
                       // removed, a rename's two names ("from\0to")
};

struct DiskRecording {
    QString name;                       // the database's, in its folder
    QByteArray database;                // the file as it was when recording began
    QList<QPair<QString, QByteArray>> others; // the folder's other files then
    QList<DiskEvent> events;
    bool save(const QString& path) const;
    bool load(const QString& path);
};

// While it lives, the process's connections to database (made before or
// after) are recorded: it is the engine's default storage layer, standing
// over the system's; whatever stands over the default stands over it.
class CommitRecorder {
public:
    explicit CommitRecorder(const QString& database);
    ~CommitRecorder();
    CommitRecorder(const CommitRecorder&) = delete;
    CommitRecorder& operator=(const CommitRecorder&) = delete;

    // What follows belongs to the step so named: what came before was
    // told to the user.
    void step(const QString& name);
    DiskRecording recording() const;
    // A descriptor the process syncs: counted when it is the database's
    // folder or a file in it. The program's own fsync and fdatasync call it.
    static void synced(int fd);
    // A name the program removed or renamed (paths as it gave them, the
    // calls done): counted when in the database's folder.
    static void unlinked(const char* path);
    static void renamed(const char* from, const char* to);
};

struct PowerCutFindings {
    int cuts = 0;   // moments a cut was tried at
    int images = 0; // distinct images opened
    int commits = 0;
    bool exhaustive = true; // false: some moment's subsets were grouped
    QStringList faults;     // each: the step, the image, what was wrong
};

// imagesPerCut: at most so many images for one moment; past it the pages
// written since the last sync are grouped. keptNames, when given: the
// data the database held when recording began is never lost; in an image
// whose database holds anything else, a file whose name matches (in
// every form a cut can leave it) holds it whole.
PowerCutFindings checkPowerCuts(const DiskRecording& recording, int imagesPerCut = 1 << 12,
                                const QRegularExpression& keptNames = {});

} // namespace plat::testing
