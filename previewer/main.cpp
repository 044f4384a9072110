// Stampiro: previews a document handed over in the report data through a
// template, and prints it or saves it as PDF or bitmap.
#include "previewer/Form1.h"
#include "previewer/Startup.h"

#include "platform/system/Display.h"
#include "platform/core/Threads.h"
#include "platform/system/NoThreads.h"
#include "platform/system/StartAndEnd.h"
#include "platform/files/ProgramFolder.h"
#include "platform/files/SafeFile.h"
#include "platform/dialogs/MessageTitle.h"
#include "platform/work/Guard.h"
#include "platform/work/ScriptedRun.h"
#include "platform/system/ItalianApplication.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // A save past the user's file-size limit is told, never the end of
    // the program.
    plat::failWritesPastSizeLimit();
    // Without a screen the toolkit would abort in English.
    if (plat::reportMissingDisplay(argc, argv, stampiro::kProgramTitle))
        return 1;
    // A thread refused while the program starts or ends (the toolkit
    // waits for its own for good) leaves it seconds, then it says why and
    // ends.
    plat::StartAndEnd bounds(stampiro::kProgramTitle);
    // Without a thread the toolkit can neither read the display's events
    // nor paint: said in Italian, on the error output and, where that
    // needs no thread, in a window; before the application is made.
    if (plat::reportNoThreadsOnScreen(argc, argv, stampiro::kProgramTitle))
        return 1;
    plat::GuardedApplication app(argc, argv);
    plat::runInItalian(app);
    app.setApplicationName(stampiro::kProgramTitle);
    plat::setGuardTitle(stampiro::kProgramTitle);
    // Run from a script: nobody answers, and the program ends by itself.
    if (qEnvironmentVariableIsSet("BRONTESA_SCREENSHOT"))
        plat::answerBoxesOnErrorOutput();
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    const bool shown = stampiro::startPreviewer(arguments);
    bounds.started();
    plat::pictureThenQuitWhenAsked();
    return bounds.ending(shown ? app.exec() : 0);
}
