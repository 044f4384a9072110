/*
 * Gives widgets numeric handles through two tables, one for each direction, which must change
 * together.
 */
#include "platform/objects/Handles.h"

#include <QHash>
#include <QPointer>

namespace plat {

namespace {
struct Table {
    QHash<qint64, QPointer<QWidget>> widgets;
    QHash<const QWidget*, qint64> handles;
    qint64 next = 0x10000; // looks like a window handle, never 0
};
Table& table()
{
    static Table t;
    return t;
}
} // namespace

qint64 handleFor(QWidget* widget)
{
    if (!widget)
        return 0;
    Table& t = table();
    if (const auto it = t.handles.constFind(widget); it != t.handles.constEnd())
        return it.value();
    const qint64 h = t.next;
    t.next += 4;
    t.widgets.insert(h, widget);
    t.handles.insert(widget, h);
    // Without this, a new widget allocated at the same address would inherit the old handle. The
    // pointer serves as a key and is not dereferenced, the widget being half destroyed.
    QObject::connect(widget, &QObject::destroyed, [widget, h] {
        table().handles.remove(widget);
        table().widgets.remove(h);
    });
    return h;
}

QWidget* widgetFor(qint64 handle)
{
    return table().widgets.value(handle).data();
}

} // namespace plat
