#include "platform/held/ListRows.h"

#include <QWidget>
#include <algorithm>

namespace plat {

namespace {

ListRows g_rows;

std::vector<QWidget*>& allLists()
{
    static std::vector<QWidget*> all;
    return all;
}

} // namespace

namespace held {

const ListRows& listRows()
{
    return g_rows;
}

const std::vector<QWidget*>& lists()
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
    std::erase(allLists(), list);
}

QWidget* screenOf(QWidget* control)
{
    for (QWidget* w = control; w; w = w->parentWidget())
        if (!w->windowTitle().isEmpty())
            return w;
    return nullptr;
}

} // namespace plat
