#pragma once
// Lists whose rows carry their record's ID: the query's last column is
// the ID, kept with its row and not shown, so a chosen row is always read
// again by its ID, whatever the order, the filter or the number of rows.
#include <QString>
#include <QStringList>

namespace Datovia {
class DataAccess;
}
namespace plat {
class ListView;
}

namespace BRT2Base {

// Runs sql (its last column the ID) and shows every row of it.
void fillWithIds(Datovia::DataAccess& db, plat::ListView* list, const QString& sql);

// Runs sql (its last column the ID) and shows its first page, each next
// page as the user scrolls to the end of the list.
void fillWithIdsByPages(Datovia::DataAccess& db, plat::ListView* list, const QString& sql);

// Runs sql (its last column the ID) and shows length rows of it from row
// start (from 1); returns the query's row count.
qint64 fillPageWithIds(Datovia::DataAccess& db, plat::ListView* list, const QString& sql, int start, int length);

// The ID of a row (from 1); -1 when there is none.
qint64 rowId(const plat::ListView* list, int index);

// The place (from 1) of the row whose ID is id among the rows of sql, in
// its order (ID one of its columns); 0 when sql does not list it. Where
// a saved record now stands in its list.
qint64 rowNumberOf(Datovia::DataAccess& db, const QString& sql, qint64 id);

// The row of sql whose ID is id as a list fills it (texts by the rules
// of GetData, every column); empty when sql does not list it. What a list
// row shows now, to compare with what it showed.
QStringList listedRow(Datovia::DataAccess& db, const QString& sql, qint64 id);

// A row's texts as list draws them: each column's mask applied (amounts
// as "1.234,50").
void maskAsShown(const plat::ListView* list, QStringList& row);

// A list statement's tail with ID as the last key of its order (" order
// by ID", the table's own order, when it has none): equal keys keep one
// order from page to page, and a page continues from the sort key of the
// rows next to it.
QString orderedById(const QString& tail);

} // namespace BRT2Base
