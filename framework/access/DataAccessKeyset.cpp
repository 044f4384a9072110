// Keyset paging: a list query over one table, ordered by plain columns
// (ascending or descending) ending with ID, reads the page after the rows
// held from the last one's sort key and ID, and the page before them from
// the first one's, instead of skipping rows with OFFSET, so a deep page
// costs what the first does. Anything else pages by OFFSET.
#include "framework/access/DataAccessPrivate.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <bit>
#include <cctype>

namespace Datovia::detail {

namespace {

bool wordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (static_cast<unsigned char>(c) & 0x80);
}

// Top-level pieces of a statement: positions of keywords outside quotes,
// brackets and parentheses, and whether it has top-level commas after FROM.
struct Scan {
    QList<QPair<QByteArray, qsizetype>> words; // lower-case keyword, position
    bool commaAfterFrom = false;
    bool balanced = true;
};

Scan scan(const QByteArray& sql)
{
    static const QList<QByteArray> keywords{"select", "distinct", "all",   "from",   "where",     "group",
                                            "having", "order",    "limit", "union",  "intersect", "except",
                                            "join",   "window",   "values", "offset"};
    Scan s;
    int depth = 0;
    char quote = 0;
    bool afterFrom = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"' || c == '`')
            quote = c;
        else if (c == '[')
            quote = ']';
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (depth == 0 && c == ',' && afterFrom)
            s.commaAfterFrom = true;
        else if (depth == 0 && wordChar(c) && (i == 0 || !wordChar(sql[i - 1]))) {
            qsizetype e = i;
            while (e < sql.size() && wordChar(sql[e]))
                ++e;
            const QByteArray w = sql.mid(i, e - i).toLower();
            if (keywords.contains(w)) {
                s.words.append({w, i});
                if (w == "from")
                    afterFrom = true;
                if (w == "order")
                    afterFrom = false; // the order's own commas
            }
            i = e - 1;
        }
    }
    s.balanced = depth == 0 && !quote;
    return s;
}

// "codice", "[Ragione sociale]", "t.codice": a column named plainly.
const QRegularExpression& plainColumn()
{
    static const QRegularExpression re(
        QStringLiteral("^(?:[A-Za-z_][A-Za-z0-9_]*\\.)?(?:[A-Za-z_][A-Za-z0-9_]*|\\[[^\\]]+\\])$"));
    return re;
}

QString bareName(QString term)
{
    term = term.mid(term.indexOf(QLatin1Char('.')) + 1);
    if (term.startsWith(QLatin1Char('[')))
        term = term.mid(1, term.size() - 2);
    return term.toLower();
}

// The top-level items of a list separated by commas.
QStringList items(const QString& list)
{
    QStringList out;
    qsizetype start = 0;
    forEachTopLevel(list, [&](qsizetype i) {
        if (list[i] == QLatin1Char(',')) {
            out << list.mid(start, i - start).trimmed();
            start = i + 1;
        }
    });
    out << list.mid(start).trimmed();
    return out;
}

} // namespace

void forEachTopLevel(const QString& sql, const std::function<void(qsizetype)>& at)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            quote = c;
        else if (c == QLatin1Char('['))
            quote = QLatin1Char(']');
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0)
            at(i);
    }
}

namespace {

std::shared_ptr<const KeysetPlan> makeKeysetPlan(const QByteArray& statement)
{
    const QByteArray sql = bareStatement(statement);
    const Scan s = scan(sql);
    if (!s.balanced || s.commaAfterFrom || s.words.isEmpty() || s.words.first().first != "select")
        return {};
    if (!sql.left(s.words.first().second).trimmed().isEmpty())
        return {};
    qsizetype from = -1, where = -1, order = -1;
    for (int i = 1; i < s.words.size(); ++i) {
        const QByteArray& w = s.words[i].first;
        const qsizetype at = s.words[i].second;
        if (w == "from" && from < 0 && where < 0 && order < 0)
            from = at;
        else if (w == "where" && from >= 0 && where < 0 && order < 0)
            where = at;
        else if (w == "order" && from >= 0 && order < 0)
            order = at;
        else
            return {}; // DISTINCT, GROUP BY, LIMIT, a join, a second FROM...
    }
    if (from < 0 || order < 0)
        return {};
    const QString orderText = QString::fromUtf8(sql.mid(order));
    static const QRegularExpression orderBy(QStringLiteral("^order\\s+by\\s+(.+)$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    const auto m = orderBy.match(orderText.trimmed());
    if (!m.hasMatch())
        return {};
    auto plan = std::make_shared<KeysetPlan>();
    static const QRegularExpression direction(QStringLiteral("\\s+(asc|desc)$"), QRegularExpression::CaseInsensitiveOption);
    for (QString term : items(m.captured(1))) {
        const auto d = direction.match(term);
        const bool descending = d.hasMatch() && d.captured(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        if (d.hasMatch())
            term.chop(d.capturedLength(0));
        if (!plainColumn().match(term).hasMatch())
            return {}; // COLLATE, NULLS FIRST, an expression
        plan->terms << term.toUtf8();
        plan->descending << descending;
    }
    if (plan->terms.isEmpty() || bareName(QString::fromUtf8(plan->terms.last())) != QLatin1String("id"))
        return {};
    // A result column named like a sort column but holding something else
    // (an alias) would be what ORDER BY sorts on, not the column.
    const QString selectList = QString::fromUtf8(sql.mid(s.words.first().second + 6, from - s.words.first().second - 6));
    const QStringList columns = items(selectList);
    for (const QByteArray& t : plan->terms) {
        const QString name = bareName(QString::fromUtf8(t));
        for (const QString& c : columns) {
            const bool plain = plainColumn().match(c).hasMatch() || c == QLatin1String("*");
            const QRegularExpression endsWith(QStringLiteral("(?:\\b|\\[)%1\\]?$").arg(QRegularExpression::escape(name)),
                                              QRegularExpression::CaseInsensitiveOption);
            if (!plain && endsWith.match(c).hasMatch())
                return {};
        }
    }
    // The table must be one plain name.
    const QString table = QString::fromUtf8(sql.mid(from + 4, (where >= 0 ? where : order) - from - 4)).trimmed();
    if (!plainColumn().match(table).hasMatch())
        return {};
    plan->select = sql.left(from).trimmed();
    plan->from = sql.mid(from, (where >= 0 ? where : order) - from).trimmed();
    plan->where = where >= 0 ? sql.mid(where + 5, order - where - 5).trimmed() : QByteArray();
    plan->order = sql.mid(order).trimmed();
    plan->reversed = "ORDER BY ";
    for (qsizetype i = 0; i < plan->terms.size(); ++i) {
        plan->keys += ", " + plan->terms[i];
        plan->reversed += (i ? ", " : "") + plan->terms[i] + (plan->descending[i] ? " ASC" : " DESC");
    }
    plan->keyed = plan->select + plan->keys + ' ' + plan->from +
                  (plan->where.isEmpty() ? QByteArray() : " WHERE " + plan->where) + ' ' + plan->order;
    return plan;
}

} // namespace

std::shared_ptr<const KeysetPlan> keysetPlan(const QByteArray& statement)
{
    // Taken apart once per text: a screen runs the same few lists again
    // and again, and taking one apart compiles patterns for its columns.
    thread_local QHash<QByteArray, std::shared_ptr<const KeysetPlan>> known;
    if (auto it = known.constFind(statement); it != known.constEnd())
        return *it;
    if (known.size() >= 64)
        known.clear();
    return *known.insert(statement, makeKeysetPlan(statement));
}

namespace {

// Whether a filter bounds the column of a sort term from both sides
// ("d >= ... and d < ...", "... <= t.[d]", "d between ..."); "<>", "=",
// LIKE or one bound alone do not.
bool filterBoundsBothWays(const QByteArray& where, const QByteArray& term)
{
    QByteArray name = term.mid(term.lastIndexOf('.') + 1).toLower();
    if (name.startsWith('[') && name.endsWith(']'))
        name = name.mid(1, name.size() - 2);
    if (name.isEmpty())
        return false;
    const QByteArray text = where.toLower();
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    bool lower = false, upper = false;
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
        qsizetype end = at + name.size();
        const bool startsWord = at == 0 || !wordChar(text[at - 1]);
        const bool endsWord = end >= text.size() || !wordChar(text[end]);
        if (!startsWord || !endsWord)
            continue;
        // The operator after the column: "d > ...", "d <= ...", "d between".
        if (end < text.size() && text[end] == ']')
            ++end;
        while (end < text.size() && blank(text[end]))
            ++end;
        const QByteArray after = text.mid(end, 8);
        if (after.startsWith('>'))
            lower = true;
        else if (after.startsWith('<') && !after.startsWith("<>"))
            upper = true;
        else if (after.startsWith("between") && (after.size() == 7 || !wordChar(after[7])))
            lower = upper = true;
        // The operator before it: "... < t.[d]" bounds it from below.
        qsizetype before = at - 1;
        if (before >= 0 && text[before] == '[')
            --before;
        if (before >= 0 && text[before] == '.')
            for (--before; before >= 0 && (wordChar(text[before]) || text[before] == ']' || text[before] == '[');)
                --before;
        while (before >= 0 && (blank(text[before]) || text[before] == '+'))
            --before;
        if (before > 0 && text[before] == '=')
            --before; // "<=", ">="; a lone "=" is no bound
        else if (before >= 0 && text[before] == '=')
            continue;
        if (before >= 0 && text[before] == '<')
            lower = true;
        else if (before >= 0 && text[before] == '>' && (before == 0 || text[before - 1] != '<'))
            upper = true;
    }
    return lower && upper;
}

} // namespace

bool keyedRows(sqlite3* db, const Result& r, qint64 row, qint64 limit, bool backward, std::vector<Cell>& cells,
               std::string& pool, qint64& got)
{
    const KeysetPlan& plan = *r.plan;
    const int shown = int(r.columns.size());
    const qsizetype k = plan.terms.size();
    const QByteArray where = plan.where.isEmpty() ? QByteArray() : " AND (" + plan.where + ")";
    const QByteArray order = backward ? plan.reversed : plan.order;
    const auto read = [&](const QByteArray& condition, const QList<const Cell*>& values) {
        const QByteArray text = plan.select + plan.keys + ' ' + plan.from + " WHERE " + condition + where + ' ' +
                                order + " LIMIT " + QByteArray::number(limit);
        // The page's whole limit, whatever the groups before took (the
        // rows are taken only until the page is full): the text stays the
        // same from page to page, and so does its prepared statement; and
        // a written limit lets the engine plan for a few rows.
        const KeptStatement kept(db, text);
        sqlite3_stmt* st = kept.get();
        if (!st || sqlite3_column_count(st) != shown + int(k))
            return false;
        for (int i = 0; i < values.size(); ++i) {
            const Cell& v = *values[i];
            switch (v.type) {
            case SQLITE_INTEGER: sqlite3_bind_int64(st, i + 1, v.value); break;
            case SQLITE_FLOAT: sqlite3_bind_double(st, i + 1, std::bit_cast<double>(v.value)); break;
            default: sqlite3_bind_text(st, i + 1, r.pool.data() + v.value, int(v.length), SQLITE_TRANSIENT);
            }
        }
        const int rc = stepInto(st, sqlite3_step(st), limit, cells, pool, got);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            raiseDb(db);
        return true;
    };
    // The rows past (v1, ..., vk) in list order are, one group after the
    // other: those sharing v1..vk-1 and past vk on the last key, then
    // those sharing v1..vk-2 and past vk-1, and so on up to the rows past
    // v1. Each group is one statement that starts in the index exactly
    // where its rows begin, so no row outside the page is visited. NULL
    // sorts first: going up (ascending forwards, descending backwards)
    // the rows past a NULL are the values, going down the rows past a
    // value are the smaller values and then the NULLs.
    if (r.cell(row, shown + int(k - 1)).type == SQLITE_NULL)
        return false;
    for (qsizetype level = k - 1; level >= 0 && got < limit; --level) {
        QByteArray same;
        QList<const Cell*> values;
        for (qsizetype i = 0; i < level; ++i) {
            const Cell& v = r.cell(row, shown + int(i));
            // A key held equal that the list's own filter also bounds from
            // both sides is given as a closed range too: with "=" alone
            // beside the filter's range, the engine searches the filter's
            // whole range and sorts it. Beside anything else (a filter that
            // only leaves a value out, "<> ''", or bounds one side) "="
            // alone seeks the key's rows in order, and the closed range
            // would itself be searched and sorted.
            if (v.type == SQLITE_NULL) {
                same += plan.terms[i] + " IS NULL AND ";
            } else if (filterBoundsBothWays(plan.where, plan.terms[i])) {
                same += plan.terms[i] + " = ? AND " + plan.terms[i] + " >= ? AND " + plan.terms[i] + " <= ? AND ";
                values << &v << &v << &v;
            } else {
                same += plan.terms[i] + " = ? AND ";
                values << &v;
            }
        }
        const Cell& v = r.cell(row, shown + int(level));
        const QByteArray& c = plan.terms[level];
        const bool up = plan.descending[level] == backward;
        if (v.type == SQLITE_NULL) {
            if (up && !read(same + c + " IS NOT NULL", values))
                return false;
            continue;
        }
        if (!read(same + c + (up ? " > ?" : " < ?"), values + QList<const Cell*>{&v}))
            return false;
        if (!up && level < k - 1 && got < limit && !read(same + c + " IS NULL", values))
            return false;
    }
    if (backward) {
        // Read nearest first: put back in list order.
        const size_t width = size_t(shown + k);
        for (qint64 a = 0, b = got - 1; a < b; ++a, --b)
            std::swap_ranges(cells.begin() + ptrdiff_t(a * width), cells.begin() + ptrdiff_t((a + 1) * width),
                             cells.begin() + ptrdiff_t(b * width));
    }
    return true;
}

} // namespace Datovia::detail
