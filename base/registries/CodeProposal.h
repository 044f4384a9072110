#pragma once
// The next code of a registry's series: prefix and five digits.
#include <QString>
#include <QStringList>

namespace Datovia {
class DataAccess;
}

namespace BRT2Base {

// codes: every code beginning with the prefix, in ascending text order
// (as "order by codice" gives them). The highest code that is the prefix
// and five digits, and whose successor still fits in five digits, gives
// the proposal; with none, prefix + "00000", or, with firstCodeFallback,
// a code derived from the first code in text order.
QString proposeCode(const QString& prefix, const QStringList& codes, bool firstCodeFallback = false);

// The same over the codes of a table that begin with the prefix, read in
// code order; stored, when given, tells whether the table holds the code
// proposed already (the series' last code taken). A query that fails
// (another workstation holding the database) raises its error: a code
// proposed from codes not read could be one already taken.
QString proposeCode(Datovia::DataAccess& db, const QString& table, const QString& prefix,
                    bool firstCodeFallback = false, bool* stored = nullptr);

} // namespace BRT2Base
