// The Jet functions the statements call (Year, Month, Format, IIf, Nz,
// Val, ...), registered on each connection, with the suite's own
// aggregate RowsDigest.
#include "framework/access/JetSql.h"
#include "platform/core/RuntimeError.h"
#include "platform/text/CheckedNumbers.h"
#include "platform/text/Italian.h"
#include "platform/text/StoredNumbers.h"
#include "platform/work/Clock.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <new>
#include <optional>
#include <sqlite3.h>

namespace Datovia::jet {

namespace {

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

QString argText(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// Text of a value as the runtime writes it.
QString valueText(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return plat::numberText(sqlite3_value_double(v));
    case SQLITE_NULL: return {};
    default: return argText(v);
    }
}

std::optional<double> argNumber(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_NULL: return std::nullopt;
    default: break;
    }
    const QString t = argText(v);
    if (auto n = plat::parseNumber(t))
        return n;
    // Stored numbers in text columns are in the C form; nothing else the C
    // library reads ("nan", "inf", hex) is a number to Jet.
    return plat::readCNumber(t);
}

// Jet's own range of dates: from 1 January 100 to 31 December 9999.
bool jetDay(const QDate& day)
{
    return day.isValid() && day >= QDate(100, 1, 1) && day <= QDate(9999, 12, 31);
}

// Dates are stored as ISO text; the Italian screen form is read too, and a
// number as the runtime's serial date. No date: error is the runtime's
// number for it (a serial past Jet's days overflows; anything else is the
// wrong type).
std::optional<QDateTime> argDate(sqlite3_value* v, int* error = nullptr)
{
    if (error)
        *error = plat::ErrTypeMismatch;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double serial = sqlite3_value_double(v);
        const auto days = plat::wholeNumber(std::floor(serial));
        const QDate day = days ? QDate(1899, 12, 30).addDays(*days) : QDate();
        if (!jetDay(day)) {
            if (error)
                *error = plat::ErrOverflow;
            return std::nullopt;
        }
        // The fraction is below one day: its milliseconds fit.
        const qint64 ms = qint64(std::llround((serial - std::floor(serial)) * 86400000.0));
        return QDateTime(day, QTime(0, 0)).addMSecs(ms);
    }
    case SQLITE_NULL: return std::nullopt;
    default: break;
    }
    const QString t = argText(v);
    std::optional<QDateTime> d = plat::parseIsoDate(t);
    if (!d)
        d = plat::parseDate(t);
    if (d)
        return jetDay(d->date()) ? d : std::nullopt;
    const QTime time = QTime::fromString(t.trimmed(), QStringLiteral("H:mm:ss"));
    if (time.isValid())
        return QDateTime(QDate(1899, 12, 30), time);
    return std::nullopt;
}

void resultText(sqlite3_context* ctx, const QString& text)
{
    const QByteArray u = text.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e15)
        sqlite3_result_int64(ctx, sqlite3_int64(value));
    else
        sqlite3_result_double(ctx, value);
}

// The runtime's error, as the statement's failure: its own words, named
// by the function that raised it, under the code that says so.
void failWith(sqlite3_context* ctx, const QString& text);
void fail(sqlite3_context* ctx, int number) { failWith(ctx, plat::RuntimeError::standardText(number)); }

void mismatch(sqlite3_context* ctx) { fail(ctx, plat::ErrTypeMismatch); }

QString isoDate(const QDate& d) { return d.toString(Qt::ISODate); }
QString isoDateTime(const QDateTime& dt)
{
    return dt.time() == QTime(0, 0) ? isoDate(dt.date()) : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A date part: Year, Month, Day, Hour, Minute, Second, Weekday.
template <int (*Part)(const QDateTime&)>
void datePart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    int error = 0;
    const auto d = argDate(argv[0], &error);
    if (!d)
        return fail(ctx, error);
    sqlite3_result_int(ctx, Part(*d));
}
int yearOf(const QDateTime& d) { return d.date().year(); }
int monthOf(const QDateTime& d) { return d.date().month(); }
int dayOf(const QDateTime& d) { return d.date().day(); }
int hourOf(const QDateTime& d) { return d.time().hour(); }
int minuteOf(const QDateTime& d) { return d.time().minute(); }
int secondOf(const QDateTime& d) { return d.time().second(); }
int weekdayOf(const QDateTime& d) { return d.date().dayOfWeek() % 7 + 1; } // Sunday = 1

// Format(value, pattern) with the runtime's date tokens.
QString formatDate(const QDateTime& dt, const QString& pattern)
{
    const QLocale& it = plat::italian();
    const QString named = pattern.trimmed().toLower();
    if (named == QLatin1String("short date"))
        return plat::dateText(dt.date());
    if (named == QLatin1String("general date"))
        return plat::dateTimeText(dt);
    if (named == QLatin1String("long date"))
        return it.toString(dt.date(), QStringLiteral("dddd d MMMM yyyy"));
    if (named == QLatin1String("short time"))
        return dt.time().toString(QStringLiteral("HH:mm"));
    if (named == QLatin1String("long time"))
        return dt.time().toString(QStringLiteral("HH:mm:ss"));

    QString out;
    const int n = int(pattern.size());
    QChar lastToken;
    for (int i = 0; i < n;) {
        const QChar c = pattern[i].toLower();
        if (c == QLatin1Char('"')) {
            const int j = int(pattern.indexOf(QLatin1Char('"'), i + 1));
            out += pattern.mid(i + 1, (j < 0 ? n : j) - i - 1);
            i = j < 0 ? n : j + 1;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < n) {
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        if (!QStringLiteral("dmyhnsq").contains(c)) {
            out += pattern[i++];
            continue;
        }
        int run = 1;
        while (i + run < n && pattern[i + run].toLower() == c)
            ++run;
        QChar token = c;
        if (c == QLatin1Char('m')) {
            // m after an hour, or before seconds, means minutes.
            int k = i + run;
            while (k < n && !pattern[k].isLetter())
                ++k;
            if (lastToken == QLatin1Char('h') || (k < n && pattern[k].toLower() == QLatin1Char('s')))
                token = QLatin1Char('n');
        }
        const QDate d = dt.date();
        const QTime t = dt.time();
        auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        switch (token.unicode()) {
        case 'd':
            if (run == 1) out += QString::number(d.day());
            else if (run == 2) out += two(d.day());
            else if (run == 3) out += it.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else if (run == 4) out += it.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (run == 5) out += plat::dateText(d);
            else out += it.toString(d, QStringLiteral("dddd d MMMM yyyy"));
            break;
        case 'm':
            if (run == 1) out += QString::number(d.month());
            else if (run == 2) out += two(d.month());
            else if (run == 3) out += it.monthName(d.month(), QLocale::ShortFormat);
            else out += it.monthName(d.month(), QLocale::LongFormat);
            break;
        case 'y':
            if (run == 1) out += QString::number(d.dayOfYear());
            else if (run == 2) out += two(d.year() % 100);
            else out += QString::number(d.year());
            break;
        case 'h': out += run == 1 ? QString::number(t.hour()) : two(t.hour()); break;
        case 'n': out += run == 1 ? QString::number(t.minute()) : two(t.minute()); break;
        case 's': out += run == 1 ? QString::number(t.second()) : two(t.second()); break;
        case 'q': out += QString::number((d.month() - 1) / 3 + 1); break;
        }
        lastToken = token;
        i += run;
    }
    return out;
}

bool numericPattern(const QString& pattern)
{
    const QString named = pattern.trimmed().toLower();
    return named == QLatin1String("standard") || named == QLatin1String("fixed") ||
           pattern.contains(QLatin1Char('0')) || pattern.contains(QLatin1Char('#'));
}

// A Format pattern as read: a number's (the named ones spelt out) or a date's.
struct FormatPattern {
    QString pattern;
    bool numeric = false;
};

FormatPattern formatPattern(const QString& pattern)
{
    FormatPattern f{pattern, numericPattern(pattern)};
    const QString named = pattern.trimmed().toLower();
    if (named == QLatin1String("standard"))
        f.pattern = QStringLiteral("#,0.00");
    else if (named == QLatin1String("fixed"))
        f.pattern = QStringLiteral("0.00");
    return f;
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (argc < 2 || isNull(argv[1]) || argText(argv[1]).isEmpty()) {
        const QString t = valueText(argv[0]);
        return resultText(ctx, sqlite3_value_type(argv[0]) == SQLITE_TEXT ? plat::displayDate(t) : t);
    }
    // A list formats every row by the same pattern: read once for the
    // statement while it stays the same.
    const FormatPattern* format = static_cast<const FormatPattern*>(sqlite3_get_auxdata(ctx, 1));
    FormatPattern local;
    if (!format) {
        local = formatPattern(argText(argv[1]));
        sqlite3_set_auxdata(ctx, 1, new FormatPattern(local),
                            [](void* p) { delete static_cast<FormatPattern*>(p); });
        format = &local;
    }
    if (format->numeric) {
        const auto v = argNumber(argv[0]);
        if (!v)
            return resultText(ctx, valueText(argv[0]));
        // Past what a figure can show, told as every box and page tells it.
        return resultText(ctx, plat::shownFigure(*v, format->pattern));
    }
    const auto d = argDate(argv[0]);
    if (!d)
        return resultText(ctx, valueText(argv[0]));
    resultText(ctx, formatDate(*d, format->pattern));
}

bool truth(sqlite3_value* v)
{
    if (isNull(v))
        return false;
    const auto n = argNumber(v);
    return n && *n != 0.0;
}

void fnIIf(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_value(ctx, truth(argv[0]) ? argv[1] : argv[2]);
}

void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (!isNull(argv[0]))
        return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1)
        return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void fnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_int(ctx, isNull(argv[0]) ? 1 : 0); }

// Val reads the leading number in the C form, blanks ignored.
void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_result_value(ctx, argv[0]);
    QString s = argText(argv[0]);
    s.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d*\\.?\\d*)(?:[eEdD][+-]?\\d+)?"));
    const auto m = re.match(s);
    QString num = m.captured(0);
    num.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    bool ok = false;
    const double v = num.toDouble(&ok);
    resultNumber(ctx, ok ? v : 0.0);
}

void fnNow(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QDateTime now = plat::now();
    resultText(ctx, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}
void fnDate(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, isoDate(plat::today())); }
void fnTime(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

template <bool Upper>
void fnCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString t = valueText(argv[0]);
    resultText(ctx, Upper ? t.toUpper() : t.toLower());
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, int(valueText(argv[0]).size()));
}

// A whole-number argument (the runtime's Long): rounded half to even as
// the runtime passes a fraction; past a Long it overflows, a text that is
// no number is the wrong type.
bool longArg(sqlite3_context* ctx, sqlite3_value* v, qsizetype* out)
{
    const auto n = argNumber(v);
    if (!n)
        return mismatch(ctx), false;
    const auto whole = plat::wholeNumber(plat::roundHalfEven(*n));
    if (!whole || *whole > 2147483647 || *whole < -2147483648LL)
        return fail(ctx, plat::ErrOverflow), false;
    *out = qsizetype(*whole);
    return true;
}

// Left, Right and Mid: lengths below zero are the runtime's error 5.
bool lengthArg(sqlite3_context* ctx, sqlite3_value* v, qsizetype* out)
{
    if (!longArg(ctx, v, out))
        return false;
    if (*out < 0)
        return fail(ctx, plat::ErrInvalidCall), false;
    return true;
}

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    qsizetype n = 0;
    if (lengthArg(ctx, argv[1], &n))
        resultText(ctx, valueText(argv[0]).left(n));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    qsizetype n = 0;
    if (lengthArg(ctx, argv[1], &n))
        resultText(ctx, valueText(argv[0]).right(n));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    qsizetype start = 0;
    if (!lengthArg(ctx, argv[1], &start))
        return;
    if (start < 1)
        return fail(ctx, plat::ErrInvalidCall);
    qsizetype len = -1;
    if (argc > 2 && !lengthArg(ctx, argv[2], &len))
        return;
    resultText(ctx, valueText(argv[0]).mid(start - 1, len));
}

void fnCStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return fail(ctx, plat::ErrInvalidNull);
    resultText(ctx, valueText(argv[0]));
}

// CDbl, CLng, CInt, Int, Fix.
template <int Kind>
void fnNumber(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        if (Kind >= 3) // Int and Fix pass Null through
            return sqlite3_result_null(ctx);
        return fail(ctx, plat::ErrInvalidNull);
    }
    const auto v = argNumber(argv[0]);
    if (!v)
        return mismatch(ctx);
    double r = *v;
    if (Kind == 1 || Kind == 2) {
        const auto whole = plat::wholeNumber(plat::roundHalfEven(r));
        const qint64 limit = Kind == 1 ? 2147483647 : 32767;
        if (!whole || *whole > limit || *whole < -limit - 1)
            return fail(ctx, plat::ErrOverflow);
        return sqlite3_result_int64(ctx, *whole);
    }
    if (Kind == 3)
        return resultNumber(ctx, std::floor(r));
    if (Kind == 4)
        return resultNumber(ctx, std::trunc(r));
    sqlite3_result_double(ctx, r);
}

// InStr([start,] text, wanted): position from 1, 0 when absent; text
// compared without regard to case, as Jet compares.
void fnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    qsizetype start = 1;
    int first = 0;
    if (argc == 3) {
        if (isNull(argv[0]))
            return mismatch(ctx);
        if (!longArg(ctx, argv[0], &start))
            return;
        first = 1;
        if (start < 1)
            return fail(ctx, plat::ErrInvalidCall);
    }
    if (isNull(argv[first]) || isNull(argv[first + 1]))
        return sqlite3_result_null(ctx);
    const QString text = valueText(argv[first]);
    const QString wanted = valueText(argv[first + 1]);
    if (start > text.size())
        return sqlite3_result_int(ctx, 0);
    sqlite3_result_int(ctx, int(text.indexOf(wanted, start - 1, Qt::CaseInsensitive)) + 1);
}

void fnDateSerial(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto y = argNumber(argv[0]);
    const auto m = argNumber(argv[1]);
    const auto d = argNumber(argv[2]);
    if (!y || !m || !d)
        return isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2]) ? sqlite3_result_null(ctx) : mismatch(ctx);
    // Each part is the runtime's Integer: past one it overflows, as CInt's.
    const auto part = [](double value) -> std::optional<int> {
        const auto whole = plat::wholeNumber(plat::roundHalfEven(value));
        if (!whole || *whole > 32767 || *whole < -32768)
            return std::nullopt;
        return int(*whole);
    };
    const auto wholeYear = part(*y), month = part(*m), day = part(*d);
    if (!wholeYear || !month || !day)
        return fail(ctx, plat::ErrOverflow);
    int year = *wholeYear;
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // Months and days outside their range carry over, as the runtime does;
    // a day they carry past Jet's dates is the runtime's error 5.
    const QDate date = QDate(year, 1, 1).addMonths(*month - 1).addDays(*day - 1);
    if (!jetDay(date))
        return fail(ctx, plat::ErrInvalidCall);
    resultText(ctx, isoDate(date));
}

void fnDateValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    int error = 0;
    const auto d = argDate(argv[0], &error);
    if (!d)
        return fail(ctx, error);
    resultText(ctx, isoDate(d->date()));
}

void fnCDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    int error = 0;
    const auto d = argDate(argv[0], &error);
    if (!d)
        return fail(ctx, error);
    resultText(ctx, isoDateTime(*d));
}

struct Function {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

const Function kFunctions[] = {
    {"Year", 1, datePart<yearOf>, true},
    {"Month", 1, datePart<monthOf>, true},
    {"Day", 1, datePart<dayOf>, true},
    {"Hour", 1, datePart<hourOf>, true},
    {"Minute", 1, datePart<minuteOf>, true},
    {"Second", 1, datePart<secondOf>, true},
    {"Weekday", 1, datePart<weekdayOf>, true},
    {"Format", 1, fnFormat, true},
    {"Format", 2, fnFormat, true},
    {"IIf", 3, fnIIf, true},
    {"Nz", 1, fnNz, true},
    {"Nz", 2, fnNz, true},
    {"JetIsNull", 1, fnIsNull, true},
    {"Val", 1, fnVal, true},
    {"Now", 0, fnNow, false},
    // Only the argument-less forms: SQLite's own date(x) and time(x) stay.
    {"Date", 0, fnDate, false},
    {"Time", 0, fnTime, false},
    {"UCase", 1, fnCase<true>, true},
    {"LCase", 1, fnCase<false>, true},
    {"Len", 1, fnLen, true},
    {"JetLeft", 2, fnLeft, true},
    {"JetRight", 2, fnRight, true},
    {"Mid", 2, fnMid, true},
    {"Mid", 3, fnMid, true},
    {"CStr", 1, fnCStr, true},
    {"CDbl", 1, fnNumber<0>, true},
    {"CLng", 1, fnNumber<1>, true},
    {"CInt", 1, fnNumber<2>, true},
    {"Int", 1, fnNumber<3>, true},
    {"Fix", 1, fnNumber<4>, true},
    {"InStr", 2, fnInStr, true},
    {"InStr", 3, fnInStr, true},
    {"DateSerial", 3, fnDateSerial, true},
    {"DateValue", 1, fnDateValue, true},
    {"CDate", 1, fnCDate, true},
};

// RowsDigest(value, ...): one number for a set of rows, each given as
// its column values, whatever order the rows come in: the sum of a 64-bit
// hash of each row's values, every value with its type (5, 5.0, '5' and
// NULL differ). Equal sets give equal numbers; a changed, added or removed
// row changes it.
void digestStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* sum = static_cast<quint64*>(sqlite3_aggregate_context(ctx, sizeof(quint64)));
    if (!sum)
        return;
    quint64 h = 14695981039346656037ULL; // FNV-1a over the values, then mixed
    const auto mix = [&h](const void* data, int size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (int i = 0; i < size; ++i)
            h = (h ^ b[i]) * 1099511628211ULL;
    };
    for (int a = 0; a < argc; ++a) {
        const int type = sqlite3_value_type(argv[a]);
        const unsigned char tag = static_cast<unsigned char>(type);
        mix(&tag, 1);
        if (type == SQLITE_INTEGER) {
            const qint64 v = sqlite3_value_int64(argv[a]);
            mix(&v, sizeof v);
        } else if (type == SQLITE_FLOAT) {
            const double v = sqlite3_value_double(argv[a]);
            mix(&v, sizeof v);
        } else if (type != SQLITE_NULL) {
            const void* bytes = type == SQLITE_BLOB ? sqlite3_value_blob(argv[a]) : sqlite3_value_text(argv[a]);
            const int size = sqlite3_value_bytes(argv[a]);
            mix(&size, sizeof size); // where one value ends
            mix(bytes, size);
        }
    }
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
    *sum += h ^ (h >> 31);
}

void digestFinal(sqlite3_context* ctx)
{
    const auto* sum = static_cast<quint64*>(sqlite3_aggregate_context(ctx, 0));
    sqlite3_result_int64(ctx, sum ? qint64(*sum) : 0);
}

void failWith(sqlite3_context* ctx, const QString& text)
{
    // The name the statements write: the renamed ones without "Jet".
    QString name = QString::fromLatin1(static_cast<const Function*>(sqlite3_user_data(ctx))->name);
    if (name.startsWith(QLatin1String("Jet")))
        name.remove(0, 3);
    const QByteArray t = (name + QStringLiteral(": ") + text).toUtf8();
    sqlite3_result_error(ctx, t.constData(), int(t.size()));
    sqlite3_result_error_code(ctx, kFunctionError);
}

// What the engine calls: nothing may leave it but the function's result
// (an exception through the engine's frames would leave the statement
// half run). A failure fails the statement.
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    try {
        static_cast<const Function*>(sqlite3_user_data(ctx))->fn(ctx, argc, argv);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const plat::RuntimeError& e) {
        failWith(ctx, e.description());
    } catch (...) {
        fail(ctx, plat::ErrInvalidCall);
    }
}

} // namespace

QString functionErrorText(const QString& engineText)
{
    const qsizetype colon = engineText.indexOf(QLatin1String(": "));
    const QString function = colon < 0 ? QString() : engineText.left(colon);
    const QString error = colon < 0 ? engineText : engineText.mid(colon + 2);
    return QStringLiteral("La funzione %1 non accetta un valore che riceve: %2. Correggere il dato o la "
                          "condizione che le dà quel valore (un numero, una data o una lunghezza fuori dai limiti, "
                          "o un testo che non è un numero).")
        .arg(function, error);
}

void registerFunctions(sqlite3* db)
{
    for (const Function& f : kFunctions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, f.name, f.args, flags, const_cast<Function*>(&f), guarded, nullptr, nullptr,
                                   nullptr);
    }
    sqlite3_create_function_v2(db, "RowsDigest", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, digestStep,
                               digestFinal, nullptr);
}

} // namespace Datovia::jet
