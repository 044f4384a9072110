/*
 * Plays a second workstation as a separate process: otherWorkstation() starts a program and checks
 * its exit code and output, while runWorkstation() is the body of such a program, making one
 * change with all dialogs answered by recorders. The two agree on the line "done".
 */
#include "platform/testing/OtherWorkstation.h"

#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <cstdio>

namespace plat::testing {

void otherWorkstation(const QString& program, const QStringList& args)
{
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(program, args);
    QVERIFY(other.waitForStarted(30000));
    QVERIFY(other.waitForFinished(-1));
    QCOMPARE(other.exitCode(), 0);
    // Any message told fails this: prompts A and B give "done A|B".
    QCOMPARE(other.readAllStandardOutput().trimmed(), QByteArray("done"));
}

int runWorkstation(int argc, char** argv,
                   const std::function<bool(const QByteArray& change, const QString& key)>& change)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    // In place before the change runs, so no box or modal window waits for a user.
    MsgBoxRecorder boxes(plat::vbYes);
    ModalDriver modals;
    if (!change(QByteArray(argv[1]), QString::fromLocal8Bit(argv[2])))
        return 3;
    // The questions asked on the way (a delete's) are no news.
    QStringList told;
    for (const auto& call : boxes.calls())
        if (call.icon() != int(plat::vbQuestion))
            told << call.prompt;
    std::printf("done %s\n", qPrintable(told.join(QLatin1Char('|'))));
    std::fflush(stdout);
    return 0;
}

bool pickRowShowing(QWidget* screen, const QString& list, int col, const QString& text)
{
    auto* view = control<ListView>(screen, list);
    // Rows count from 1: a match at index 0 gives row 1, and a missing text, index -1, gives 0.
    const int row = int(column(view, col).indexOf(text)) + 1;
    if (row < 1)
        return false;
    pickRow(view, row);
    return true;
}

} // namespace plat::testing
