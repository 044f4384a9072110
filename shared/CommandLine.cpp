/*
 * Finds part n of a program's arguments: GetCommandPart indexes a list of several, and hands a
 * single argument to commandPart, which counts dashes.
 */
#include "shared/CommandLine.h"

namespace report {

QString commandPart(const QString& line, int n)
{
    QString result;
    int part = -1;
    for (const QChar c : line) {
        if (c == QLatin1Char('-')) {
            ++part;
            // An empty part n lets the scan run on, but later characters belong to higher parts
            // and are dropped.
            if (part > n && !result.isEmpty())
                break;
            continue;
        }
        if (part == n)
            result.append(c);
    }
    return result;
}

QString GetCommandPart(const QStringList& arguments, int n)
{
    if (n < 0)
        return {};
    if (arguments.size() <= 1)
        return commandPart(arguments.value(0), n);
    if (n >= arguments.size())
        return {};
    QString part = arguments.at(n);
    if (part.startsWith(QLatin1Char('-')))
        part.remove(0, 1);
    return part;
}

} // namespace report
