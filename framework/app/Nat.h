#pragma once
// Nat: a whole number in Italian words, written as one word without
// blanks ("milleduecentotrentaquattro"), for printed receipts. A fraction
// is left out of the words: callers pass the cents apart.
#include <QObject>
#include <QString>
#include <QVariant>

namespace Datovia {

class Nat : public QObject {
    Q_OBJECT
public:
    explicit Nat(QObject* parent = nullptr);

    // The class's one member. C++ keeps the class name for the
    // constructor, so the member is reached as Words (and by name as
    // "Words"). Numero is rewritten as the number's plain text ("1.234"
    // becomes "1234"); text that is no number gives "Errore" and stays.
    Q_INVOKABLE QString Words(QVariant& Numero);

    // The same on a value, without the write-back.
    static QString words(const QVariant& numero);

    // Whole parts up to 999 999 999 999 are written (billions as
    // "miliardi"), a negative one after "meno"; beyond that, and for an
    // infinite value, Words gives "Errore" and leaves Numero unchanged.
    static constexpr double kLargest = 999999999999.0;
    static bool writable(double value);
};

} // namespace Datovia
