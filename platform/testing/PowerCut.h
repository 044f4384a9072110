#pragma once
// A power cut at any moment of a program's commits. A CommitRecorder
// records what the program asks of the disk for one database: each write
// to the file or its journal (file, offset, bytes), each sync of either,
// each sync of their folder, the journal made and unlinked, and the steps
// the program marks (each one told to the user when the next begins).
// checkPowerCuts then builds every image the disk could hold after a cut
// at any moment (what the syncs so far made durable, plus any subset of
// what was written since; the journal's name present or absent as far as
// no folder sync settled it), opens each with the engine (a journal left
// hot is rolled back) and checks it whole and holding every step told.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace plat::testing {

struct DiskEvent {
    enum Kind : quint8 { Step, Create, Write, Truncate, Sync, FolderSync, Unlink };
    Kind kind = Step;
    quint8 file = 0;   // 0 the database, 1 its journal
    qint64 offset = 0; // a write's offset, a truncation's size
    QByteArray data;   // a write's bytes, a step's name
};

struct DiskRecording {
    QByteArray database; // the file as it was when recording began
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
    // folder. The program's own fsync and fdatasync call it.
    static void synced(int fd);
};

struct PowerCutFindings {
    int cuts = 0;   // moments a cut was tried at
    int images = 0; // distinct images opened
    int commits = 0;
    bool exhaustive = true; // false: some moment's subsets were grouped
    QStringList faults;     // each: the step, the image, what was wrong
};

// imagesPerCut: at most so many images for one moment; past it the pages
// written since the last sync are grouped.
PowerCutFindings checkPowerCuts(const DiskRecording& recording, int imagesPerCut = 1 << 12);

} // namespace plat::testing
