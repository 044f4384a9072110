#include "shared/WindowPlacement.h"

#include "platform/Settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace report {

namespace {

int readTwips(const QString& program, const QString& section, const QString& key, int defaultTwips)
{
    bool ok = false;
    const double v = plat::GetSetting(program, section, key, QString::number(defaultTwips)).toDouble(&ok);
    return ok ? int(v) : defaultTwips;
}

void place(QWidget* window, const QString& program, const QString& section, const QRect& defaults)
{
    const int left = readTwips(program, section, QStringLiteral("Left"), defaults.x() * kTwipsPerPixel);
    const int top = readTwips(program, section, QStringLiteral("Top"), defaults.y() * kTwipsPerPixel);
    const int width = readTwips(program, section, QStringLiteral("Width"), defaults.width() * kTwipsPerPixel);
    const int height = readTwips(program, section, QStringLiteral("Height"), defaults.height() * kTwipsPerPixel);
    window->move(left / kTwipsPerPixel, top / kTwipsPerPixel);
    window->resize(qMax(1, width / kTwipsPerPixel), qMax(1, height / kTwipsPerPixel));
    const int current = window->isMaximized() ? 2 : 0;
    const int state = readTwips(program, section, QStringLiteral("State"), current);
    if (state == 2)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    else
        window->setWindowState(window->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
}

} // namespace

void LoadWindowPlacement(QWidget* window, const QString& program, const QString& section)
{
    place(window, program, section, QRect(window->pos(), window->size()));
}

void LoadMainWindowPlacement(QWidget* window, const QString& program, const QString& section)
{
    QRect area(0, 0, 800, 600);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // As the original: the right and bottom edges stand for width and height.
    place(window, program, section, QRect(area.left(), area.top(), area.right(), area.bottom()));
}

void SaveWindowPlacement(QWidget* window, const QString& program, const QString& section)
{
    // The five values in one write of the file.
    plat::SettingsBatch batch;
    if (!window->isMinimized())
        plat::SaveSetting(program, section, QStringLiteral("State"),
                          QString::number(window->isMaximized() ? 2 : 0));
    QRect normal = window->isMaximized() || window->isMinimized() ? window->normalGeometry() : QRect();
    if (!normal.isValid())
        normal = QRect(window->pos(), window->size());
    plat::SaveSetting(program, section, QStringLiteral("Left"), QString::number(normal.x() * kTwipsPerPixel));
    plat::SaveSetting(program, section, QStringLiteral("Top"), QString::number(normal.y() * kTwipsPerPixel));
    plat::SaveSetting(program, section, QStringLiteral("Width"), QString::number(normal.width() * kTwipsPerPixel));
    plat::SaveSetting(program, section, QStringLiteral("Height"),
                      QString::number(normal.height() * kTwipsPerPixel));
    batch.finish();
}

} // namespace report
