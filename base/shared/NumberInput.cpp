#include "base/shared/NumberInput.h"

#include "platform/Controls.h"
#include "platform/Italian.h"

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

// The number of a box formatted with pattern; false when it is no number.
bool formatBox(FText* box, const QString& pattern)
{
    const auto n = plat::parseNumber(box->text());
    if (!n)
        return false;
    const QString shown = plat::formatNumber(*n, pattern);
    if (shown != box->text())
        box->setText(shown);
    return true;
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
        if (!formatBox(box, pattern)) {
            box->setText(QStringLiteral("0"));
            formatBox(box, pattern);
        }
    });
}

void formattedBox(FText* box, const QString& pattern)
{
    selectAllOnEntry(box);
    QObject::connect(box, &FText::Validate, box, [box, pattern](bool&) { formatBox(box, pattern); });
}

} // namespace BRT2Base
