#include "platform/text/LineEnds.h"
#include "platform/core/LargePages.h"

#include <algorithm>

namespace plat {

namespace {

enum class Ends {
    LineFeeds, // a line feed alone is a line end; a CR is text
    Any        // CR LF, CR or LF
};

// text at the end of out, each line end written as end: the pieces
// between them copied whole, into room counted first.
void rewrite(QString& out, QStringView text, Ends which, QStringView end)
{
    const char16_t* begin = text.utf16();
    const char16_t* stop = begin + text.size();
    // The length of the line end at p (0: none there).
    const auto endAt = [&](const char16_t* p) -> qsizetype {
        if (*p == u'\n')
            return 1;
        if (which == Ends::LineFeeds || *p != u'\r')
            return 0;
        return p + 1 < stop && p[1] == u'\n' ? 2 : 1;
    };
    qsizetype size = 0;
    bool same = true; // every line end already reads as end
    for (const char16_t* p = begin; p < stop; ++p) {
        if (*p != u'\n' && *p != u'\r') {
            ++size;
            continue;
        }
        const qsizetype length = endAt(p);
        if (length == 0) {
            ++size;
            continue;
        }
        same = same && QStringView(p, length) == end;
        size += end.size();
        p += length - 1;
    }
    const qsizetype at = out.size();
    out.reserve(at + size);
    preferLargePages(out.constData(), out.capacity() * qsizetype(sizeof(QChar)));
    if (same) {
        out.append(text);
        return;
    }
    out.resize(at + size);
    char16_t* to = reinterpret_cast<char16_t*>(out.data()) + at;
    const char16_t* from = begin;
    for (const char16_t* p = begin; p < stop; ++p) {
        if (*p != u'\n' && *p != u'\r')
            continue;
        const qsizetype length = endAt(p);
        if (length == 0)
            continue;
        to = std::copy(from, p, to);
        to = std::copy(end.utf16(), end.utf16() + end.size(), to);
        p += length - 1;
        from = p + 1;
    }
    std::copy(from, stop, to);
}

QString rewritten(QStringView text, Ends which, QStringView end)
{
    QString out;
    rewrite(out, text, which, end);
    return out;
}

} // namespace

QString toCrLf(QStringView text)
{
    return rewritten(text, Ends::LineFeeds, u"\r\n");
}

QString fromCrLf(QStringView text)
{
    return rewritten(text, Ends::Any, u"\n");
}

QString crLfLines(QStringView text)
{
    return rewritten(text, Ends::Any, u"\r\n");
}

void appendCrLfLines(QString& out, QStringView text)
{
    rewrite(out, text, Ends::Any, u"\r\n");
}

} // namespace plat
