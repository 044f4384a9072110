#pragma once
// The checks that refuse a typed number or date with an Italian message
// naming the field, before anything is written, and put the focus back in
// its box.
#include "platform/text/Numbers.h"

#include <initializer_list>

class QWidget;

namespace plat {

// The check a screen runs before it writes: reads the text of box (an
// FText or any widget with a "text" property); on a refusal shows the
// message with the critical icon under title, puts the focus back in the
// box and returns nullopt. An empty box gives an empty reading unless
// required, which refuses it too.
std::optional<NumberReading> checkNumber(QWidget* box, const QString& field, const NumberRule& rule = {},
                                         const QString& title = QStringLiteral("Brontesa 2"),
                                         bool required = false);
// The boxes of a card, each by its control name with the field's name
// and rule, checked in order before a save; false at the first refusal
// (shown as checkNumber does). A control the screen lacks is passed over.
struct NumberField {
    const char* control;
    const char* field;
    NumberRule rule = {};
};
bool checkNumbers(QWidget* root, std::initializer_list<NumberField> fields,
                  const QString& title = QStringLiteral("Brontesa 2"));

// The same for a text that is not in a box of its own (a grid cell).
std::optional<NumberReading> checkNumberText(const QString& text, const QString& field,
                                             const NumberRule& rule = {},
                                             const QString& title = QStringLiteral("Brontesa 2"),
                                             bool required = false);

// The check before a write: on an impossible date shows
// invalidDateMessage(field), on an empty one requiredMessage (a warning,
// as every date box says it), and puts the focus back in box; returns the
// ISO form otherwise.
std::optional<QString> checkDate(QWidget* box, const QString& field,
                                 const QString& title = QStringLiteral("Brontesa 2"));
std::optional<QString> checkDateText(const QString& text, QWidget* focus, const QString& field,
                                     const QString& title = QStringLiteral("Brontesa 2"));

} // namespace plat
