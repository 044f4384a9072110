#pragma once
// The texts of the two printed lists of the library: the banks and the
// budget items, one labelled block per loaded row.
#include <QString>
#include <functional>

namespace TabelleBRT2 {

// Reads one value of a loaded row by field name.
using FieldReader = std::function<QString(int record, const QString& field)>;

QString bankListText(int records, const FieldReader& read);
QString budgetListText(int records, const FieldReader& read);

} // namespace TabelleBRT2
