/*
 * Prepares the pictures and settings a screen test of the appearance needs. Both pictures are
 * written into the test's folder first, then the three settings are stored, pointing at them or at
 * nothing usable.
 */
#include "platform/testing/AppearanceSettings.h"
#include "platform/testing/TestFolder.h"

#include "platform/files/Settings.h"

#include <QImage>

namespace plat::testing {

namespace {

// Fills the whole picture with the top colour, then repaints rows 5 to 9 with the bottom one.
// Returns the file's path, or an empty string when saving fails.
QString halves(const TestFolder& folder, const QString& name, const QColor& top, const QColor& bottom)
{
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(top);
    for (int y = 5; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixelColor(x, y, bottom);
    const QString file = folder.file(name);
    return picture.save(file) ? file : QString();
}

} // namespace

bool saveAppearance(const TestFolder& folder, const QString& mode, bool pictures)
{
    const QString background = halves(folder, QStringLiteral("sfondo.png"), kBackgroundTop, kBackgroundBottom);
    const QString toolbar = halves(folder, QStringLiteral("barra.png"), kToolbarTop, kToolbarBottom);
    const QString section = QStringLiteral("Generale");
    SaveSetting(kAppName, section, QStringLiteral("Sfondo"), pictures ? background : folder.file(QStringLiteral("nessuna.png")));
    SaveSetting(kAppName, section, QStringLiteral("ToolBar"), pictures ? toolbar : QString());
    SaveSetting(kAppName, section, QStringLiteral("Mode"), mode);
    // The pictures are written even when the settings do not name them, so the result depends on
    // both files in either case.
    return !background.isEmpty() && !toolbar.isEmpty();
}

} // namespace plat::testing
