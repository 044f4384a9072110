/*
 * Wires number boxes so leaving one rewrites its text through the pattern, and checks a card's
 * boxes before a save. Both wiring functions use the Validate event and set the text only when
 * formatting changes it. The save check goes by each box's current state, so it needs no record of
 * earlier edits.
 */
#include "base/shared/NumberInput.h"

#include "framework/records/RowSnapshot.h"
#include "platform/controls/Controls.h"
#include "platform/controls/StoredValues.h"
#include "platform/text/Italian.h"
#include "platform/text/Numbers.h"
#include "platform/work/Handlers.h"

namespace BRT2Base {

void numberBox(FText* box, const QString& pattern, const QString& field, const QString& title)
{
    box->setNumberInput(field, title);
    plat::on(box, &FText::Validate, box, [box, pattern](bool&) {
        const QString shown = plat::numberOnLeaving(box->text(), pattern);
        if (shown != box->text())
            box->setText(shown);
    });
}

void formattedBox(FText* box, const QString& pattern)
{
    plat::on(box, &FText::GotFocus, box, [box] {
        box->setSelStart(0);
        box->setSelLength(int(box->text().size()));
    });
    plat::on(box, &FText::Validate, box, [box, pattern](bool&) {
        const QString shown = plat::numberOnLeaving(box->text(), pattern, false);
        if (shown != box->text())
            box->setText(shown);
    });
}

std::optional<double> boxNumber(const QString& text)
{
    // Blanks alone count as empty, so "  " gives 0.0, while unparsable text gives no value;
    // callers must test the optional before summing.
    if (text.trimmed().isEmpty())
        return 0.0;
    return plat::parseNumber(text);
}

bool checkTypedNumbers(QWidget* card, const Datovia::RowSnapshot* loaded,
                       std::initializer_list<plat::NumberField> fields, const QString& title)
{
    for (const plat::NumberField& f : fields) {
        auto* box = card->findChild<QWidget*>(QLatin1String(f.control));
        // With loaded null or holding no record, every box found is checked; a control name
        // missing from the card is skipped.
        if (!box || (loaded && loaded->isTaken() && plat::showsStoredValue(box)))
            continue;
        if (!plat::checkNumber(box, QString::fromUtf8(f.field), f.rule, title))
            return false;
    }
    return true;
}

} // namespace BRT2Base
