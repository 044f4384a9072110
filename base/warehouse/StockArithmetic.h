#pragma once
// The arithmetic of a stock movement as the card works it out: which
// causes load and which unload, the stock after the movement, the cap on
// an unload and an article's price on a list.
#include <QString>
#include <optional>

namespace BRT2Base {

// "(Carico)..." loads; "(Scarico..." unloads; the test is exact and
// case-sensitive. Any other text counts as an unload but is never capped.
bool isLoadCause(const QString& cause);
bool isUnloadCause(const QString& cause);

// The stock after moving quantity under cause from before (plain number
// text, never an exponent); an empty before counts as 0; nullopt when
// either does not read as a number.
std::optional<QString> stockAfter(const QString& cause, const QString& quantity, const QString& before);

// The quantity an unload may move out of stock: the quantity itself, or
// the stock when the quantity is greater. Loads and unreadable numbers
// pass unchanged.
QString cappedQuantity(const QString& cause, const QString& quantity, const QString& stock);

// Cost + markup - discount, both percentages of the cost.
double listPrice(double cost, double markup, double discount);

} // namespace BRT2Base
