/*
 * Turns text into SQL literals; the LIKE form escapes its wildcards first, then is quoted the same
 * way as a plain literal.
 */
#include "platform/text/SqlText.h"

namespace plat {

QString sqlEscape(const QString& text)
{
    QString out = text;
    out.remove(QChar(0));
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

QString sqlLiteral(const QString& text)
{
    return QLatin1Char('\'') + sqlEscape(text) + QLatin1Char('\'');
}

QString sqlLikeLiteral(const QString& text, const QString& prefix, const QString& suffix)
{
    QString pattern;
    pattern.reserve(text.size() + 4);
    for (const QChar c : text) {
        // The escape character is escaped too, so a\b_50% becomes a\\b\_50\%.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return sqlLiteral(prefix + pattern + suffix) + QLatin1String(" escape '\\'");
}

} // namespace plat
