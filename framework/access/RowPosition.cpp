#include "framework/access/RowPosition.h"

#include "framework/access/DataAccessPrivate.h"
#include "framework/access/JetSql.h"

namespace Datovia {

namespace {

// A stored value as a literal of the same type (NULL handled by the caller).
QString literal(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return QStringLiteral("(%1)").arg(QString::number(v.toDouble(), 'g', 17));
    default:
        return QLatin1Char('\'') + DataAccess::quote(v.toString()) + QLatin1Char('\'');
    }
}

} // namespace

qint64 RowPosition(DataAccess& db, const QString& SQL, qint64 ID)
{
    const auto plan = detail::keysetPlan(jet::translate(SQL).toUtf8());
    if (!plan)
        return -1;
    const QString from = QString::fromUtf8(plan->from);
    const QString where = plan->where.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(QString::fromUtf8(plan->where));
    QStringList terms;
    for (const QByteArray& t : plan->terms)
        terms << QString::fromUtf8(t);
    // The row's own sort key, as stored.
    const QVariantList key = db.ReadValues(
        QStringLiteral("SELECT %1 %2 WHERE %3 = %4%5").arg(terms.join(QStringLiteral(", ")), from, terms.last()).arg(ID).arg(where));
    if (key.size() != terms.size())
        return -1;
    // Rows before (v1, ..., vk) in list order: those before v1, then those
    // sharing v1 and before v2, and so on; each group one range of the
    // index. NULL sorts first going up.
    qint64 before = 0;
    const auto count = [&](const QString& condition) {
        before += db.ReadValue(QStringLiteral("SELECT count(*) %1 WHERE %2%3").arg(from, condition, where)).toLongLong();
    };
    QString same;
    for (qsizetype i = 0; i < terms.size(); ++i) {
        const QString& c = terms[i];
        const bool isNull = !key[i].isValid() || key[i].isNull();
        if (plan->descending[i]) {
            count(same + c + (isNull ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" > ") + literal(key[i])));
        } else if (!isNull) {
            count(same + c + QStringLiteral(" < ") + literal(key[i]));
            count(same + c + QStringLiteral(" IS NULL"));
        }
        same += c + (isNull ? QStringLiteral(" IS NULL AND ") : QStringLiteral(" = ") + literal(key[i]) + QStringLiteral(" AND "));
    }
    return before;
}

} // namespace Datovia
