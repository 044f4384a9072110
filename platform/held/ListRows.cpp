/*
 * Gives the gate on held input its knowledge of lists: one table of callbacks that answer for
 * rows, and one register of the lists made. A list enters through listMade and leaves through
 * listGone, while its QPointer turns null if it is destroyed first.
 */
#include "platform/held/ListRows.h"
#include "platform/held/Going.h"

#include <QWidget>
#include <algorithm>

namespace plat {

namespace {

ListRows g_rows;

std::vector<QPointer<QWidget>>& allLists()
{
    static std::vector<QPointer<QWidget>> all;
    return all;
}

} // namespace

namespace held {

const ListRows& listRows()
{
    return g_rows;
}

const std::vector<QPointer<QWidget>>& lists()
{
    return allLists();
}

} // namespace held

void setListRows(const ListRows& rows)
{
    g_rows = rows;
}

void listMade(QWidget* list)
{
    allLists().push_back(list);
}

void listGone(QWidget* list)
{
    // Works only while the entry still points to the list: once destruction has cleared it, it no
    // longer matches and keptOfGoneWidgets counts it.
    std::erase_if(allLists(), [list](const QPointer<QWidget>& l) { return l == list; });
}

QStringList keptOfGoneWidgets()
{
    QStringList kept;
    int gone = 0;
    for (const QPointer<QWidget>& list : allLists())
        if (!list)
            ++gone;
        else if (isBeingDestroyed(list))
            kept << QStringLiteral("a list being destroyed (%1)").arg(list->objectName());
    if (gone > 0)
        kept << QStringLiteral("%1 list(s) destroyed without saying so (listGone)").arg(gone);
    return kept;
}

QWidget* screenOf(QWidget* control)
{
    for (QWidget* w = control; w; w = w->parentWidget())
        if (!w->windowTitle().isEmpty())
            return w;
    return nullptr;
}

} // namespace plat
