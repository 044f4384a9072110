#include "base/shared/IdList.h"

#include "framework/DataAccess.h"
#include "framework/IdPages.h"
#include "platform/ListView.h"

#include <QRegularExpression>

namespace BRT2Base {

void fillWithIds(Datovia::DataAccess& db, plat::ListView* list, const QString& sql)
{
    fillPageWithIds(db, list, sql, 1, -1);
}

qint64 fillPageWithIds(Datovia::DataAccess& db, plat::ListView* list, const QString& sql, int start, int length)
{
    if (!list)
        return 0;
    // The same page of unchanged data is already there.
    const QString page = length < 0 ? QString() : db.PageName(sql, start, length);
    if (!page.isEmpty() && list->shownPage() == page)
        return list->shownPageRows();
    list->clearItems();
    db.Execute(sql, true);
    // A page knows whether another follows by one row more, not by counting.
    const qint64 all = length < 0 ? db.ResultRows() : 0;
    QVariant from(start), count(double(length < 0 ? all : length));
    db.RetriveKeyedData(list, from, count);
    const qint64 rows = length < 0 ? all : db.RowsUpTo(qint64(start) + length);
    list->setShownPage(page, rows);
    return rows;
}

void fillWithIdsByPages(Datovia::DataAccess& db, plat::ListView* list, const QString& sql)
{
    Datovia::fillWithIdsByPages(db, list, sql);
}

qint64 rowId(const plat::ListView* list, int index)
{
    return Datovia::rowId(list, index);
}

QString orderedById(const QString& tail)
{
    static const QRegularExpression order(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lastIsId(QStringLiteral("(?:,|\\bby)\\s*(?:\\w+\\.)?\\[?id\\]?(?:\\s+(?:asc|desc))?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString t = tail.trimmed();
    while (t.endsWith(QLatin1Char(';')))
        t = t.chopped(1).trimmed();
    if (!order.match(t).hasMatch())
        return (t.isEmpty() ? QString() : QLatin1Char(' ') + t) + QStringLiteral(" order by ID");
    return QLatin1Char(' ') + t + (lastIsId.match(t).hasMatch() ? QString() : QStringLiteral(", ID"));
}

} // namespace BRT2Base
