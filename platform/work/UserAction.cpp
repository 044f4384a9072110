// One user action (BusyWait.h): the budget its waits share, what it
// tells once it ends, the refresh it offers, and the look that reads a
// refused list again once the database is free.
#include "platform/work/BusyWait.h"

#include "platform/work/Actions.h"
#include "platform/work/LongWork.h"
#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/held/HoldingScreens.h"
#include "platform/held/ScreenReady.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

namespace plat {

using namespace actions;

UserAction::UserAction(QObject* to)
{
    if (!onWindowThread())
        return;
    const int level = loopLevel();
    if (!actionsUnderWay().empty() && actionsUnderWay().back()->level >= level)
        return;
    auto* action = new Action;
    action->level = level;
    action->to = to;
    actionsUnderWay().push_back(action);
    m_own = true;
}

void actionReaches(QObject* receiver, int eventType)
{
    if (!onWindowThread() || actionsUnderWay().empty() || !receiver || !receiver->isWidgetType()
        || !isUserInput(eventType))
        return;
    // The window system gives input to the top-level window, which passes
    // it on to the control under the pointer or with the focus: that
    // control's screen is the action's.
    Action* action = actionsUnderWay().back();
    if (action->level == loopLevel() && !(action->to && action->to->isWidgetType()))
        action->to = receiver;
}

namespace {

// The screen an object lies in: the nearest widget with a title.
QWidget* screenOf(QObject* object)
{
    for (QObject* o = object; o; o = o->parent())
        if (o->isWidgetType() && !static_cast<QWidget*>(o)->windowTitle().isEmpty())
            return static_cast<QWidget*>(o);
    return nullptr;
}

const char* const kRefreshOffer = "brontesaRefreshOffer";

class RefreshOffer : public QObject {
public:
    RefreshOffer(QWidget* screen, std::function<void()> refresh)
        : QObject(screen)
        , refresh(std::move(refresh))
    {
        setObjectName(QLatin1String(kRefreshOffer));
    }
    std::function<void()> refresh;
};

RefreshOffer* offerFor(QObject* object)
{
    for (QObject* o = object; o; o = o->parent())
        if (auto* offer = o->findChild<RefreshOffer*>(QLatin1String(kRefreshOffer), Qt::FindDirectChildrenOnly))
            return offer;
    return nullptr;
}

const char* const kReadAgain = "brontesaReadAgain";
// How often a screen whose list was refused looks whether it can read it.
constexpr int kReadAgainMs = 500;

// A screen's refresh tried now and then, till a try meets no hold, or
// till what was refused (its lists, or the screen) has been read by any
// other means.
class ReadAgain : public QObject {
public:
    explicit ReadAgain(RefreshOffer* offer)
        : QObject(offer)
        , m_offer(offer)
    {
        setObjectName(QLatin1String(kReadAgain));
        // The screen's own timer: held with the screen's while a wait runs.
        m_timer = new QTimer(this);
        m_timer->setInterval(kReadAgainMs);
        connect(m_timer, &QTimer::timeout, this, [this] { tryAgain(); });
        m_timer->start();
    }

    void waitFor(QObject* unread)
    {
        if (!m_unread.contains(unread))
            m_unread.append(unread);
    }

    // list read: the look ends once nothing it waits for is left unread.
    void read(QObject* list)
    {
        m_unread.removeIf([list](const QPointer<QObject>& unread) {
            for (QObject* o = list; o; o = o->parent())
                if (o == unread.data())
                    return true;
            return !unread;
        });
        if (m_unread.isEmpty())
            end();
    }

private:
    void end()
    {
        m_timer->stop();
        // A list refused from here on asks for a look of its own.
        setObjectName(QString());
        deleteLater();
    }

    void tryAgain()
    {
        // Never inside other work, nor under a dialog the screen may wait
        // on: its handler would find its list changed under it.
        if (anyInside() || holdingScreens() || lettingEventsThrough() || LongWork::current() ||
            QApplication::activeModalWidget())
            return;
        const UserAction quiet(m_timer);
        Action* action = currentAction();
        if (!action || action->to != m_timer || !m_offer->refresh)
            return;
        // Its statements fail at once if the database is still held, and
        // nothing more is told of it.
        action->refused = true;
        action->told = true;
        action->metHeld = false;
        m_offer->refresh();
        if (!action->metHeld)
            end();
    }

    RefreshOffer* m_offer;
    QTimer* m_timer;
    QList<QPointer<QObject>> m_unread;
};

ReadAgain* readAgainIn(QObject* inScreen)
{
    RefreshOffer* offer = offerFor(inScreen);
    return offer ? offer->findChild<ReadAgain*>(QLatin1String(kReadAgain), Qt::FindDirectChildrenOnly) : nullptr;
}

// What held the database while the action waited, as its messages say it.
QString heldBy(const Action& action)
{
    return action.afterCopy ? QStringLiteral("da una copia di sicurezza in corso")
                            : QStringLiteral("da un'altra postazione");
}

// The action's write is stored; reads after it were refused, the screens'
// named (none: the window the user works in). Told once, never as a
// refusal: the user who retried would store it again.
void tellStoredNotShown(Action& action, const QList<QWidget*>& screens)
{
    QStringList names;
    QList<QPointer<QObject>> offers;
    for (QWidget* screen : screens) {
        names << QStringLiteral("\"%1\"").arg(screen->windowTitle());
        if (RefreshOffer* offer = offerFor(screen))
            offers << offer;
    }
    const bool many = names.size() > 1;
    QString text = QStringLiteral("Le modifiche sono state salvate, ma ");
    if (names.isEmpty())
        text += QStringLiteral("la finestra non è stata aggiornata");
    else if (many)
        text += QStringLiteral("le finestre %1 non sono state aggiornate").arg(names.join(QStringLiteral(", ")));
    else
        text += QStringLiteral("la finestra %1 non è stata aggiornata").arg(names.first());
    text += QStringLiteral(" perché il database è in uso %1.").arg(heldBy(action));
    if (offers.isEmpty()) {
        MsgBox(text + (many ? QStringLiteral("\nPer vederle aggiornate, chiuderle e riaprirle tra qualche istante.")
                            : QStringLiteral("\nPer vederla aggiornata, chiuderla e riaprirla tra qualche istante.")),
               vbExclamation, messageTitle());
        return;
    }
    if (MsgBox(text + (many ? QStringLiteral("\nAggiornarle adesso?") : QStringLiteral("\nAggiornarla adesso?")),
               vbYesNo | vbExclamation, messageTitle()) == vbYes)
        action.refresh = offers;
}

// A refresh asked for runs as an action of its own, once the one that
// stored the write has ended (its screen back out of its edit).
void refreshLater(const QList<QPointer<QObject>>& offers)
{
    for (const QPointer<QObject>& offer : offers)
        if (offer)
            QMetaObject::invokeMethod(
                offer.data(),
                [offer] {
                    auto* asked = static_cast<RefreshOffer*>(offer.data());
                    if (!asked || !asked->refresh)
                        return;
                    // Reached through another action's wait, it is that one's
                    // to tell.
                    if (Action* action = currentAction(); action && !anyInside())
                        action->refreshing = qobject_cast<QWidget*>(asked->parent());
                    asked->refresh();
                },
                Qt::QueuedConnection);
}

// A refresh of stored changes that another workstation's hold refused:
// the changes are stored and the screen is brought up to date by itself
// once the database is free, as a refused list is.
void tellNotRefreshedYet(QWidget* screen, const Action& action)
{
    if (RefreshOffer* offer = offerFor(screen)) {
        ReadAgain* look = readAgainIn(screen);
        if (!look)
            look = new ReadAgain(offer);
        look->waitFor(screen);
    }
    MsgBox(QStringLiteral("Le modifiche sono state salvate, ma la finestra \"%1\" non è stata ancora aggiornata "
                          "perché il database è in uso %2: sarà aggiornata appena il database sarà libero.")
               .arg(screen->windowTitle(), heldBy(action)),
           vbExclamation, messageTitle());
}

// The action whose wait lets through the events that reached action.
Action* waitingAround(const Action* action)
{
    for (Action* a : actionsUnderWay())
        if (a != action && a->inside > 0)
            return a;
    return looseAction() && looseAction() != action && looseAction()->inside > 0 ? looseAction() : nullptr;
}

// Reads of screens refused inside action's wait, or its own after its
// commit: told once it has ended. Once a write of it is stored, as stored
// (its screen first); otherwise naming each screen its own warning did
// not cover.
void tellUnread(Action& action)
{
    // The program is closing: nothing to bring up to date or retry.
    if (LongWork::quitAsked())
        return;
    QWidget* own = screenOf(action.to);
    const bool refreshRefused = action.refreshing && action.unshown;
    if (refreshRefused) {
        tellNotRefreshedYet(action.refreshing, action);
        own = action.refreshing;
    }
    QList<QWidget*> screens;
    if (action.committed && action.unshown && own)
        screens.append(own);
    for (const QPointer<QWidget>& screen : std::as_const(action.unread))
        if (screen && !screens.contains(screen.data()) && !((action.told || refreshRefused) && screen.data() == own))
            screens.append(screen.data());
    if (action.committed) {
        if (action.unshown || !screens.isEmpty())
            tellStoredNotShown(action, screens);
        return;
    }
    for (QWidget* screen : std::as_const(screens))
        MsgBox(QStringLiteral("Il database è in uso %1: la finestra \"%2\" non è stata aggiornata. Riprovare tra "
                              "qualche istante.")
                   .arg(heldBy(action), screen->windowTitle()),
               vbExclamation, messageTitle());
}

} // namespace

UserAction::~UserAction()
{
    if (!m_own)
        return;
    Action* action = actionsUnderWay().back();
    actionsUnderWay().pop_back();
    const std::unique_ptr<Action> gone(action);
    // Its bar and its hold end with it, wherever it stands among the works
    // under way.
    action->held.reset();
    action->wait.work.reset();
    if (!action->unread.isEmpty() || action->unshown)
        tellUnread(*action);
    refreshLater(action->refresh);
}

void offerRefresh(QWidget* screen, std::function<void()> refresh)
{
    if (!screen)
        return;
    delete screen->findChild<QObject*>(QLatin1String(kRefreshOffer), Qt::FindDirectChildrenOnly);
    new RefreshOffer(screen, std::move(refresh));
}

void readAgainOnceFree(QObject* inScreen)
{
    const Action* action = onWindowThread() ? currentAction() : nullptr;
    if (!action || !action->metHeld)
        return;
    RefreshOffer* offer = offerFor(inScreen);
    if (!offer)
        return;
    ReadAgain* look = readAgainIn(inScreen);
    if (!look)
        look = new ReadAgain(offer);
    look->waitFor(inScreen);
}

void listRead(QObject* list)
{
    if (!list || !onWindowThread())
        return;
    if (ReadAgain* look = readAgainIn(list))
        look->read(list);
}

namespace {
std::function<void()>& commitSeam()
{
    static std::function<void()> seam;
    return seam;
}
} // namespace

void writeCommitted()
{
    if (!onWindowThread())
        return;
    if (Action* action = currentAction())
        action->committed = true;
    if (const std::function<void()> seam = commitSeam())
        seam();
}

bool actionCommitted()
{
    const Action* action = onWindowThread() ? currentAction() : nullptr;
    return action && action->committed;
}

void setCommitSeam(std::function<void()> seam)
{
    commitSeam() = std::move(seam);
}

bool mayTellBusy(bool ofAWrite)
{
    Action* action = onWindowThread() ? currentAction() : nullptr;
    if (!action)
        return true;
    // Refused inside another action's wait: that one tells it once it
    // ends, naming the screen, rather than a box inside its wait.
    if (Action* waiting = waitingAround(action)) {
        action->told = true;
        // Kept out by this program's own commit syncing on a slow disk:
        // no other workstation to name (a list left unread reads again
        // by itself once the commit is through).
        if (QWidget* screen = screenOf(action->to); screen && !waiting->onDisk)
            waiting->unread.append(screen);
        return false;
    }
    // Refused inside the action's own wait, by a call its events let
    // through with no action of its own (a program whose toolkit makes
    // none): the database is held by this very statement, not by another
    // workstation, and the statement that waits goes on.
    if (action->inside > 0)
        return false;
    // A refresh of stored changes refused: said once it has ended, as not
    // done yet.
    if (action->refreshing && !action->committed && !ofAWrite) {
        action->unshown = true;
        return false;
    }
    // A write of the action is stored whatever its reads met afterwards:
    // said once the action has ended, with the screens its wait left
    // unread.
    if (action->committed && !ofAWrite) {
        // An action of its own for one statement has no end to tell it at.
        if (action == looseAction() && !std::exchange(action->told, true)) {
            QList<QWidget*> own;
            if (QWidget* screen = screenOf(action->to))
                own.append(screen);
            tellStoredNotShown(*action, own);
        } else {
            action->unshown = true;
        }
        return false;
    }
    // Closing the program stopped the wait: the user asked for the end,
    // there is nothing to retry.
    if (LongWork::quitAsked())
        return false;
    return !std::exchange(action->told, true);
}

} // namespace plat
