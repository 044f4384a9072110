#include "platform/held/HeldStore.h"

#include <QCoreApplication>

namespace plat::held {

std::vector<HeldInput>& heldInput()
{
    static std::vector<HeldInput> all;
    return all;
}

// The toolkit gives the focus on a click only for input from the window
// system, so a click delivered again gives it where it is let through, as
// the toolkit would.
QHash<const QEvent*, Aim>& redelivered()
{
    static QHash<const QEvent*, Aim> all;
    return all;
}

void deliverAgain(HeldInput& input)
{
    input.aim.postedTo = input.to;
    redelivered().insert(input.event.get(), std::move(input.aim));
    QCoreApplication::postEvent(input.to.data(), input.event.release());
}

bool deliveryPending()
{
    QHash<const QEvent*, Aim>& all = redelivered();
    for (auto it = all.begin(); it != all.end();)
        it = it->postedTo ? std::next(it) : all.erase(it);
    return !all.isEmpty();
}

std::vector<HeldInput>& deferred()
{
    static std::vector<HeldInput> all;
    return all;
}

void defer(QObject* to, QEvent* event, Aim aim)
{
    deferred().push_back({to, std::unique_ptr<QEvent>(event->clone()), std::move(aim)});
}

} // namespace plat::held
