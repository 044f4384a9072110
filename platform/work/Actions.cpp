// The user actions under way on each thread (Actions.h).
#include "platform/work/Actions.h"

#include <QApplication>
#include <QThread>

namespace plat {

namespace actions {

std::vector<Action*>& actionsUnderWay()
{
    thread_local std::vector<Action*> all;
    return all;
}

Action*& looseAction()
{
    // Whoever deletes the action must also null this pointer, or currentAction() would hand out a
    // dangling one.
    thread_local Action* loose = nullptr;
    return loose;
}

bool onWindowThread()
{
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

int loopLevel()
{
    return QThread::currentThread() ? QThread::currentThread()->loopLevel() : 0;
}

Action* currentAction()
{
    // The loose action counts only while the list is empty; null when there is neither.
    return actionsUnderWay().empty() ? looseAction() : actionsUnderWay().back();
}

bool anyInside()
{
    // The whole list is searched, since an outer action may be waiting while an inner one is not.
    for (const Action* a : actionsUnderWay())
        if (a->inside > 0)
            return true;
    return looseAction() && looseAction()->inside > 0;
}

} // namespace actions

} // namespace plat
