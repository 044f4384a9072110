#include "host/HostWindow.h"
#include "platform/Guard.h"

#include "platform/ItalianApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QTimer>

int main(int argc, char** argv)
{
    plat::GuardedApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Brontesa 2"));
    app.setOrganizationName(QStringLiteral("Tessaro"));
    plat::runInItalian(app);
    plat::reported([] { host::HostWindow::registerInstalledModules(); });
    host::HostWindow window;
    window.show();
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
    const QString shot = qEnvironmentVariable("BRONTESA_SCREENSHOT");
    if (!shot.isEmpty())
        QTimer::singleShot(1500, &app, [&] {
            window.grab().save(shot);
            app.quit();
        });
    return app.exec();
}
