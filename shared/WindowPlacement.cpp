#include "shared/WindowPlacement.h"

#include "platform/files/Settings.h"
#include "platform/text/CheckedNumbers.h"
#include "platform/text/StoredNumbers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdlib>

namespace report {

namespace {

// Farther than any screen reaches, and well inside an int once in pixels.
constexpr qint64 kFarthestTwips = 15 * 1'000'000;

constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;

// The window's last place in the normal state: its outer position and
// its size. Qt keeps a maximised window's normal geometry as the inner
// one, which would store the position a frame's width and a title bar's
// height off at every maximised close.
class NormalPlace : public QObject {
public:
    static NormalPlace* find(const QWidget* window)
    {
        return static_cast<NormalPlace*>(window->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly));
    }
    static NormalPlace* keep(QWidget* window)
    {
        NormalPlace* kept = find(window);
        return kept ? kept : new NormalPlace(window);
    }
    QRect place;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if ((t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show || t == QEvent::WindowStateChange)
            && m_window->isVisible() && !(m_window->windowState() & kNotNormal))
            place = QRect(m_window->pos(), m_window->size());
        return false;
    }

private:
    explicit NormalPlace(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(name());
        window->installEventFilter(this);
    }
    static QString name() { return QStringLiteral("NormalPlace"); }
    QWidget* m_window;
};

int readTwips(const QString& program, const QString& section, const QString& key, int defaultTwips)
{
    // The file is the user's: a value that is no number, or one past a
    // window's reach, is the default.
    const auto v = plat::readCNumber(plat::GetSetting(program, section, key, QString::number(defaultTwips)));
    const auto whole = v ? plat::wholeNumber(*v) : std::nullopt;
    return whole && std::abs(*whole) <= kFarthestTwips ? int(*whole) : defaultTwips;
}

void place(QWidget* window, const QString& program, const QString& section, const QRect& defaults)
{
    const int left = readTwips(program, section, QStringLiteral("Left"), defaults.x() * kTwipsPerPixel);
    const int top = readTwips(program, section, QStringLiteral("Top"), defaults.y() * kTwipsPerPixel);
    const int width = readTwips(program, section, QStringLiteral("Width"), defaults.width() * kTwipsPerPixel);
    const int height = readTwips(program, section, QStringLiteral("Height"), defaults.height() * kTwipsPerPixel);
    window->move(left / kTwipsPerPixel, top / kTwipsPerPixel);
    window->resize(qMax(1, width / kTwipsPerPixel), qMax(1, height / kTwipsPerPixel));
    // Where the window goes back to when it starts maximised.
    NormalPlace::keep(window)->place = QRect(window->pos(), window->size());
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
    // The outer position whatever the state: a maximised or minimised
    // window's as it was last seen normal; one never placed here has Qt's
    // inner normal geometry moved out by its frame.
    QRect normal(window->pos(), window->size());
    if (window->windowState() & kNotNormal) {
        const NormalPlace* kept = NormalPlace::find(window);
        if (kept && kept->place.isValid()) {
            normal = kept->place;
        } else if (window->normalGeometry().isValid()) {
            normal = window->normalGeometry();
            normal.translate(window->pos() - window->geometry().topLeft());
        }
    }
    plat::SaveSetting(program, section, QStringLiteral("Left"), QString::number(normal.x() * kTwipsPerPixel));
    plat::SaveSetting(program, section, QStringLiteral("Top"), QString::number(normal.y() * kTwipsPerPixel));
    plat::SaveSetting(program, section, QStringLiteral("Width"), QString::number(normal.width() * kTwipsPerPixel));
    plat::SaveSetting(program, section, QStringLiteral("Height"),
                      QString::number(normal.height() * kTwipsPerPixel));
    batch.finish();
}

} // namespace report
