#include "platform/work/ScriptedRun.h"

#include "platform/dialogs/MsgBox.h"
#include "platform/files/SafeFile.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace plat {

void answerBoxesOnErrorOutput()
{
    setMsgBoxHandler([](const MsgBoxCall& call) {
        std::fprintf(stderr, "(%s) %s\n", qPrintable(call.title), qPrintable(call.prompt));
        switch (call.buttons()) {
        case vbYesNo:
        case vbYesNoCancel: return int(vbNo);
        case vbOKCancel:
        case vbRetryCancel: return int(vbCancel);
        default: return int(vbOK);
        }
    });
}

namespace {

// The picture taken and the program's loop ended once that loop runs and
// no other inside it (a quit asked before, or from a box's loop, would be
// lost).
void pictureThenQuit(const QString& picture, const QPointer<QWidget>& window, int afterMs)
{
    QTimer::singleShot(afterMs, qApp, [picture, window] {
        if (QThread::currentThread()->loopLevel() != 1) {
            pictureThenQuit(picture, window, 100);
            return;
        }
        QWidget* w = window;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!w && top->isVisible())
                w = top;
        if (w)
            writeFile(picture, [w](QIODevice& file) { return w->grab().save(&file, "PNG"); });
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
}

} // namespace

bool pictureThenQuitWhenAsked(QWidget* window)
{
    const QString picture = qEnvironmentVariable("BRONTESA_SCREENSHOT");
    if (picture.isEmpty())
        return false;
    pictureThenQuit(picture, window, 1500);
    return true;
}

} // namespace plat
