#pragma once
// Figures a card works out from others (a line's amount, a document's or
// a job's totals, a price list's prices): worked out from the values a
// save stores, and stored as the card shows them unless the stored figure
// already reads so.
#include <QString>
#include <QVariant>
#include <optional>

namespace Datovia {

class RowSnapshot;

// A stored value as a number to work with: none for NULL or a text that
// reads as no number.
std::optional<double> storedNumber(const QVariant& value);

// An input of a worked-out figure (an amount, a charge, a cost, a markup,
// a discount): its number; an empty one (NULL, '', blanks) or one that
// reads as no number counts as nothing, 0, never as a reason to leave
// the figure out. The cards, their printouts and the pickers read so.
double figureInput(const QVariant& value);
double figureInput(std::optional<double> value);

// The literal a save writes for a figure whose stored value is Stored and
// which the card shows as Shown: the stored value while it reads as Shown
// to the cents the card shows (a figure stored empty reads as 0), so a row
// that agrees with its card is written back as it was; otherwise Shown's
// number, so no saved row contradicts its card.
QString figureLiteral(const QVariant& Stored, const QString& Shown);
// The same for the loaded row's Column (Shown's number when nothing or no
// such column was loaded).
QString figureLiteral(const RowSnapshot& Loaded, const QString& Column, const QString& Shown);

} // namespace Datovia
