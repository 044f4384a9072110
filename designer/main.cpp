// Formaro: edits a report template as boxes on an A4 sheet and saves it
// as a user template for the previewer.
#include "designer/Startup.h"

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
    if (plat::reportMissingDisplay(argc, argv, formaro::kProgramTitle))
        return 1;
    // A thread refused while the program starts or ends (the toolkit
    // waits for its own for good) leaves it seconds, then it says why and
    // ends.
    plat::StartAndEnd bounds(formaro::kProgramTitle);
    // Without a thread the toolkit can neither read the display's events
    // nor paint: said in Italian, on the error output and, where that
    // needs no thread, in a window; before the application is made.
    if (plat::reportNoThreadsOnScreen(argc, argv, formaro::kProgramTitle))
        return 1;
    plat::GuardedApplication app(argc, argv);
    plat::runInItalian(app);
    app.setApplicationName(formaro::kProgramTitle);
    plat::setGuardTitle(formaro::kProgramTitle);
    // Run from a script: nobody answers, and the program ends by itself.
    if (qEnvironmentVariableIsSet("BRONTESA_SCREENSHOT"))
        plat::answerBoxesOnErrorOutput();
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    formaro::startDesigner(arguments);
    bounds.started();
    plat::pictureThenQuitWhenAsked();
    return bounds.ending(app.exec());
}
