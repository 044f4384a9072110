#include "host/HostWindow.h"
#include "host/ScreenCheck.h"
#include "host/ScreenTour.h"
#include "platform/system/Display.h"
#include "platform/core/Threads.h"
#include "platform/system/NoThreads.h"
#include "platform/system/StartAndEnd.h"
#include "platform/files/ProgramFolder.h"
#include "platform/files/SafeFile.h"
#include "platform/work/Guard.h"
#include "platform/work/ScriptedRun.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/printing/Printer.h"

#include "platform/system/ItalianApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QMdiArea>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    // A save past the user's file-size limit is told, never the end of
    // the program.
    plat::failWritesPastSizeLimit();
    // Without a screen the toolkit would abort in English.
    if (plat::reportMissingDisplay(argc, argv, QStringLiteral("Brontesa 2")))
        return 1;
    // A thread refused while the program starts or ends (the toolkit
    // waits for its own for good) leaves it seconds, then it says why and
    // ends.
    plat::StartAndEnd bounds(QStringLiteral("Brontesa 2"));
    // Without a thread the toolkit can neither read the display's events
    // nor paint: said in Italian, on the error output and, where that
    // needs no thread, in a window; before the application is made.
    if (plat::reportNoThreadsOnScreen(argc, argv, QStringLiteral("Brontesa 2")))
        return 1;
    plat::GuardedApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Brontesa 2"));
    app.setOrganizationName(QStringLiteral("Tessaro"));
    plat::runInItalian(app);
    // The print system is read while the user starts working, not at the
    // first print.
    plat::startPrintSystem();
    // Run from a script (pictures of the screens), nobody answers the
    // boxes: each is written to the error output and answered "No" (or
    // "Annulla"), so nothing is written or deleted, and the run goes on.
    const QString shots = qEnvironmentVariable("BRONTESA_SCREENSHOTS");
    const QString shot = qEnvironmentVariable("BRONTESA_SCREENSHOT");
    const bool commands = qEnvironmentVariableIsSet("BRONTESA_COMMANDS");
    if (!shots.isEmpty() || !shot.isEmpty() || commands)
        plat::answerBoxesOnErrorOutput();
    plat::reported([] { host::HostWindow::registerInstalledModules(); });
    host::HostWindow window;
    window.show();
    bounds.started();
    window.checkDatabase();

    // For looking at the suite from a script: open the named modules
    // (comma separated), save a picture of the screen and quit.
    const QString open = qEnvironmentVariable("BRONTESA_OPEN");
    for (const QString& name : open.split(QLatin1Char(','), Qt::SkipEmptyParts))
        window.openModule(name.trimmed());
    // ... and press the named buttons (comma separated) of the last one.
    const QList<QWidget*> opened = window.screens();
    if (!opened.isEmpty())
        for (const QString& name : qEnvironmentVariable("BRONTESA_CLICK").split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (auto* button = opened.last()->findChild<QAbstractButton*>(name.trimmed()))
                button->click();
    // A picture of every screen and dialog, at the size of the display,
    // into the named folder; what the screen check finds goes to the
    // error output, and the exit code says whether it found anything.
    if (!shots.isEmpty()) {
        window.setGeometry(window.screen()->availableGeometry());
        QTimer::singleShot(0, &app, [&] {
            const QDir folder(shots);
            folder.mkpath(QStringLiteral("."));
            int faults = 0;
            host::tourScreens(window, [&](const host::TourStop& stop) {
                QString file = stop.name;
                file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.]+")), QStringLiteral("_"));
                (stop.dialog ? stop.screen->window() : static_cast<QWidget*>(&window))
                    ->grab()
                    .save(folder.filePath(file + QStringLiteral(".png")));
                QList<host::ScreenFault> found = host::checkControls(stop.screen);
                if (!stop.dialog)
                    found << host::checkFrameTitle(stop.screen, stop.frameTitle, stop.progId);
                for (const host::ScreenFault& f : found)
                    if (!host::isException(stop.name, f)) {
                        ++faults;
                        fprintf(stderr, "%s\n", qPrintable(f.text(stop.name)));
                    }
            }, {}, true);
            app.exit(faults ? 1 : 0);
        });
        return bounds.ending(app.exec());
    }
    // Driven line by line from a script's standard input, once started
    // ("pronto" on the standard output): "apri MODULO", "premi PULSANTE"
    // (of the screen in front), "chiudi" (every screen), "fine"; each
    // answered "fatto" once done, the boxes it raised on the error output.
    if (commands) {
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        QObject::connect(input, &QSocketNotifier::activated, &app, [&window, input] {
            QByteArray line;
            char c = 0;
            while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n')
                line += c;
            const QString command = QString::fromUtf8(line).trimmed();
            const QString what = command.section(QLatin1Char(' '), 1).trimmed();
            if (command.isEmpty() || command == QLatin1String("fine")) {
                input->setEnabled(false);
                window.close();
                return;
            }
            if (command.startsWith(QLatin1String("apri ")))
                window.openModule(what);
            else if (command.startsWith(QLatin1String("premi ")) && !window.screens().isEmpty())
                if (auto* button = window.screens().last()->findChild<QAbstractButton*>(what))
                    button->click();
            if (command == QLatin1String("chiudi"))
                window.frame()->closeAllSubWindows();
            std::fprintf(stdout, "fatto %s\n", qPrintable(command));
            std::fflush(stdout);
        });
        std::fprintf(stdout, "pronto\n");
        std::fflush(stdout);
    }
    plat::pictureThenQuitWhenAsked(&window);
    return bounds.ending(app.exec());
}
