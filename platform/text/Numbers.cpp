/*
 * Reads what is typed into a box as a checked number or a stored date, words the Italian refusals,
 * and writes numbers out through the masks. Typed text goes through readNumber, which tests form,
 * digits and range in that order and hands back either a value or a message; numberOnLeaving then
 * rewrites an accepted value with formatNumber. formatNumber and roundAmount both take their
 * digits from roundedDigits, so an amount shown and the same amount rounded agree to the last
 * place. Apart from constant regular expressions, the state kept between calls is a per-thread
 * hash of parsed masks.
 */
#include "platform/text/Numbers.h"

#include "platform/text/CheckedNumbers.h"
#include "platform/text/Italian.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace plat {

namespace {

// A sign, whole digits plain or in dot groups of three, a decimal comma.
const QRegularExpression& typedForm()
{
    // Group 1 is the sign, 2 the whole digits with their dots, 3 the decimals; readNumber picks
    // them by number. "1.50" does not match, so it is refused rather than read as 150. A lone "-"
    // or "," does match, which is why readNumber also asks for at least one digit.
    static const QRegularExpression re(QStringLiteral(
        "^([+-]?)((?:\\d{1,3}(?:\\.\\d{3})+)|\\d*)(?:,(\\d*))?$"));
    return re;
}

// "#" decimals drop trailing zeros, so a bound of 100 reads "100" and one of 0,5 reads "0,5" in
// the range messages.
QString boundText(double v)
{
    return formatNumber(v, QStringLiteral("#,0.##"));
}

QString formMessage(const QString& field, bool integer)
{
    return integer
        ? QStringLiteral("Il campo \"%1\" non contiene un numero intero valido.\n"
                         "Scrivere il numero nella forma 1.234 (il punto solo per separare le migliaia).")
              .arg(field)
        : QStringLiteral("Il campo \"%1\" non contiene un numero valido.\n"
                         "Scrivere il numero nella forma 1.234,56 (la virgola per i decimali, "
                         "il punto solo per separare le migliaia).")
              .arg(field);
}

} // namespace

// The steps run from form to range, and the first that fails words the message. Zeros that carry
// nothing are not held against the user: "5,00" passes an integer rule.
NumberReading readNumber(const QString& input, const QString& field, const NumberRule& rule)
{
    NumberReading r;
    const QString t = input.trimmed();
    // An empty box is a valid reading with no value set: callers must look at empty before they
    // use value, as isTypedNumber does.
    if (t.isEmpty()) {
        r.ok = true;
        r.empty = true;
        return r;
    }
    const auto m = typedForm().match(t);
    QString whole = m.hasMatch() ? m.captured(2) : QString();
    const QString frac = m.hasMatch() ? m.captured(3) : QString();
    if (!m.hasMatch() || (whole.isEmpty() && frac.isEmpty())) {
        r.message = formMessage(field, rule.integer);
        return r;
    }
    whole.remove(QLatin1Char('.'));
    // Significant digits: from the first non-zero digit to the units, or
    // to the last non-zero decimal.
    QString digits = whole + frac;
    // "0012,3400" gives digits "00123400": lead stops at 2, end falls from 8 to 6, so 4 digits are
    // significant. end stops at the units, so the zeros of "1.000" count and it has 4. For "0,00"
    // lead passes end, hence the floor at 0.
    int lead = 0;
    while (lead < digits.size() && digits[lead] == QLatin1Char('0'))
        ++lead;
    int end = int(digits.size());
    while (end > whole.size() && digits[end - 1] == QLatin1Char('0'))
        --end;
    const int significant = std::max(0, end - lead);
    // end past the units means a non-zero decimal is left. Tested before the digit count, so that
    // "1,5" is told about whole numbers first.
    if (rule.integer && end > whole.size()) {
        r.message = QStringLiteral("Il campo \"%1\" ammette solo numeri interi.").arg(field);
        return r;
    }
    if (significant > rule.digits) {
        r.message = QStringLiteral("Il campo \"%1\" ammette al massimo %2 cifre significative.")
                        .arg(field)
                        .arg(rule.digits);
        return r;
    }
    QString c = whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!frac.isEmpty())
        c += QLatin1Char('.') + frac;
    bool ok = false;
    double v = c.toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        r.message = formMessage(field, rule.integer);
        return r;
    }
    // "-0" stays plain 0, without the sign a double can keep on zero.
    if (m.captured(1) == QLatin1String("-") && v != 0.0)
        v = -v;
    // An infinite bound refuses nothing, as v is finite here. The message names the bounds that
    // are finite; a minimum of 0 without a maximum gets its own wording.
    if (v < rule.min || v > rule.max) {
        const bool lo = std::isfinite(rule.min), hi = std::isfinite(rule.max);
        if (lo && hi)
            r.message = QStringLiteral("Il campo \"%1\" deve essere compreso tra %2 e %3.")
                            .arg(field, boundText(rule.min), boundText(rule.max));
        else if (lo && rule.min == 0.0)
            r.message = QStringLiteral("Il campo \"%1\" non può essere negativo.").arg(field);
        else if (lo)
            r.message = QStringLiteral("Il campo \"%1\" deve essere almeno %2.").arg(field, boundText(rule.min));
        else
            r.message = QStringLiteral("Il campo \"%1\" non può superare %2.").arg(field, boundText(rule.max));
        return r;
    }
    r.ok = true;
    r.value = v;
    return r;
}

// The longest text the rule lets through in grouped form, counting dots, comma, decimals and a
// minus sign. With 15 digits, 2 decimals, no finite maximum and a minimum of 0: 13 whole digits +
// 4 dots + 3 for ",00" = 20 characters.
int typedNumberLength(const NumberRule& rule, int decimals)
{
    const double largest = std::max(std::abs(rule.min), std::abs(rule.max));
    int whole = std::max(1, rule.digits - decimals);
    // A finite range can need fewer whole digits than the rule allows: 1000 has log10 3, so 4.
    // Below 1 the logarithm is negative, or infinite for 0, so one digit is set directly.
    if (std::isfinite(largest))
        whole = std::min(whole, largest < 1 ? 1 : int(std::floor(std::log10(largest))) + 1);
    return whole + (whole - 1) / 3 + (decimals > 0 ? 1 + decimals : 0) + (rule.min < 0 ? 1 : 0);
}

// The limit of 1000 digits in effect lifts the count of significant digits, so that form decides;
// blank text is no number here although readNumber accepts it.
bool isTypedNumber(const QString& text)
{
    NumberRule any;
    any.digits = 1000;
    const auto r = readNumber(text, {}, any);
    return r.ok && !r.empty;
}

// Accepts what may still become a number: "", "-", "1.", "1.23" and "12," pass, while "1.2345"
// fails because its group can no longer be three digits. Blanks are not trimmed, so they fail too.
bool startsTypedNumber(const QString& text)
{
    static const QRegularExpression start(QStringLiteral(
        "^[+-]?(?:\\d{1,3}(?:\\.\\d{3})*(?:\\.\\d{0,2})?|\\d*)(?:,\\d*)?$"));
    return start.match(text).hasMatch();
}

// Empty text counts as having no digits.
bool withoutDigits(const QString& text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Text that parseNumber cannot read comes back unchanged, so a cell holding words keeps them.
QString amountText(const QString& text, const QString& mask)
{
    const auto n = parseNumber(text);
    return n ? shownFigure(*n, mask) : text;
}

// Text is replaced just when its value is certain. "12.50" is refused by readNumber but passes the
// lenient IsNumeric, so it stays as typed for the user to correct instead of turning into 0.
QString numberOnLeaving(const QString& typed, const QString& mask, bool emptyIsZero)
{
    if (typed.trimmed().isEmpty())
        return emptyIsZero ? formatNumber(0.0, mask) : typed;
    const NumberReading r = readNumber(typed, {});
    if (r.ok)
        return formatNumber(r.value, mask);
    // No number at all ("abc") counts as zero; a number in another form
    // stays.
    if (emptyIsZero && !IsNumeric(typed))
        return formatNumber(0.0, mask);
    return typed;
}

QString invalidDateMessage(const QString& field)
{
    return QStringLiteral("La data inserita non è valida.\n"
                          "Scrivere nel campo \"%1\" una data del calendario nella forma 14/12/2026 "
                          "(giorno/mese/anno).")
        .arg(field);
}

// Worded to fit after "Scrivere" in requiredMessage, which adds the full stop.
QString dateFormAsked()
{
    return QStringLiteral("una data del calendario nella forma 14/12/2026 (giorno/mese/anno)");
}

QString requiredMessage(const QString& field, const QString& form)
{
    return QStringLiteral("Il campo \"%1\" non può restare vuoto.\nScrivere %2.").arg(field, form);
}

// Expects text that impossibleDay accepts, with day, month and four-digit year, because the parts
// are taken by position without a check. The date is built on day 1, which each month has:
// "31/02/2026" gives 1 February 2026 and so "febbraio 2026 ha 28 giorni".
QString impossibleDayMessage(const QString& field, const QString& shown, bool pasted)
{
    const QStringList parts = shown.trimmed().split(QRegularExpression(QStringLiteral("[/.\\-]")));
    const QDate first(parts.value(2).toInt(), parts.value(1).toInt(), 1);
    const QString month = QLocale(QLocale::Italian, QLocale::Italy).monthName(first.month());
    const QString days = QStringLiteral("%1 %2 ha %3 giorni").arg(month).arg(first.year()).arg(first.daysInMonth());
    // The texts go to one arg call, which replaces all places at once: a "%2" inside the pasted
    // text is left as it is.
    if (pasted)
        return QStringLiteral("La data incollata \"%1\" non esiste: %2. Il campo \"%3\" resta com'era.\n"
                              "Incollare o scrivere una data del calendario.")
            .arg(shown.trimmed(), days, field);
    return QStringLiteral("La data \"%1\" scritta nel campo \"%2\" non esiste: %3.\n"
                          "Correggere il giorno o il mese.")
        .arg(shown.trimmed(), field, days);
}

// Blank text and text that is no date both give nullopt; a caller that must tell them apart has to
// test for blank itself.
std::optional<QString> readDate(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const auto stored = storedDate(text);
    if (!stored || stored->isNull())
        return std::nullopt;
    return stored->toString();
}

// One formatter for every mask the screens and printouts use: a literal
// prefix ("€ "), whole digits with "," for grouping and "0" for the digits
// always written, "." then "0" (always) and "#" (when not zero) decimals,
// a literal suffix ("%" scales by 100). Rounding is roundedDigits', the
// same as roundAmount's.
namespace {

// |value| x 10^decimals rounded to a whole number, halves away from zero,
// as its decimal digits (leading zeros kept; empty for nothing). The half
// is judged on the decimal value the double stands for, its 15 significant
// digits: 1,005 is 1,00499999999999989 in binary and 309 x 1,025 + 18,90
// is 335,62499999999994, yet they are the 1,005 typed and the 335,625
// computed. Where the places asked reach past 15 digits (the cent of
// 10^13 + 0,01) the double's further digits are read, up to its 17.
std::string roundedDigits(double value, int decimals)
{
    if (value == 0.0 || !std::isfinite(value))
        return {};
    const double magnitude = std::fabs(value);
    std::string digits;
    // Refills digits with that many significant digits and returns where the decimal point falls:
    // 335,625 gives 3, 0,05 gives -1. The closing zero byte is needed by the loop and by atoi, as
    // to_chars writes none.
    const auto read = [&](int significant) {
        char buf[64];
        const auto done = std::to_chars(buf, buf + sizeof buf - 1, magnitude, std::chars_format::scientific,
                                        significant - 1);
        *done.ptr = 0;
        digits.clear();
        const char* s = buf;
        for (; *s && *s != 'e'; ++s)
            if (*s >= '0' && *s <= '9')
                digits += *s;
        return std::atoi(s + 1) + 1; // digits before the decimal point
    };
    int pointPos = read(15);
    // The position is taken again with the digits, since rounding to 15 can carry into a new power
    // of ten that the longer reading does not reach.
    if (pointPos + decimals > 15)
        pointPos = read(std::min(pointPos + decimals, 17));
    const int keep = pointPos + decimals;
    // Below zero even the first digit lies past the place that decides: 0,0004 to 2 decimals has
    // keep -1. At exactly 0 that digit still decides, so 0,005 becomes "1", one cent.
    if (keep < 0)
        return {};
    std::string kept = digits.substr(0, size_t(std::min<int>(keep, int(digits.size()))));
    kept.resize(size_t(keep), '0');
    if (keep < int(digits.size()) && digits[size_t(keep)] >= '5') {
        // The carry runs left through the nines: 9,995 to 2 decimals keeps "999", turns it to
        // "000" and gains a leading 1, "1000". The result can thus be one digit longer than keep.
        int i = keep - 1;
        while (i >= 0 && kept[size_t(i)] == '9')
            kept[size_t(i--)] = '0';
        if (i >= 0)
            ++kept[size_t(i)];
        else
            kept.insert(kept.begin(), '1');
    }
    return kept;
}

} // namespace

double roundAmount(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const std::string kept = roundedDigits(value, decimals);
    // Whatever rounds away gives plain 0, so -0,001 does not come back as a negative zero.
    if (kept.find_first_not_of('0') == std::string::npos)
        return 0.0;
    // Reading "101e-2" back gives the double nearest to 1,01; scaling by a power of ten in binary
    // could add an error of its own.
    const std::string text = (value < 0 ? "-" : "") + kept + 'e' + std::to_string(-decimals);
    double out = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

namespace {

// A number pattern taken apart once: lists format every amount of a page
// with the same one.
struct NumberPattern {
    QString prefix, suffix;
    bool grouping = false;
    bool percent = false;
    int minWhole = 0, decimals = 0, minDecimals = 0;
};

// For "€ #,0.00" the prefix is "€ ", grouping is on, minWhole is 1 and both decimal counts are 2.
// With "#,#.00" minWhole is 0, so 0,5 is written ",50". An empty pattern counts as "0".
NumberPattern parsePattern(const QString& pattern)
{
    const QString p = pattern.isEmpty() ? QStringLiteral("0") : pattern;
    int start = 0;
    while (start < p.size() && p[start] != QLatin1Char('#') && p[start] != QLatin1Char('0'))
        ++start;
    int stop = start;
    while (stop < p.size() && QStringLiteral("#0,.").contains(p[stop]))
        ++stop;
    NumberPattern n;
    n.prefix = p.left(start);
    n.suffix = p.mid(stop);
    const QString body = p.mid(start, stop - start);
    const int point = int(body.indexOf(QLatin1Char('.')));
    const QString intPat = point < 0 ? body : body.left(point);
    const QString decPat = point < 0 ? QString() : body.mid(point + 1);
    n.grouping = intPat.contains(QLatin1Char(','));
    n.minWhole = int(intPat.count(QLatin1Char('0')));
    n.decimals = int(decPat.count(QLatin1Char('0')) + decPat.count(QLatin1Char('#')));
    n.minDecimals = int(decPat.count(QLatin1Char('0')));
    n.percent = n.suffix.contains(QLatin1Char('%'));
    return n;
}

// The reference holds until the next call on the same thread, which may clear the hash or move its
// entries. formatNumber keeps it throughout, so nothing it calls may come back here.
const NumberPattern& patternOf(const QString& pattern)
{
    thread_local QHash<QString, NumberPattern> parsed;
    auto it = parsed.constFind(pattern);
    if (it == parsed.constEnd()) {
        if (parsed.size() > 256)
            parsed.clear();
        it = parsed.insert(pattern, parsePattern(pattern));
    }
    return *it;
}

} // namespace

QString formatNumber(double value, const QString& pattern)
{
    const NumberPattern& n = patternOf(pattern);
    const QString& prefix = n.prefix;
    const QString& suffix = n.suffix;
    const bool grouping = n.grouping;
    const int minWhole = n.minWhole, decimals = n.decimals, minDecimals = n.minDecimals;

    // Scaled before the finite test, because the product may overflow, and before rounding: 0,125
    // under "0%" becomes 12,5 and shows "13%".
    if (n.percent)
        value *= 100.0;
    if (!std::isfinite(value))
        return numberText(value);

    const std::string kept = roundedDigits(value, decimals);
    // Split into whole and decimal digits.
    std::string whole, frac;
    // Counted from the right end, so a digit gained by a carry falls to the whole part.
    const int wholeLen = std::max(0, int(kept.size()) - decimals);
    whole = kept.substr(0, size_t(wholeLen));
    frac = kept.substr(size_t(wholeLen));
    // Small values come without their leading zeros: 0,05 arrives as "5" and must be filled on the
    // left to "05".
    while (int(frac.size()) < decimals)
        frac.insert(frac.begin(), '0');
    size_t nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? std::string() : whole.substr(nz);
    while (int(whole.size()) < minWhole)
        whole.insert(whole.begin(), '0');
    while (int(frac.size()) > minDecimals && frac.back() == '0')
        frac.pop_back();
    // Judged on the digits as shown, so that -0,001 under "#,0.00" reads "0,00" without a minus
    // sign.
    const bool zero = whole.find_first_not_of('0') == std::string::npos
                      && frac.find_first_not_of('0') == std::string::npos;

    // The digits as shown, in one piece: grouped whole part, decimal comma.
    std::string body;
    body.reserve(whole.size() + whole.size() / 3 + frac.size() + 2);
    if (grouping) {
        for (size_t i = 0; i < whole.size(); ++i) {
            // A dot goes in wherever the digits still to come are a multiple of three: 1234567
            // gets one before the 2 and one before the 5.
            if (i > 0 && (whole.size() - i) % 3 == 0)
                body += '.';
            body += whole[i];
        }
    } else {
        body = whole;
    }
    if (!frac.empty()) {
        body += ',';
        body += frac;
    }
    QString out;
    out.reserve(1 + prefix.size() + qsizetype(body.size()) + suffix.size());
    // The sign stands before the prefix: -5 under "€ #,0.00" is "-€ 5,00".
    if (value < 0 && !zero)
        out += QLatin1Char('-');
    out += prefix;
    out += QLatin1StringView(body.data(), qsizetype(body.size()));
    out += suffix;
    return out;
}

} // namespace plat
