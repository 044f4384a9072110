#include "platform/text/Italian.h"
#include "platform/text/CheckedNumbers.h"

#include "platform/core/RuntimeError.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

namespace plat {

const QLocale& italian()
{
    static const QLocale l(QLocale::Italian, QLocale::Italy);
    return l;
}

namespace {

// The form a list's cells and the stored amounts take ("-1234,5"): read
// without the pattern, the same value the pattern's reading gives. Any
// other form is left to it (nullopt, handled false).
std::optional<double> readPlain(const QString& input, bool& handled)
{
    handled = false;
    const qsizetype n = input.size();
    if (n == 0)
        return std::nullopt;
    char buf[80];
    qsizetype at = 0, digits = 0;
    bool comma = false;
    const bool negative = input.at(0) == QLatin1Char('-');
    for (qsizetype i = negative ? 1 : 0; i < n; ++i) {
        if (at > qsizetype(sizeof buf) - 3)
            return std::nullopt; // longer than any amount: read by the pattern
        const char16_t c = input.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            buf[at++] = char(c);
            ++digits;
        } else if (c == u',' && !comma) {
            comma = true;
            if (at == 0)
                buf[at++] = '0';
            buf[at++] = '.';
        } else {
            // A letter other than an exponent's is no number in any form
            // (a name, a code): known without the pattern.
            for (const QChar l : input)
                if (l.isLetter() && l != QLatin1Char('e') && l != QLatin1Char('E')) {
                    handled = true;
                    return std::nullopt;
                }
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (buf[at - 1] == '.')
        --at; // "5," reads as 5
    handled = true;
    double v = 0;
    const auto [end, ec] = std::from_chars(buf, buf + at, v);
    if (ec != std::errc() || end != buf + at || !std::isfinite(v))
        return std::nullopt;
    return negative ? -v : v;
}

// "." groups digits, "," is the decimal mark. The runtime's own test is
// lenient about where the grouping dots stand; a value is only read with
// dots in groups of three, so "12.50" is no number rather than 1250.
std::optional<double> readItalian(const QString& input, bool lenientDots)
{
    bool handled = false;
    if (const auto plain = readPlain(input, handled); handled)
        return plain;
    QString t = input.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression lenient(QStringLiteral(
        "^([+-]?)\\s*((?:\\d[\\d.]*)?)(?:,(\\d*))?(?:[eE]([+-]?\\d+))?\\s*([+-]?)$"));
    static const QRegularExpression strict(QStringLiteral(
        "^([+-]?)\\s*((?:\\d{1,3}(?:\\.\\d{3})+|\\d*))(?:,(\\d*))?(?:[eE]([+-]?\\d+))?\\s*([+-]?)$"));
    const auto m = (lenientDots ? lenient : strict).match(t);
    if (!m.hasMatch())
        return std::nullopt;
    QString intPart = m.captured(2);
    const QString frac = m.captured(3);
    if (intPart.isEmpty() && frac.isEmpty())
        return std::nullopt;
    if (!m.captured(1).isEmpty() && !m.captured(5).isEmpty())
        return std::nullopt;
    intPart.remove(QLatin1Char('.'));
    QString c = intPart.isEmpty() ? QStringLiteral("0") : intPart;
    if (!frac.isEmpty())
        c += QLatin1Char('.') + frac;
    if (!m.captured(4).isEmpty())
        c += QLatin1Char('e') + m.captured(4);
    bool ok = false;
    double v = c.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    if (m.captured(1) == QLatin1String("-") || m.captured(5) == QLatin1String("-"))
        v = -v;
    return v;
}

} // namespace

std::optional<double> parseNumber(const QString& input)
{
    return readItalian(input, false);
}

bool IsNumeric(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return false;
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        break;
    }
    return readItalian(value.toString(), true).has_value();
}

double CDbl(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        raise(ErrInvalidNull);
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    default:
        break;
    }
    const auto v = parseNumber(value.toString());
    if (!v)
        raise(ErrTypeMismatch);
    return *v;
}

double roundHalfEven(double value)
{
    const double r = std::nearbyint(value); // default rounding mode: half to even
    return r;
}

qint16 CInt(const QVariant& value)
{
    const auto r = wholeNumber(roundHalfEven(CDbl(value)));
    if (!r || *r < -32768 || *r > 32767)
        raise(ErrOverflow);
    return static_cast<qint16>(*r);
}

qint32 CLng(const QVariant& value)
{
    const auto r = wholeNumber(roundHalfEven(CDbl(value)));
    if (!r || *r < -2147483648LL || *r > 2147483647LL)
        raise(ErrOverflow);
    return static_cast<qint32>(*r);
}

double moneySum(double sum)
{
    return roundAmount(sum, 4);
}

QString numberText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    // Fifteen significant digits, rounded as C's "%.15G" rounds them,
    // always written out in full: no figure a user reads is in exponent
    // form ("0,00005", never "5E-05"), and the text reads back as the same
    // number. Without the cost of the C library's formatting: a list
    // writes a number for each of its cells.
    char buf[40];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    if (ec != std::errc())
        return {};
    const std::string_view text(buf, size_t(end - buf));
    if (!std::isfinite(value))
        return QString::fromLatin1(text.data(), qsizetype(text.size())).toUpper();
    const size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (const char c : text.substr(0, e))
        if (c >= '0' && c <= '9')
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    // exponent + 1 digits before the comma.
    const int whole = exponent + 1;
    std::string out = negative ? "-" : "";
    if (whole <= 0) {
        out += "0,";
        out.append(size_t(-whole), '0');
        out += digits;
    } else if (size_t(whole) >= digits.size()) {
        out += digits;
        out.append(size_t(whole) - digits.size(), '0');
    } else {
        out += digits.substr(0, size_t(whole));
        out += ',';
        out += digits.substr(size_t(whole));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString isoDayEnd(const QDate& day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day() + 1, 2, 10, QLatin1Char('0'));
}

QString noStoredDate(const QString& column)
{
    // The engine reads a day it lacks (31/02) as a later one: the day read
    // back must be the day written. A year before the first a date box
    // holds (1601) and blanks around the date make none either: a card
    // cannot show it, so its row is reached as the undated are.
    return QStringLiteral("(%1 is null or date(%1, '+0 days') is not substr(%1, 1, 10) or substr(%1, 1, 4) < '1601' "
                          "or %1 <> trim(%1))")
        .arg(column);
}

QString dateText(const QDate& date)
{
    if (!date.isValid())
        return {};
    if (date.year() < 0 || date.year() > 9999)
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    // dd/MM/yyyy written out: a list writes one per row.
    const int values[3] = {date.day(), date.month(), date.year()};
    QString out(10, QLatin1Char('/'));
    const auto put = [&out](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            out[at + i] = QLatin1Char(char('0' + value % 10));
    };
    put(0, values[0], 2);
    put(3, values[1], 2);
    put(6, values[2], 4);
    return out;
}

QString timeText(const QTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString();
}

namespace {

// A day and a time of day as dates are shown: the day alone at midnight,
// the time alone on the day that stands for no day.
QString dayAndTimeText(const QDate& day, const QTime& time)
{
    if (time == QTime(0, 0))
        return dateText(day);
    if (day == QDate(1899, 12, 30))
        return timeText(time);
    return dateText(day) + QLatin1Char(' ') + timeText(time);
}

} // namespace

QString dateTimeText(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    return dayAndTimeText(value.date(), value.time());
}

std::optional<QVariant> storedNumber(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QVariant();
    const auto v = parseNumber(text);
    if (!v)
        return std::nullopt;
    return QVariant(*v);
}

std::optional<QDateTime> parseDate(const QString& input)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{1,2})[/.\\-](\\d{1,2})[/.\\-](\\d{2}|\\d{4})"
        "(?:\\s+(\\d{1,2})[:.](\\d{2})(?:[:.](\\d{2}))?)?\\s*$"));
    const auto m = re.match(input);
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year < 30 ? 2000 : 1900;
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    QTime t(0, 0);
    if (!m.captured(4).isEmpty()) {
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!t.isValid())
            return std::nullopt;
    }
    return QDateTime(d, t);
}

bool impossibleDay(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})[/.\\-](\\d{1,2})[/.\\-](\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int year = m.captured(3).toInt();
    return day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 1 && !QDate(year, month, day).isValid();
}

std::optional<QVariant> storedDate(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QVariant();
    const auto dt = parseDate(text);
    if (!dt)
        return std::nullopt;
    if (dt->time() == QTime(0, 0))
        return QVariant(dt->date().toString(Qt::ISODate));
    return QVariant(dt->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

namespace {

// A stored date read into its day and time of day, without the clock's
// time zone: turning a page of dates into text must not ask the zone of
// every one of them.
bool readIsoDate(const QString& stored, QDate& day, QTime& time)
{
    // The form every date is stored in, read without the pattern.
    if (stored.size() == 10 && stored[4] == QLatin1Char('-') && stored[7] == QLatin1Char('-')) {
        int parts[3] = {0, 0, 0};
        bool digits = true;
        for (int i = 0, part = 0; i < 10 && digits; ++i) {
            if (i == 4 || i == 7) {
                ++part;
                continue;
            }
            const char16_t c = stored[i].unicode();
            digits = c >= u'0' && c <= u'9';
            parts[part] = parts[part] * 10 + (c - u'0');
        }
        if (digits) {
            day = QDate(parts[0], parts[1], parts[2]);
            time = QTime(0, 0);
            return day.isValid();
        }
    }
    // Anything not starting as a stored date does ("14/12/2026" shown
    // already, a name, a blank before it) is no date, told without the
    // pattern: the engine's date() reads no date there either.
    if (stored.size() < 10 || stored[4] != QLatin1Char('-'))
        return false;
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    const auto m = re.match(stored);
    if (!m.hasMatch())
        return false;
    day = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    time = QTime(0, 0);
    if (!m.captured(4).isEmpty())
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    return day.isValid() && time.isValid();
}

} // namespace

std::optional<QDateTime> parseIsoDate(const QString& stored)
{
    QDate day;
    QTime time;
    if (!readIsoDate(stored, day, time))
        return std::nullopt;
    return QDateTime(day, time);
}

QString displayDate(const QString& stored)
{
    QDate day;
    QTime time;
    return readIsoDate(stored, day, time) ? dayAndTimeText(day, time) : stored;
}

} // namespace plat
