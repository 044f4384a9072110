// Preloaded into a program of the suite (LD_PRELOAD), records what it
// asks of the disk in its database's folder for a power cut at any of its
// moments (PowerCut.h): BRONTESA_REGISTRAZIONE=<recording> names where the
// recording goes, BRONTESA_REGISTRAZIONE_DB=<database> the database. The
// program's whole run is one step, told done once it has ended.
#include "platform/testing/PowerCut.h"

#include <QByteArray>
#include <QString>
#include <cstdio>

namespace {

struct WholeRun {
    plat::testing::CommitRecorder* recorder = nullptr;
    QString file;
    WholeRun()
    {
        file = qEnvironmentVariable("BRONTESA_REGISTRAZIONE");
        const QString database = qEnvironmentVariable("BRONTESA_REGISTRAZIONE_DB");
        if (file.isEmpty() || database.isEmpty())
            return;
        recorder = new plat::testing::CommitRecorder(database);
        recorder->step(QStringLiteral("esecuzione"));
    }
    ~WholeRun()
    {
        if (!recorder)
            return;
        recorder->step(QStringLiteral("dopo la fine"));
        const plat::testing::DiskRecording recording = recorder->recording();
        delete recorder;
        if (!recording.save(file))
            std::fprintf(stderr, "registrazione non scritta: %s\n", qPrintable(file));
    }
} g_run;

} // namespace
