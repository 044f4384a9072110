#pragma once
// Work that can last more than a moment: a statistic over years, a book's
// totals, a long print or export. Once it has run for a moment its window
// shows a bar and "Annulla" at its foot, goes on painting, and takes no
// other input until the work ends. The work asks often whether to go on;
// "Annulla", Esc or closing the window make the answer no, and the work
// then leaves everything as it was before it began.
//
// One object per piece of work, made on the stack where the work begins:
//
//     plat::LongWork work(this, QStringLiteral("Calcolo della statistica..."));
//     work.setTotal(rows);
//     for (...) if (!work.progress(done)) return; // stopped: nothing kept
//
// Work done by the database engine in one statement asks through
// LongWork::keepGoing() (the data layer calls it while a statement runs).
// A document painted for the printer or into a PDF file advances the
// current work by one step a page, and stops with it.
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;

namespace plat {

class LettingEventsThrough;

class LongWork {
public:
    // Work that once begun must end (a database upgrade: a file half
    // brought up to date serves no screen) shows its bar without
    // "Annulla", and Esc and closing its window wait for its end.
    enum class Stop { Allowed, Never };
    LongWork(QWidget* window, const QString& text, Stop stop = Stop::Allowed);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // The work's size in steps; 0 (the start) when it is not known: the
    // bar then moves without an end. From here the bar follows the steps,
    // not the rows the engine walks.
    void setTotal(qint64 total);
    // The work is the database engine walking about rows rows: the bar
    // follows the rows its statements have walked so far.
    void setRowsToWalk(qint64 rows);
    // The work has come to done of its total (the bar goes on following
    // the rows walked, when that is the work); false once it is stopped.
    bool progress(qint64 done);
    // The work has come one step further; false once it is stopped.
    bool advance() { return progress(m_done + 1); }
    // The same without a new figure.
    bool keepOn();
    // The window takes its pending events now, whenever it last did (a
    // window just shown paints before the work goes on); false once the
    // work is stopped.
    bool takeEvents();
    // Input to widget (and to what it holds) still reaches it while the
    // work runs: what the user may use meanwhile (a preview's pages, while
    // the rest are laid out).
    void letThrough(QWidget* widget);
    // What the work is doing now, beside its bar.
    void setText(const QString& text);
    QString text() const { return m_text; }
    bool stopped() const { return m_stopped; }
    // Whether it is letting the window's events through now (whoever owns
    // it must not end it from them).
    bool pumping() const { return m_pumping; }
    // A wait's bar kept between the waits of one statement: once back
    // where the work began, input is the screens' again.
    void setBetweenWaits(bool between) { m_betweenWaits = between; }
    bool betweenWaits() const { return m_betweenWaits; }
    // Stops the work as "Annulla" does (unless it cannot be stopped).
    void stop();
    // The work is over: its bar, its "Annulla" and its hold on the window
    // go now, before whatever it leaves open (a preview, a message) shows.
    // Asked afterwards, it still says whether it was stopped.
    void end();
    bool ended() const { return m_ended; }

    // The innermost work under way (nullptr when none).
    static LongWork* current();
    // The program is to end (its main window closed): every work under way
    // stops as "Annulla" stops it (work that cannot be stopped runs to its
    // end), and once none is left the program quits. False when no work
    // runs: the window's own close then ends the program.
    static bool quitWhenDone();
    // Whether the program was asked so to end since its window was set:
    // what the stopped work leaves undone is no news to the user.
    static bool quitAsked();
    // The program's window refused to close after all (a screen's edit
    // not saved): the program goes on, and tells again what it tells.
    static void quitRefused();
    // Closing this window (the program's main window) while work runs
    // anywhere ends the program as quitWhenDone() does.
    static void setProgramWindow(QWidget* window);
    // For the engine's callback: false once the current work is stopped;
    // true when there is none. walked: the rows its statements have walked.
    static bool keepGoing(qint64 walked = -1);

    // The bar shown, once shown (for tests and benchmarks).
    QWidget* panel() const { return m_panel.data(); }
    // Tests and benchmarks: called at each step a work reports (progress,
    // advance), before it asks whether to go on; none by default.
    static void setStepHook(std::function<void(LongWork&)> hook);

private:
    void show();
    void pump();
    void draw();

    QPointer<QWidget> m_window;
    QString m_text;
    // The bar is a child of the window: a window closed and deleted while
    // the work pumps its events takes them along.
    QPointer<QWidget> m_panel;
    QPointer<QProgressBar> m_bar;
    QPointer<QLabel> m_label;
    QObject* m_filter = nullptr;
    // Events the work lets through reach no screen that is not ready.
    std::unique_ptr<LettingEventsThrough> m_through;
    LongWork* m_outer = nullptr;
    qint64 m_total = 0;
    qint64 m_done = 0;
    qint64 m_started = 0;  // ms on the clock below
    bool m_rows = false; // done counts the rows the engine walked
    bool m_stopped = false;
    bool m_pumping = false;
    bool m_betweenWaits = false;
    bool m_ended = false;
    bool m_stoppable = true;
};

// The window long work asked from a widget shows in: the widget's own
// window. Without one, the active window; and when none is active (a
// modal window has just closed and nothing was activated since), the
// modal window still up, else the first ordinary window that shows.
QWidget* workWindow(QWidget* from = nullptr);

// A large value long work leaves behind (a report of a million lines, its
// chart's points) freed on a worker thread: freeing that much took the
// window a tenth of a second without events. What another copy still
// shares is freed with that copy; without an application, at once.
namespace detail {
void countFreedLater();
}
template <class T>
void freeLater(T&& value)
{
    if (!QCoreApplication::instance())
        return;
    detail::countFreedLater();
    QThreadPool::globalInstance()->start([gone = std::forward<T>(value)] {});
}

// How many values have been handed to a worker thread to free (for tests).
qint64 valuesFreedLater();

// How long work runs before its bar shows, and how often its window then
// paints, in milliseconds; returns the previous pair. Tests show the bar
// at once and paint at every step.
std::pair<int, int> setLongWorkTiming(int showAfterMs, int paintEveryMs);

// How many times long work has given its window its events so far (for
// tests and benchmarks).
qint64 longWorkPumps();

} // namespace plat
