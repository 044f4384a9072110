#pragma once
// How much of a table's dated rows a period covers: whether a statement
// over the period reads few of the rows (each found through an index by
// date) or many (far faster read walking the table in storage order).
#include <QDate>
#include <QString>

namespace Datovia {

class DataAccess;

// The share (0 to 1) of the days the rows of table span by their date
// column that the period covers, both days included: two look-ups in the
// column's index. 1 when no row has a date.
double periodShare(DataAccess& db, const QString& table, const QString& column, const QDate& from, const QDate& to);

} // namespace Datovia
