/*
 * Turns stored and shown figures into numbers to calculate with and into SQL literals to save.
 * storedNumber() does the reading, figureInput() puts 0 where there is no number, and
 * figureLiteral() chooses between the stored value and the shown text.
 */
#include "framework/records/Figures.h"

#include "framework/access/DataAccess.h"
#include "framework/records/RowSnapshot.h"
#include "platform/text/Italian.h"

namespace Datovia {

std::optional<double> storedNumber(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        return plat::parseNumber(value.toString());
    }
}

double figureInput(const QVariant& value)
{
    return storedNumber(value).value_or(0.0);
}

double figureInput(std::optional<double> value)
{
    return value.value_or(0.0);
}

QString figureLiteral(const QVariant& Stored, const QString& Shown)
{
    const auto shown = Shown.trimmed().isEmpty() ? std::optional<double>(0.0) : plat::parseNumber(Shown);
    const auto was = Stored.toString().trimmed().isEmpty() ? std::optional<double>(0.0) : storedNumber(Stored);
    // A stored 12.3456 shown as "12,35" is written back with all its decimals, and a NULL shown as
    // "0,00" stays NULL. Text that reads as no number fails the test and goes to numberLiteral().
    if (shown && was && plat::formatNumber(*shown) == plat::formatNumber(*was))
        return RowSnapshot::storedLiteral(Stored);
    return DataAccess::numberLiteral(Shown);
}

QString figureLiteral(const RowSnapshot& Loaded, const QString& Column, const QString& Shown)
{
    for (qsizetype i = 0; i < Loaded.columns().size(); ++i)
        if (Loaded.columns().at(i).compare(Column, Qt::CaseInsensitive) == 0)
            return figureLiteral(Loaded.values().value(i), Shown);
    return DataAccess::numberLiteral(Shown);
}

} // namespace Datovia
