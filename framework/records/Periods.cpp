#include "framework/records/Periods.h"

#include "framework/access/DataAccess.h"

#include <algorithm>

namespace Datovia {

double periodShare(DataAccess& db, const QString& table, const QString& column, const QDate& from, const QDate& to)
{
    const QString name = QLatin1Char('[') + QString(column).remove(QLatin1Char(']')) + QLatin1Char(']');
    // Each bound its own subquery: the engine then reads it at one end of
    // the column's index, where min() and max() together scan the table.
    const QString source = QLatin1Char('[') + QString(table).remove(QLatin1Char(']')) + QLatin1Char(']');
    const QVariantList span = db.ReadValues(
        QStringLiteral("select (select min(%1) from %2), (select max(%1) from %2)").arg(name, source));
    const QDate first = QDate::fromString(span.value(0).toString().left(10), Qt::ISODate);
    const QDate last = QDate::fromString(span.value(1).toString().left(10), Qt::ISODate);
    if (!first.isValid() || !last.isValid())
        return 1;
    const qint64 days = std::min(to, last).toJulianDay() - std::max(from, first).toJulianDay() + 1;
    return std::clamp(double(days) / double(first.daysTo(last) + 1), 0.0, 1.0);
}

} // namespace Datovia
