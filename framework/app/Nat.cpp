/*
 * Spells a number in Italian by cutting its decimal digits into groups of three. toNumber() turns
 * the input into a double, Words() refuses what writable() rejects, and spell() joins the words
 * for billions, millions, thousands and the last three digits. The part functions work on the
 * digit text and pick their group by its length, so they count on plain digits without a sign or
 * leading zeros. An empty string from a part means that it adds no word.
 */
#include "framework/app/Nat.h"

#include "platform/text/Italian.h"

#include <cmath>
#include <optional>

namespace Datovia {

namespace {

const char* const kUnits[] = {"zero", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove"};
const char* const kTeens[] = {"dieci", "undici", "dodici", "tredici", "quattordici",
                              "quindici", "sedici", "diciassette", "diciotto", "diciannove"};
// The first two places are blank so that the digit itself is the index: tensWord() takes a 1 from
// kTeens and gives no word for a 0.
const char* const kTens[] = {"", "", "venti", "trenta", "quaranta", "cinquanta", "sessanta", "settanta", "ottanta", "novanta"};
const char* const kHundreds[] = {"", "cento", "duecento", "trecento", "quattrocento",
                                 "cinquecento", "seicento", "settecento", "ottocento", "novecento"};
const char* const kThousands[] = {"", "mille", "duemila", "tremila", "quattromila",
                                  "cinquemila", "seimila", "settemila", "ottomila", "novemila"};
const char* const kMillions[] = {"", "unmilione", "duemilioni", "tremilioni", "quattromilioni",
                                 "cinquemilioni", "seimilioni", "settemilioni", "ottomilioni", "novemilioni"};

// The digit i places from the right end of t (1 = last), or -1 when that
// place holds no digit (a sign, a decimal comma) or lies before the text.
int digitFromRight(const QString& t, int i)
{
    if (i > t.size())
        return -1;
    const QChar c = t.at(t.size() - i);
    return c.isDigit() ? c.digitValue() : -1;
}

int digitAt(const QString& t, int i)
{
    const QChar c = t.at(i);
    return c.isDigit() ? c.digitValue() : -1;
}

// Zero is spoken only when it is the whole text: "0" gives "zero", while "20" and "00" give
// nothing here.
QString unitsWord(const QString& t)
{
    if (t.size() >= 2 && digitFromRight(t, 2) == 1)
        return {}; // the teen word stands for the number
    const int d = digitFromRight(t, 1);
    if (d >= 1)
        return QString::fromLatin1(kUnits[d]);
    if (d == 0 && t.size() == 1)
        return QStringLiteral("zero");
    return {};
}

// Looks at the last two digits only, so a longer number can be passed whole: in "1215" the tens
// digit is 1 and the 5 picks "quindici".
QString tensWord(const QString& t)
{
    if (t.size() < 2)
        return {};
    const int tens = digitFromRight(t, 2);
    const int last = digitFromRight(t, 1);
    if (tens == 1)
        return last >= 0 ? QString::fromLatin1(kTeens[last]) : QString();
    if (tens >= 2) {
        QString w = QString::fromLatin1(kTens[tens]);
        if (last == 1)
            w.chop(1); // ventuno, but ventiotto
        return w;
    }
    return {};
}

// Reads the third digit from the right. "cento" loses its vowel before 80 to 89: "180" gives
// "cent", to which tensWord() adds "ottanta".
QString hundredsWord(const QString& t)
{
    if (t.size() < 3)
        return {};
    const int h = digitFromRight(t, 3);
    if (h == 1)
        return digitFromRight(t, 2) == 8 ? QStringLiteral("cent") : QStringLiteral("cento");
    if (h >= 2)
        return QString::fromLatin1(kHundreds[h]);
    return {};
}

QString tensAndUnits(const QString& t) { return tensWord(t) + unitsWord(t); }

// The length of n tells how many digits the group has: "1234" takes kThousands[1], "mille";
// "21500" spells "21" and adds "mila"; from six digits on it is the three before the last three,
// "350" in "2350000".
QString thousandsPart(const QString& n)
{
    const int len = int(n.size());
    if (len < 4)
        return {};
    if (len == 4) {
        const int d = digitAt(n, 0);
        return d >= 0 ? QString::fromLatin1(kThousands[d]) : QString();
    }
    if (len == 5)
        return tensAndUnits(n.left(2)) + QStringLiteral("mila");
    const QString g = n.mid(len - 6, 3);
    // Without this, 2000000 would end in a stray "mila" after "duemilioni".
    if (g == QLatin1String("000"))
        return {};
    return hundredsWord(g) + tensAndUnits(g.right(2)) + QStringLiteral("mila");
}

QString millionsPart(const QString& n)
{
    const int len = int(n.size());
    if (len < 7)
        return {};
    if (len == 7) {
        const int d = digitAt(n, 0);
        return d >= 0 ? QString::fromLatin1(kMillions[d]) : QString();
    }
    if (len == 8)
        return tensAndUnits(n.left(2)) + QStringLiteral("milioni");
    const QString g = n.mid(len - 9, 3);
    if (g == QLatin1String("000"))
        return {};
    // Reached when billions come before the group: 5001000000 has "001" here.
    if (g == QLatin1String("001"))
        return QStringLiteral("unmilione");
    return hundredsWord(g) + tensAndUnits(g.right(2)) + QStringLiteral("milioni");
}

QString billionsPart(const QString& n)
{
    const int len = int(n.size());
    if (len < 10)
        return {};
    if (len == 10) {
        const int d = digitAt(n, 0);
        if (d == 1)
            return QStringLiteral("unmiliardo");
        return d > 1 ? QString::fromLatin1(kUnits[d]) + QStringLiteral("miliardi") : QString();
    }
    // Two or three digits are left, as writable() allows twelve in all; with two, hundredsWord()
    // adds nothing.
    const QString g = n.left(len - 9);
    return hundredsWord(g) + tensAndUnits(g.right(2)) + QStringLiteral("miliardi");
}

std::optional<double> toNumber(const QVariant& v)
{
    if (!v.isValid())
        return 0.0; // an unset value counts as 0
    if (v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Bool:
        return plat::CDbl(v);
    default:
        return plat::parseNumber(v.toString());
    }
}

// The last three digits need no cutting, since their functions count from the right: "1234" gives
// "mille", "duecento", "trenta" and "quattro".
QString spell(const QString& n)
{
    return billionsPart(n) + millionsPart(n) + thousandsPart(n) + hundredsWord(n) + tensWord(n) + unitsWord(n);
}

} // namespace

Nat::Nat(QObject* parent)
    : QObject(parent)
{
}

QString Nat::Words(QVariant& Numero)
{
    const auto value = toNumber(Numero);
    if (!value || !writable(*value))
        return QStringLiteral("Errore");
    const QString n = plat::numberText(*value);
    Numero = n;
    // The words of the whole part; a negative amount keeps its sign.
    const double whole = std::trunc(std::fabs(*value));
    // The check above caps the value at twelve digits, so it fits a qint64.
    const QString words = spell(QString::number(qint64(whole)));
    // -12.7 gives "menododici", but -0.5 gives plain "zero", because its whole part is 0.
    return *value < 0 && whole != 0 ? QStringLiteral("meno") + words : words;
}

bool Nat::writable(double value)
{
    // The fraction is cut before the comparison, so 999999999999.5 still passes. isfinite() turns
    // away NaN as well.
    return std::isfinite(value) && std::fabs(std::trunc(value)) <= kLargest;
}

QString Nat::words(const QVariant& numero)
{
    QVariant copy = numero;
    return Nat().Words(copy);
}

} // namespace Datovia
