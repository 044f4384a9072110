#pragma once
// Where a record stands in a paged list: the page holding it is found by
// its sort key, without reading the pages before it.
#include <QString>

namespace Datovia {

class DataAccess;

// How many rows of a list query (over one table, ordered by plain columns
// ending with ID, as keyset paging takes them) come before the row whose
// ID is ID; -1 when the query does not hold that row or is not such a list.
qint64 RowPosition(DataAccess& db, const QString& SQL, qint64 ID);

} // namespace Datovia
