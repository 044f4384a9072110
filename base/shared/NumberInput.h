#pragma once
// Boxes that take a number in the Italian format (costs, stock levels):
// the typing rules of a number box (see plat::TextBoxBase::setNumberInput);
// leaving turns an empty box into "0" and formats a number; a text in
// another form ("22.5") stays for the save to refuse. A box still showing
// its record's stored value is left as it is (an empty one stays empty,
// more decimals than the pattern stay shown), so a save keeps it.
#include "platform/controls/FieldChecks.h"

#include <QString>
#include <optional>

class FText;

namespace Datovia {
class RowSnapshot;
}

namespace BRT2Base {

// Every rule above, formatting with pattern ("#,0.00", "#,0"); field
// names the box in a refusal shown under title.
void numberBox(FText* box, const QString& pattern, const QString& field,
               const QString& title = QStringLiteral("Brontesa 2"));
// A box typed freely whose number is formatted when it is left (a text
// that is no number stays as typed); entering it selects its text.
void formattedBox(FText* box, const QString& pattern);
// The number a box holds for a sum: an empty box (an empty stored value,
// or one the user emptied) counts as 0; a text that is no number, none.
std::optional<double> boxNumber(const QString& text);
// The check of a card's number boxes before a save (plat::checkNumbers),
// passing over each box that still shows the value loaded (when loaded
// holds a record): the save writes that back as stored, so what it holds
// ("1E-07", a text) is nothing the user typed to refuse.
bool checkTypedNumbers(QWidget* card, const Datovia::RowSnapshot* loaded,
                       std::initializer_list<plat::NumberField> fields, const QString& title);

} // namespace BRT2Base
