#include "base/shared/NumberInput.h"

#include "platform/Controls.h"
#include "platform/Italian.h"
#include "platform/Numbers.h"

namespace BRT2Base {

namespace {

constexpr int kBackspace = 8;

void selectAllOnEntry(FText* box)
{
    QObject::connect(box, &FText::GotFocus, box, [box] {
        box->setSelStart(0);
        box->setSelLength(int(box->text().size()));
    });
}

// The number of a box formatted with pattern; a text in another form stays.
void formatBox(FText* box, const QString& pattern)
{
    const QString shown = plat::numberOnLeaving(box->text(), pattern, false);
    if (shown != box->text())
        box->setText(shown);
}

} // namespace

bool keepsNumber(const QString& text, int keyAscii)
{
    return keyAscii == kBackspace || plat::IsNumeric(text + QChar(keyAscii));
}

void numberBox(FText* box, const QString& pattern)
{
    selectAllOnEntry(box);
    QObject::connect(box, &FText::KeyPress, box, [box](int& key) {
        if (!keepsNumber(box->text(), key))
            key = 0;
    });
    QObject::connect(box, &FText::Validate, box, [box, pattern](bool&) {
        const QString shown = plat::numberOnLeaving(box->text(), pattern);
        if (shown != box->text())
            box->setText(shown);
    });
}

void formattedBox(FText* box, const QString& pattern)
{
    selectAllOnEntry(box);
    QObject::connect(box, &FText::Validate, box, [box, pattern](bool&) { formatBox(box, pattern); });
}

} // namespace BRT2Base
