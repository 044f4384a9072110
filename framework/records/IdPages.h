#pragma once
// Lists read a page at a time whose rows carry their record's ID: the
// query's last column is the ID, kept with its row and not shown, so a
// chosen row is read again by its ID however far down the list it lies.
#include <QString>

namespace plat {
class ListView;
}

namespace Datovia {

class DataAccess;

// Runs sql (its last column the ID), shows its other columns' headers and
// its first page, each next page as the user scrolls to the end.
void fillWithIdsByPages(DataAccess& db, plat::ListView* list, const QString& sql);

// The ID of a row (from 1); -1 when there is none.
qint64 rowId(const plat::ListView* list, int index);

} // namespace Datovia
