// The older dialect's statements rewritten as SQLite's; the functions
// they call are in JetFunctions.cpp.
#include "framework/access/JetSql.h"

#include <QDateTime>
#include <QRegularExpression>

namespace Datovia::jet {

namespace {

// #12/14/2026#, #12/14/2026 10:30#, #2026-12-14#, #10:30:00# (month first,
// as Jet reads them).
QString dateLiteral(const QString& sql, int at, int* end)
{
    // Groups 1 to 3 hold the month-first date, 4 to 6 the year-first one, 7 to 10 the time. Both
    // halves are optional, so a bare ## matches too and has to be turned away below.
    static const QRegularExpression re(
        QStringLiteral("#\\s*(?:(?:(\\d{1,2})/(\\d{1,2})/(\\d{2,4}))|(?:(\\d{4})-(\\d{1,2})-(\\d{1,2})))?"
                       "\\s*(?:(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*(AM|PM)?)?\\s*#"),
        QRegularExpression::CaseInsensitiveOption);
    // Anchored at the offset: the literal must begin at this very #, not at a later one.
    const auto m = re.match(sql, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch())
        return {};
    const bool us = m.hasCaptured(1);
    const bool iso = m.hasCaptured(4);
    const bool time = m.hasCaptured(7);
    if (!us && !iso && !time)
        return {};
    QString out;
    if (us || iso) {
        int year = (us ? m.captured(3) : m.captured(4)).toInt();
        // A short year turns at 30, as in DateSerial: 29 gives 2029, 30 gives 1930.
        if (us && m.captured(3).size() <= 2)
            year += year < 30 ? 2000 : 1900;
        const int month = (us ? m.captured(1) : m.captured(5)).toInt();
        const int day = (us ? m.captured(2) : m.captured(6)).toInt();
        const QDate d(year, month, day);
        // An impossible day, such as month 13, gives an empty text and leaves end unset; translate
        // then copies the # as it stands.
        if (!d.isValid())
            return {};
        out = d.toString(Qt::ISODate);
    }
    if (time) {
        int h = m.captured(7).toInt();
        const QString ampm = m.captured(10).toUpper();
        // 12 PM stays 12 and 12 AM becomes 0; 3 PM becomes 15.
        if (ampm == QLatin1String("PM") && h < 12)
            h += 12;
        else if (ampm == QLatin1String("AM") && h == 12)
            h = 0;
        // Seconds left out are captured as empty text, which toInt reads as 0.
        const QTime t(h, m.captured(8).toInt(), m.captured(9).toInt());
        if (!t.isValid())
            return {};
        // Midnight after a date is dropped, so the literal has the same text isoDateTime gives for
        // a day alone. A time on its own is written even when it is 00:00:00.
        if (!(out.size() && t == QTime(0, 0)))
            out += (out.isEmpty() ? QString() : QStringLiteral(" ")) + t.toString(QStringLiteral("HH:mm:ss"));
    }
    *end = int(m.capturedEnd(0));
    return out;
}

// SELECT [DISTINCT] TOP n ... -> SELECT [DISTINCT] ... LIMIT n, at the end
// of that SELECT (the closing parenthesis of a subquery, or the end).
QString moveTop(QString sql)
{
    static const QRegularExpression re(QStringLiteral("\\b(SELECT\\s+(?:DISTINCT\\s+)?)TOP\\s+(\\d+)\\s+"),
                                       QRegularExpression::CaseInsensitiveOption);
    qsizetype from = 0;
    for (;;) {
        const auto m = re.match(sql, from);
        if (!m.hasMatch())
            return sql;
        const QString limit = QStringLiteral(" LIMIT ") + m.captured(2);
        // Group 1 stays and only "TOP n " goes: "SELECT TOP 5 a FROM t" becomes "SELECT a FROM t",
        // with " LIMIT 5" still to be placed.
        sql.remove(m.capturedStart(0) + m.capturedLength(1), m.capturedLength(0) - m.capturedLength(1));
        qsizetype i = m.capturedStart(0) + m.capturedLength(1);
        int depth = 0;
        for (; i < sql.size(); ++i) {
            const QChar c = sql[i];
            // Parentheses and semicolons inside a string or a bracketed name don't count. A
            // doubled '' reads as one string closing and another opening, which skips the same
            // text.
            if (c == QLatin1Char('\'') || c == QLatin1Char('[')) {
                const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
                const qsizetype j = sql.indexOf(close, i + 1);
                i = j < 0 ? sql.size() - 1 : j;
            } else if (c == QLatin1Char('(')) {
                ++depth;
            } else if (c == QLatin1Char(')') && depth-- == 0) {
                break;
            } else if (c == QLatin1Char(';') && depth == 0) {
                break;
            }
        }
        while (i > 0 && sql[i - 1].isSpace())
            --i;
        sql.insert(i, limit);
        // Search again just inside this SELECT, so that a nested one gets its own limit. Its TOP
        // is already gone, so the same SELECT can't match twice.
        from = m.capturedStart(0) + 1;
    }
}

// Jet's ALTER TABLE in SQLite's words: DROP COLUMN takes no type ("drop
// column X Text"), and an added text column compares without regard to
// case, as every text column of the suite does.
QString alterTable(const QString& sql)
{
    static const QRegularExpression alter(QStringLiteral("^\\s*ALTER\\s+TABLE\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!alter.match(sql).hasMatch())
        return sql;
    // Matches only when a type follows the column name: "DROP COLUMN [X] Text(50);" becomes "DROP
    // COLUMN [X];". Unicode properties let \w take accented names.
    static const QRegularExpression dropType(
        QStringLiteral("(\\bDROP\\s+COLUMN\\s+(?:\\[[^\\]]*\\]|\\w+))\\s+\\w+(?:\\s*\\(\\s*\\d+\\s*\\))?\\s*(;?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // The type must end the statement: a column with further clauses after it gets no collation
    // here.
    static const QRegularExpression addText(
        QStringLiteral("(\\bADD\\s+(?:COLUMN\\s+)?(?:\\[[^\\]]*\\]|\\w+)\\s+(?:TEXT|MEMO|CHAR|VARCHAR)"
                       "(?:\\s*\\(\\s*\\d+\\s*\\))?)\\s*(;?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString out = sql;
    out.replace(dropType, QStringLiteral("\\1\\2"));
    out.replace(addText, QStringLiteral("\\1 COLLATE NOCASE\\2"));
    // A bare MEMO would get numeric affinity and turn "007" into 7.
    static const QRegularExpression memo(QStringLiteral("(\\bADD\\s+(?:COLUMN\\s+)?(?:\\[[^\\]]*\\]|\\w+)\\s+MEMO)\\b(?!\\s+TEXT)"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::UseUnicodePropertiesOption);
    // Must come after addText, which looks for MEMO at the end of the statement: "ADD x MEMO"
    // becomes "MEMO COLLATE NOCASE", then "MEMO TEXT COLLATE NOCASE".
    out.replace(memo, QStringLiteral("\\1 TEXT"));
    return out;
}

} // namespace

// Goes through the statement once from left to right, copying strings and bracketed names whole so
// that no &, # or function name inside them is rewritten. ALTER TABLE is adapted beforehand, while
// TOP waits until the end.
QString translate(const QString& input)
{
    const QString sql = alterTable(input);
    QString out;
    out.reserve(sql.size() + 16);
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Without a closing quote j stops at n; the min keeps the copy within the text, and i
            // then passes n and ends the loop.
            out += QStringView(sql).mid(i, std::min(j, n - 1) - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('"')) {
            // Jet reads double quotes as a string.
            QString literal;
            int j = i + 1;
            while (j < n) {
                if (sql[j] == QLatin1Char('"')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('"')) {
                        literal += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    break;
                }
                literal += sql[j++];
            }
            if (j >= n) { // unterminated: leave it to the engine to refuse
                out += QStringView(sql).mid(i);
                break;
            }
            // The doubled "" are already single in literal; now its apostrophes are doubled for
            // the new delimiters: "it's" becomes 'it''s'.
            literal.replace(QLatin1Char('\''), QStringLiteral("''"));
            out += QLatin1Char('\'') + literal + QLatin1Char('\'');
            i = j + 1;
        } else if (c == QLatin1Char('[')) {
            int j = int(sql.indexOf(QLatin1Char(']'), i + 1));
            if (j < 0)
                j = n - 1;
            out += QStringView(sql).mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('#')) {
            int end = 0;
            const QString iso = dateLiteral(sql, i, &end);
            if (iso.isEmpty()) {
                // Not a date: only the # is copied, and what follows is scanned as ordinary text.
                out += c;
                ++i;
            } else {
                out += QLatin1Char('\'') + iso + QLatin1Char('\'');
                i = end;
            }
        } else if (c == QLatin1Char('&')) {
            out += QStringLiteral("||");
            ++i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            // The whole word is taken at once, so a longer name that merely ends in Left is never
            // mistaken for the function.
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$')))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            // Looks past the blanks without consuming them: "Left (a, 2)" becomes "JetLeft (a,
            // 2)", while LEFT JOIN stays as it is. The prefixed names must match those in
            // kFunctions, and failWith takes the prefix off again in error messages.
            int k = j;
            while (k < n && sql[k].isSpace())
                ++k;
            // Left, Right and IsNull are words of SQLite's grammar: their
            // calls go to functions registered under other names.
            if (k < n && sql[k] == QLatin1Char('(') &&
                (word.compare(QLatin1String("Left"), Qt::CaseInsensitive) == 0 ||
                 word.compare(QLatin1String("Right"), Qt::CaseInsensitive) == 0 ||
                 word.compare(QLatin1String("IsNull"), Qt::CaseInsensitive) == 0))
                out += QStringLiteral("Jet");
            out += word;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    // Last, because moveTop skips strings by single quotes only, and the double-quoted ones have
    // been converted by now.
    return moveTop(out);
}

} // namespace Datovia::jet
