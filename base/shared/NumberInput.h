#pragma once
// Boxes that take a number in the Italian format (costs, stock levels):
// entering selects the whole text; a typed character is kept only while
// the text with it appended still reads as a number (Backspace always);
// leaving turns an empty box into "0" and formats a number; a text in
// another form ("22.5") stays for the save to refuse.
#include <QString>

class FText;

namespace BRT2Base {

// Every rule above, formatting with pattern ("#,0.00", "#,0").
void numberBox(FText* box, const QString& pattern);
// A box typed freely whose number is formatted when it is left (a text
// that is no number stays as typed).
void formattedBox(FText* box, const QString& pattern);

// Whether a character may be typed at the end of text.
bool keepsNumber(const QString& text, int keyAscii);

} // namespace BRT2Base
