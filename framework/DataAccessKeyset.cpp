// Keyset paging: a list query over one table, ordered by plain columns
// ending with ID, continues a page from the previous page's last sort key
// and ID instead of skipping rows with OFFSET, so a deep page costs what
// the first does. Anything else pages by OFFSET.
#include "framework/DataAccessPrivate.h"

#include <QRegularExpression>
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

std::shared_ptr<const KeysetPlan> keysetPlan(const QByteArray& statement)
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
    static const QRegularExpression asc(QStringLiteral("\\s+asc$"), QRegularExpression::CaseInsensitiveOption);
    for (QString term : items(m.captured(1))) {
        term.remove(asc);
        if (!plainColumn().match(term).hasMatch())
            return {}; // DESC, COLLATE, an expression
        plan->terms << term.toUtf8();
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
    QByteArray keys;
    for (const QByteArray& t : plan->terms)
        keys += ", " + t;
    plan->keyed = plan->select + keys + ' ' + plan->from + (plan->where.isEmpty() ? QByteArray() : " WHERE " + plan->where) +
                  ' ' + plan->order;
    return plan;
}

} // namespace Datovia::detail
