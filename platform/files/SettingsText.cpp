/*
 * Parses INI text in two passes over raw bytes, both stepping through it with nextLine. The first
 * pass cuts the text at its '[' lines and gathers the bytes between them under each section's
 * decoded name. The second splits each gathered line at its '=', and unescapeKey appends the key
 * to the section's prefix. The value's bytes go through unescapeValue, which undoes escapes and
 * quotes and tells a list from a single text, and then through toValue, which turns '@' forms into
 * typed values. Decoding comes after splitting, so an escaped or quoted delimiter cannot be taken
 * for a real one.
 */
#include "platform/files/SettingsText.h"

#include <QDataStream>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringDecoder>
#include <QStringList>

#include <vector>

namespace plat {

namespace {

// Bits, since a line's end is both: blank when the start of a line is looked for, special when its
// end is.
enum : unsigned { Space = 1, Special = 2 };

unsigned traits(char c)
{
    switch (c) {
    case '\t':
    case ' ':
        return Space;
    case '\n':
    case '\r':
        return Space | Special;
    case '"':
    case ';':
    case '=':
    case '\\':
        return Special;
    default:
        return 0;
    }
}

// The next line from pos: where it starts, how long it is and where its
// first '=' outside quotes stands (-1: none). A backslash carries the line
// over a line's end, quotes carry it over as well, a ';' outside quotes
// ends it (the rest is a comment, as a line that starts with one is).
bool nextLine(const QByteArray& data, qsizetype& pos, qsizetype& start, qsizetype& length, qsizetype& equals)
{
    const qsizetype size = data.size();
    bool inQuotes = false;
    equals = -1;
    start = pos;
    // Passes over blank lines and indentation alike, so start stands on a visible character; the
    // tests against start + 1 below mean "this is the line's first character".
    while (start < size && (traits(data.at(start)) & Space))
        ++start;
    qsizetype i = start;
    while (i < size) {
        char ch = data.at(i++);
        if (!(traits(ch) & Special))
            continue;
        // Only the first '=' counts: in "a=b=c" equals is 1 and the value keeps "b=c".
        if (ch == '=') {
            if (!inQuotes && equals == -1)
                equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                // The line's end is left unread; the next call skips it as a blank.
                --i;
                break;
            }
        } else if (ch == '\\') {
            // The character after a backslash is consumed unseen, so \" does not toggle the quotes
            // and \; does not end the line. A two-character line end (CR LF or LF CR) is consumed
            // whole, or its second half would end the line that the backslash carries on.
            if (i < size) {
                const char next = data.at(i++);
                if (i < size) {
                    const char after = data.at(i);
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            // A quote left open lets the line run over the following ones until another quote or
            // the end of the data.
            inQuotes = !inQuotes;
        } else { // ';'
            // A comment line is skipped together with the blanks after it, and the scan goes on in
            // the same call with start moved to the next visible character.
            if (i == start + 1) {
                while (i < size && (ch = data.at(i)) != '\n' && ch != '\r')
                    ++i;
                while (i < size && (traits(data.at(i)) & Space))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                // pos stays on the ';', so the next call begins there and skips the rest as a
                // comment line: "a=1 ; x" gives "a=1 " first.
                --i;
                break;
            }
        }
    }
    pos = i;
    length = i - start;
    // A length of 0 comes only at the end of the data, so callers may loop until false.
    return length > 0;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int octValue(char c)
{
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

// A key or a section's name: '\' stands for '/', "%XX" and "%UXXXX" for a
// character.
void unescapeKey(const QByteArray& raw, QString& result)
{
    const QString key = QString::fromUtf8(raw);
    const qsizetype size = key.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar ch = key.at(i);
        if (ch == QLatin1Char('\\')) {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        // A '%' that ends the key stands for itself; the test also keeps key.at(first) below
        // within the text.
        if (ch != QLatin1Char('%') || i == size - 1) {
            result += ch;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (key.at(first) == QLatin1Char('U')) {
            ++first;
            digits = 4;
        }
        bool ok = false;
        // "%41" reads two digits and gives 'A', "%U0041" reads four and gives the same. With too
        // few characters left ok stays false.
        const ushort code = first + digits <= size ? QStringView(key).mid(first, digits).toUShort(&ok, 16) : 0;
        // Not a code: only the '%' is copied and the scan resumes right after it, so "%zz" comes
        // out unchanged.
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
}

// Blanks before limit stay: they came from an escape or from quotes.
void chopTrailingSpaces(QString& s, qsizetype limit)
{
    qsizetype n = s.size() - 1;
    while (n >= limit && (s.at(n) == QLatin1Char(' ') || s.at(n) == QLatin1Char('\t')))
        s.truncate(n--);
}

// A value's text: escapes, quotes, and a list when a comma stands outside
// quotes. True for a list (in list).
bool unescapeValue(const QByteArray& raw, QString& text, QStringList& list)
{
    static const char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'},  {'t', '\t'},
                                       {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    const qsizetype size = raw.size();
    qsizetype i = 0;
    QStringDecoder fromUtf8(QStringDecoder::Utf8);

    const auto skipSpaces = [&] {
        while (i < size && (raw.at(i) == ' ' || raw.at(i) == '\t'))
            ++i;
    };
    // An escaped number: its digits, each worth base.
    const auto number = [&](int base, char16_t value) {
        for (int d; i < size && (d = base == 16 ? hexValue(raw.at(i)) : octValue(raw.at(i))) != -1; ++i)
            value = char16_t(value * base + d);
        text += QChar(value);
    };

    skipSpaces();
    // Length of the text that trimming may not touch. It moves forward after each escape and
    // closing quote, so "x\t" followed by two blanks loses the blanks but keeps the tab.
    qsizetype chopLimit = text.size();
    while (i < size) {
        const char ch = raw.at(i);
        if (ch == '\\') {
            ++i;
            // A backslash with nothing after it is dropped; the text so far is the value, or the
            // list's last item.
            if (i >= size)
                return isList ? (list.append(text), true) : false;
            const char code = raw.at(i++);
            bool plain = false;
            for (const auto& e : kEscapes)
                if (code == e[0]) {
                    text += QLatin1Char(e[1]);
                    plain = true;
                    break;
                }
            if (plain) {
                chopLimit = text.size();
                continue;
            }
            if (code == 'x') {
                if (i >= size)
                    return isList ? (list.append(text), true) : false;
                // Without a hex digit the "\x" is dropped and the next character is read as usual.
                if (hexValue(raw.at(i)) != -1) {
                    number(16, 0);
                    chopLimit = text.size();
                    continue;
                }
            } else if (octValue(code) != -1) {
                // The first digit is already consumed, so it goes in as the starting value: "\101"
                // runs 1, 8, 65 and gives 'A'.
                number(8, char16_t(octValue(code)));
                chopLimit = text.size();
                // A carried-over line end adds nothing to the text. Other unknown escapes vanish
                // too, both characters: "a\qb" is "ab".
                continue;
            } else if (code == '\n' || code == '\r') {
                if (i < size) {
                    const char after = raw.at(i);
                    if ((after == '\n' || after == '\r') && after != code)
                        ++i;
                }
            }
            chopLimit = text.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                // Blanks after a closing quote are not text: "a" "b", with its quotes, reads as
                // ab.
                skipSpaces();
                chopLimit = text.size();
            }
        } else if (ch == ',' && !inQuotes) {
            if (!quoted)
                chopTrailingSpaces(text, chopLimit);
            isList = true;
            // Each comma closes an item, so "a," is a list of "a" and an empty text.
            list.append(text);
            text.clear();
            quoted = false;
            ++i;
            skipSpaces();
            chopLimit = text.size();
        } else {
            // Starts one past i so that a comma inside quotes, which ends up here, is taken and
            // the loop moves on. Runs break only at ASCII characters, so a valid UTF-8 sequence is
            // never split between them.
            qsizetype j = i + 1;
            while (j < size && raw.at(j) != '\\' && raw.at(j) != '"' && raw.at(j) != ',')
                ++j;
            text += fromUtf8(QByteArrayView(raw).sliced(i, j - i));
            i = j;
        }
    }
    if (!quoted)
        chopTrailingSpaces(text, chopLimit);
    if (isList)
        list.append(text);
    return isList;
}

// The numbers of "@Rect(1 2 3 4)", from its parenthesis on: one at each
// blank and at each ')'.
QStringList arguments(const QString& s, qsizetype from)
{
    QStringList result;
    QString item;
    // Two blanks in a row give an empty item, which spoils the caller's count: "@Size(1  2)" has
    // three items and stays text.
    for (qsizetype i = from + 1; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char(')')) {
            result.append(item);
        } else if (c == QLatin1Char(' ')) {
            result.append(item);
            item.clear();
        } else {
            item.append(c);
        }
    }
    return result;
}

// A value's text as the store turns it into a value: "@ByteArray(...)",
// "@String(...)", "@Variant(...)", "@DateTime(...)", "@Rect(...)",
// "@Size(...)", "@Point(...)", "@Invalid()"; "@@" stands for "@".
QVariant toValue(const QString& s)
{
    if (!s.startsWith(QLatin1Char('@')))
        return s;
    if (s.endsWith(QLatin1Char(')'))) {
        if (s.startsWith(QLatin1String("@ByteArray(")))
            return QStringView(s).sliced(11).chopped(1).toLatin1();
        if (s.startsWith(QLatin1String("@String(")))
            return QStringView(s).sliced(8).chopped(1).toString();
        if (s.startsWith(QLatin1String("@Variant(")) || s.startsWith(QLatin1String("@DateTime("))) {
            const bool dateTime = s.at(1) == QLatin1Char('D');
            // The closing ')' stays in the data; the stream reads one value and leaves it unread.
            QByteArray data = QStringView(s).mid(dateTime ? 10 : 9).toLatin1();
            QDataStream stream(&data, QIODevice::ReadOnly);
            // The stream's version fixes the layout of the bytes, so each form must be read with
            // its own.
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant v;
            stream >> v;
            return v;
        }
        if (s.startsWith(QLatin1String("@Rect("))) {
            const QStringList a = arguments(s, 5);
            if (a.size() == 4)
                return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
        } else if (s.startsWith(QLatin1String("@Size("))) {
            const QStringList a = arguments(s, 5);
            if (a.size() == 2)
                return QSize(a[0].toInt(), a[1].toInt());
        } else if (s.startsWith(QLatin1String("@Point("))) {
            const QStringList a = arguments(s, 6);
            if (a.size() == 2)
                return QPoint(a[0].toInt(), a[1].toInt());
        } else if (s == QLatin1String("@Invalid()")) {
            return {};
        }
    }
    // Reached also by '@' texts that fit no form above, such as "@Rect(1 2)"; those come back
    // unchanged.
    if (s.startsWith(QLatin1String("@@")))
        return s.mid(1);
    return s;
}

// A list's items: plain texts, unless one is a value of another kind.
QVariant toValue(const QStringList& list)
{
    QStringList texts = list;
    for (QString& item : texts) {
        if (!item.startsWith(QLatin1Char('@')))
            continue;
        if (item.size() < 2 || item.at(1) != QLatin1Char('@')) {
            QVariantList values;
            // Converts from list, not texts, where earlier items have already lost an '@':
            // "@@Size(1 2)" would be unescaped twice and become a size instead of text.
            for (const QString& each : list)
                values.append(toValue(each));
            return values;
        }
        item.remove(0, 1);
    }
    return texts;
}

} // namespace

QString settingsKey(const QString& key)
{
    QStringList parts = key.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('/'));
}

std::map<QString, QVariant> readSettingsText(const QByteArray& text)
{
    const QByteArray& data = text;

    // The sections first, by name, each with its lines in the file's order
    // (a section named twice has both parts), then the keys of each
    // section in the order of the names, a later key over an earlier one.
    std::map<QString, QByteArray> sections;
    QString section;
    qsizetype sectionStart = 0;
    // A byte order mark is passed over where a section's name may stand;
    // the keys before the first section have it before their first line.
    qsizetype pos = data.startsWith("\xef\xbb\xbf") ? 3 : 0, start = 0, length = 0, equals = -1;
    const auto flush = [&](qsizetype end) {
        QByteArray& lines = sections[section];
        // Keeps the last line of one part from running into the first of the next.
        if (!lines.isEmpty())
            lines.append('\n');
        lines += data.mid(sectionStart, end - sectionStart);
    };
    while (nextLine(data, pos, start, length, equals)) {
        if (data.at(start) != '[')
            continue;
        flush(start);
        const QByteArray line = data.mid(start, length);
        // For "[net]" close is 4 and the name "net"; without a ']' the name is the rest of the
        // line.
        qsizetype close = line.indexOf(']');
        if (close < 0)
            close = length;
        const QByteArray name = line.mid(1, close - 1).trimmed();
        section.clear();
        // The general section has no prefix, so its keys join those before the first header;
        // "%General" names a real section, with the prefix "General/".
        if (name.compare("general", Qt::CaseInsensitive) != 0) {
            if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QString::fromLatin1(name.mid(1));
            else
                unescapeKey(name, section);
            section += QLatin1Char('/');
        }
        sectionStart = pos;
    }
    flush(data.size());

    std::map<QString, QVariant> values;
    // Sections come in the order of their prefixes, not of the file: "b/c" under [a] and "c" under
    // [a/b] both make "a/b/c", and the latter wins, "a/b/" sorting after "a/".
    for (const auto& [name, lines] : sections) {
        qsizetype at = 0;
        while (nextLine(lines, at, start, length, equals)) {
            if (equals == -1)
                continue;
            QString key = name;
            unescapeKey(lines.mid(start, equals - start).trimmed(), key);
            QString value;
            QStringList list;
            // equals counts from the start of lines, not of the line: with start 10, length 6 and
            // equals 12, the value is the 3 bytes from 13.
            values[key] = unescapeValue(lines.mid(equals + 1, start + length - equals - 1), value, list)
                ? toValue(list)
                : toValue(value);
        }
    }
    return values;
}

} // namespace plat
