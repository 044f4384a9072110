#include "base/shared/IdList.h"

#include "framework/DataAccess.h"
#include "framework/IdPages.h"
#include "platform/ListView.h"

namespace BRT2Base {

void fillWithIds(Datovia::DataAccess& db, plat::ListView* list, const QString& sql)
{
    fillPageWithIds(db, list, sql, 1, -1);
}

qint64 fillPageWithIds(Datovia::DataAccess& db, plat::ListView* list, const QString& sql, int start, int length)
{
    if (!list)
        return 0;
    list->clearItems();
    db.Execute(sql, true);
    const qint64 rows = db.ResultRows();
    db.RetriveData(list, QVariant(start), QVariant(double(length < 0 ? rows : length)));
    const int idColumn = list->columnHeaderCount() - 1;
    if (idColumn < 0)
        return rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = list->topLevelItem(i);
        it->setData(0, Qt::UserRole, it->text(idColumn).toLongLong());
    }
    list->setColumnCount(idColumn); // the ID is not shown
    return rows;
}

void fillWithIdsByPages(Datovia::DataAccess& db, plat::ListView* list, const QString& sql)
{
    Datovia::fillWithIdsByPages(db, list, sql);
}

qint64 rowId(const plat::ListView* list, int index)
{
    return Datovia::rowId(list, index);
}

} // namespace BRT2Base
