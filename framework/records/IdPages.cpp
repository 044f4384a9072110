#include "framework/records/IdPages.h"

#include "framework/access/DataAccess.h"
#include "platform/controls/ListView.h"

namespace Datovia {

void fillWithIdsByPages(DataAccess& db, plat::ListView* list, const QString& sql)
{
    if (!list)
        return;
    // Read first: a list that cannot be read stays as it was.
    db.Execute(sql, true);
    list->clearItems();
    list->clearColumnHeaders();
    QStringList columns = db.ResultColumns();
    if (!columns.isEmpty())
        columns.removeLast(); // the ID is not shown
    for (const QString& c : columns)
        list->addColumnHeader(c);
    // Each row keeps its ID in the cell after the shown ones.
    db.ListByPages(list, sql);
}

qint64 rowId(const plat::ListView* list, int index)
{
    if (!list || index < 1 || index > list->itemCount())
        return -1;
    const QVariant kept = list->itemKey(index);
    bool ok = false;
    const qint64 id = kept.isValid() ? kept.toLongLong(&ok) : list->cellText(index, list->columnCount()).toLongLong(&ok);
    return ok ? id : -1;
}

} // namespace Datovia
