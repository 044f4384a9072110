#include "platform/held/Going.h"

#include <QVariant>
#include <QWidget>

namespace plat {

namespace {
const char* const kGoing = "brontesaGoing";
}

bool isBeingDestroyed(const QWidget* w)
{
    // The toolkit marks a widget as soon as its own destructor starts,
    // before it hides itself and deletes its children.
    for (; w; w = w->parentWidget())
        if (qt_qwidget_data(const_cast<QWidget*>(w))->in_destructor)
            return true;
    return false;
}

bool isGoing(const QObject* object)
{
    return object && object->property(kGoing).toBool();
}

void markGoing(QObject* object)
{
    object->setProperty(kGoing, true);
}

} // namespace plat
