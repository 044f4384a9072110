/*
 * Proposes the next free code of a series made of a prefix and a five-digit number. One overload
 * works on a plain list of codes; the other reads that list from a table, passes it on and can
 * report whether the proposal is already there. The list must be in ascending order, since the
 * search runs from its end.
 */
#include "base/registries/CodeProposal.h"

#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"

#include <optional>

namespace BRT2Base {

namespace {

// The part after the prefix read as a whole number (plain digits only).
std::optional<qint64> numberAfterPrefix(const QString& code)
{
    // Two characters are cut off without comparing them, so the prefix has to be two characters
    // long.
    const QString digits = code.mid(2);
    // At most 12 digits keeps the number far inside the range of qint64.
    if (digits.isEmpty() || digits.size() > 12)
        return std::nullopt;
    for (QChar ch : digits)
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    return digits.toLongLong();
}

QString padded(const QString& prefix, qint64 n)
{
    return prefix + QString::number(n).rightJustified(5, u'0');
}

} // namespace

QString proposeCode(const QString& prefix, const QStringList& codes, bool firstCodeFallback)
{
    const QString none = prefix + QStringLiteral("00000");
    for (auto it = codes.crbegin(); it != codes.crend(); ++it) {
        const QString code = it->trimmed();
        if (code.size() != 7)
            continue;
        const auto n = numberAfterPrefix(code);
        // After CL00001 and CL00007 the proposal is CL00008. CL99999 has no five-digit successor,
        // so the search moves on to the code before it.
        if (n && *n + 1 <= 99999)
            return padded(prefix, *n + 1);
    }
    if (firstCodeFallback && !codes.isEmpty()) {
        const QString first = codes.first().trimmed();
        if (first.size() != 7) {
            if (const auto n = numberAfterPrefix(first))
                return prefix + QString::number(*n + 1);
        }
    }
    return none;
}

QString proposeCode(Datovia::DataAccess& db, const QString& table, const QString& prefix, bool firstCodeFallback,
                    bool* stored)
{
    QStringList codes;
    if (db.Execute(QStringLiteral("select codice from %1 where codice like '%2%' order by codice;")
                       .arg(table, Datovia::DataAccess::quote(prefix)),
                   true))
        // Every code, past what an in-memory table holds: the last one
        // decides the proposal.
        for (const QStringList& row : db.ReadRows(1, db.ResultRows()))
            codes << row.value(0);
    const QString code = proposeCode(prefix, codes, firstCodeFallback);
    if (stored)
        *stored = codes.contains(code, Qt::CaseInsensitive); // codes compare so
    return code;
}

} // namespace BRT2Base
