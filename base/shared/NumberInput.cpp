#include "base/shared/NumberInput.h"

#include "platform/controls/Controls.h"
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
    if (text.trimmed().isEmpty())
        return 0.0;
    return plat::parseNumber(text);
}

} // namespace BRT2Base
