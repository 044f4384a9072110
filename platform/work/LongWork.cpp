#include "platform/work/LongWork.h"

#include "platform/core/WorkUnderWay.h"

#include "platform/held/HoldingScreens.h"
#include "platform/held/ScreenReady.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <utility>

namespace plat {

namespace {

int g_showAfterMs = 400;
int g_paintEveryMs = 40;
LongWork* g_current = nullptr;
// The program quits once the work under way has unwound.
bool g_quitWhenDone = false;
bool g_quitAsked = false; // since the program's window was set
QPointer<QWidget> g_programWindow;
qint64 g_pumps = 0;
std::function<void(LongWork&)> g_stepHook;

qint64 now()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// When the window last took its events (ms on the clock above): in a work's
// own loop, or in any other, so that works run one after the other in one
// handler share one clock, and the window never waits for their sum.
qint64 g_lastTurn = 0;

void noteTurns()
{
    static bool noted = false;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (noted || !dispatcher || !QCoreApplication::instance() ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    noted = true;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, QCoreApplication::instance(),
                     [] { g_lastTurn = now(); });
    g_lastTurn = now();
}

bool within(QObject* object, const QWidget* ancestor)
{
    auto* w = qobject_cast<QWidget*>(object);
    return w && ancestor && (w == ancestor || ancestor->isAncestorOf(w));
}

// A key's shortcut reaches its shortcut or action object, not a widget:
// it is the window's input when it belongs to a widget of the window, or
// when it answers in every window of the program (F1's help).
bool shortcutWithin(QObject* object, const QWidget* window)
{
    if (auto* shortcut = qobject_cast<QShortcut*>(object))
        return shortcut->context() == Qt::ApplicationShortcut || within(shortcut->parent(), window);
    if (auto* action = qobject_cast<QAction*>(object)) {
        if (action->shortcutContext() == Qt::ApplicationShortcut)
            return true;
        for (QObject* owner : action->associatedObjects())
            if (within(owner, window))
                return true;
        return within(action->parent(), window);
    }
    return false;
}

// The bar across the window's whole width at its foot.
void placeAtFoot(QWidget* panel, const QWidget* window)
{
    const int height = panel->sizeHint().height();
    panel->setGeometry(0, std::max(0, window->height() - height), window->width(), height);
}

// While work runs the user reaches only its "Annulla" in the work's
// window: other input there would start a second action on the data the
// work is reading. Another window (a dialog the work opens) is left alone.
// Esc and closing the window stop the work; the window stays until it has
// (work that cannot be stopped holds them back until it ends).
class InputGate : public QObject {
public:
    InputGate(LongWork* work, QWidget* window)
        : m_work(work)
        , m_window(window)
        , m_level(QThread::currentThread()->loopLevel())
    {
    }
    QPointer<QWidget> panel;
    QList<QPointer<QWidget>> open;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The bar stays at the foot of a window made larger or smaller.
        if (event->type() == QEvent::Resize && panel && watched == m_window.data())
            placeAtFoot(panel, m_window);
        if (event->type() == QEvent::Close && m_window &&
            (watched == m_window.data() || watched == m_window->window())) {
            if (!g_programWindow || watched != g_programWindow.data() || !LongWork::quitWhenDone())
                m_work->stop();
            event->ignore();
            return true;
        }
        if (!isUserInput(event->type()) || !m_window)
            return false;
        // Input given where a wait began, once it is over (its bar not yet
        // gone), comes after it: it is the screens', never dropped.
        if (m_work->betweenWaits() && QThread::currentThread()->loopLevel() <= m_level)
            return false;
        const bool shortcut = event->type() == QEvent::Shortcut && shortcutWithin(watched, m_window->window());
        if (!shortcut && !within(watched, m_window->window()))
            return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_work->stop();
            return true;
        }
        for (const QPointer<QWidget>& usable : open)
            if (!shortcut && within(watched, usable))
                return false;
        if (within(watched, panel))
            return false;
        // A wait keeps the screens' input for its end (HoldingScreens).
        return !holdingScreens();
    }

private:
    LongWork* m_work;
    QPointer<QWidget> m_window;
    int m_level;
};

} // namespace

qint64 longWorkPumps() { return g_pumps; }

namespace {
std::atomic<qint64> g_freedLater{0};
} // namespace

void detail::countFreedLater() { ++g_freedLater; }

qint64 valuesFreedLater() { return g_freedLater; }

std::pair<int, int> setLongWorkTiming(int showAfterMs, int paintEveryMs)
{
    const std::pair<int, int> old{g_showAfterMs, g_paintEveryMs};
    g_showAfterMs = showAfterMs;
    g_paintEveryMs = paintEveryMs;
    return old;
}

QWidget* workWindow(QWidget* from)
{
    if (from)
        return from->window();
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w->isVisible() && !w->isMinimized() && (type == Qt::Window || type == Qt::Dialog))
            return w;
    }
    return nullptr;
}

LongWork::LongWork(QWidget* window, const QString& text, Stop stop)
    : m_window(window)
    , m_text(text)
    , m_through(std::make_unique<LettingEventsThrough>())
    , m_outer(g_current)
    , m_started(now())
    , m_stoppable(stop == Stop::Allowed)
{
    noteTurns();
    g_current = this;
    // Work may run where there is no window at all (a program without
    // widgets): the gate goes on whatever application there is.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        auto* gate = new InputGate(this, window);
        m_filter = gate;
        app->installEventFilter(gate);
    }
    if (g_showAfterMs <= 0)
        keepOn();
}

LongWork::~LongWork()
{
    end();
}

void LongWork::end()
{
    if (m_ended)
        return;
    m_ended = true;
    // Out of the chain of works under way, wherever it stands in it.
    if (g_current == this) {
        g_current = m_outer;
    } else {
        for (LongWork* inner = g_current; inner; inner = inner->m_outer)
            if (inner->m_outer == this) {
                inner->m_outer = m_outer;
                break;
            }
    }
    m_outer = nullptr;
    m_through.reset();
    delete m_filter;
    m_filter = nullptr;
    delete m_panel.data();
    if (!g_current)
        longWorkEnded();
    // A quit asked while the work ran: a quit posted then would have been
    // dropped by the next loop the work ran for its window's events.
    if (!g_current && std::exchange(g_quitWhenDone, false))
        if (QCoreApplication* app = QCoreApplication::instance())
            QTimer::singleShot(0, app, [] { QCoreApplication::quit(); });
}

bool LongWork::quitWhenDone()
{
    if (!g_current)
        return false;
    g_quitWhenDone = true;
    g_quitAsked = true;
    for (LongWork* work = g_current; work; work = work->m_outer)
        work->stop();
    return true;
}

void LongWork::setProgramWindow(QWidget* window)
{
    g_programWindow = window;
    g_quitAsked = false;
}

bool LongWork::quitAsked()
{
    return g_quitAsked;
}

void LongWork::quitRefused()
{
    g_quitAsked = false;
    // The input the close dropped is no longer the user's choice to end.
    programCloseRefused();
}

LongWork* LongWork::current()
{
    return g_current;
}

namespace {
// The layers below learn from here whether work is under way.
const bool g_answering = [] {
    answerWorkUnderWay([] { return LongWork::current() != nullptr; }, [] { return LongWork::keepGoing(); },
                       [] { return LongWork::quitAsked(); });
    return true;
}();
} // namespace

bool LongWork::keepGoing(qint64 walked)
{
    // Work belongs to the window's thread; another thread's drawing or
    // reading has no window to keep alive.
    const QCoreApplication* app = QCoreApplication::instance();
    if ((app && QThread::currentThread() != app->thread()) || !g_current)
        return true;
    if (walked >= 0 && g_current->m_rows)
        g_current->m_done = walked;
    return g_current->keepOn();
}

void LongWork::setTotal(qint64 total)
{
    m_total = std::max<qint64>(0, total);
    m_rows = false;
}

void LongWork::setRowsToWalk(qint64 rows)
{
    setTotal(rows);
    m_rows = true;
}

bool LongWork::progress(qint64 done)
{
    // While the engine walks rows, the bar follows them, not the steps.
    if (!m_rows)
        m_done = done;
    if (g_stepHook)
        g_stepHook(*this);
    return keepOn();
}

void LongWork::setStepHook(std::function<void(LongWork&)> hook)
{
    g_stepHook = std::move(hook);
}

void LongWork::letThrough(QWidget* widget)
{
    if (m_filter && widget)
        static_cast<InputGate*>(m_filter)->open.append(widget);
}

void LongWork::setText(const QString& text)
{
    m_text = text;
    if (m_label)
        m_label->setText(text);
}

void LongWork::stop()
{
    if (m_stoppable)
        m_stopped = true;
}

// Stopped, the work still lets its window paint and answer while it
// unwinds, until it is gone.
bool LongWork::keepOn()
{
    if (m_pumping || m_ended)
        return !m_stopped;
    const qint64 t = now();
    if (!m_panel && !m_stopped && t - m_started >= g_showAfterMs)
        show();
    // The window paints and hears Esc before the bar shows, too.
    if (t - g_lastTurn >= g_paintEveryMs)
        pump();
    return !m_stopped;
}

bool LongWork::takeEvents()
{
    if (!m_pumping && !m_ended)
        pump();
    return !m_stopped;
}

void LongWork::show()
{
    if (!m_window)
        return;
    auto* frame = new QFrame(m_window);
    frame->setObjectName(QStringLiteral("LongWork"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(8, 4, 8, 4);
    auto* label = new QLabel(m_text, frame);
    label->setObjectName(QStringLiteral("LongWorkText"));
    m_label = label;
    m_bar = new QProgressBar(frame);
    m_bar->setObjectName(QStringLiteral("LongWorkBar"));
    m_bar->setTextVisible(false);
    row->addWidget(label);
    row->addWidget(m_bar, 1);
    if (m_stoppable) {
        auto* cancel = new QPushButton(QStringLiteral("Annulla"), frame);
        cancel->setObjectName(QStringLiteral("LongWorkAnnulla"));
        QObject::connect(cancel, &QPushButton::clicked, [this] { stop(); });
        row->addWidget(cancel);
    }
    placeAtFoot(frame, m_window);
    m_panel = frame;
    if (m_filter)
        static_cast<InputGate*>(m_filter)->panel = frame;
    draw();
    frame->show();
    frame->raise();
    pump();
}

void LongWork::draw()
{
    if (!m_bar)
        return;
    if (m_total <= 0) {
        m_bar->setRange(0, 0);
        return;
    }
    // The bar's range is an int: large totals are drawn in thousandths.
    m_bar->setRange(0, 1000);
    m_bar->setValue(int(std::clamp<qint64>(m_done * 1000 / m_total, 0, 1000)));
}

// The window's pending events (painting, "Annulla") in an event loop of
// their own, so that a handler's error there is shown by its own guard.
void LongWork::pump()
{
    m_pumping = true;
    ++g_pumps;
    draw();
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    g_lastTurn = now();
    m_pumping = false;
}

} // namespace plat
