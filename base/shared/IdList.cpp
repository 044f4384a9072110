#include "base/shared/IdList.h"

#include "framework/access/DataAccess.h"
#include "framework/records/IdPages.h"
#include "framework/access/RowPosition.h"
#include "platform/controls/ListView.h"
#include "platform/work/BusyWait.h"
#include "platform/text/Numbers.h"
#include "platform/core/RuntimeError.h"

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
    if (!page.isEmpty() && list->shownPage() == page) {
        plat::listRead(list);
        return list->shownPageRows();
    }
    // A page that cannot be read, at its first statement or half way
    // through, leaves the list as it was: its rows are replaced once read.
    plat::ListView::Kept shown(list);
    db.Execute(sql, true);
    // A page knows whether another follows by one row more, not by counting.
    const qint64 all = length < 0 ? db.ResultRows() : 0;
    QVariant from(start), count(double(length < 0 ? all : length));
    db.RetriveKeyedData(list, from, count);
    const qint64 rows = length < 0 ? all : db.RowsUpTo(qint64(start) + length);
    list->setShownPage(page, rows);
    shown.done();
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

namespace {

// sql without its final order, and the order's terms ("ID" when none).
std::pair<QString, QString> splitOrder(const QString& sql)
{
    static const QRegularExpression orderBy(QStringLiteral("^\\s*order\\s+by\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString statement = sql.trimmed();
    while (statement.endsWith(QLatin1Char(';')))
        statement = statement.chopped(1).trimmed();
    const QString bare = Datovia::DataAccess::WithoutOrder(statement);
    QString order = statement.mid(bare.size()).remove(orderBy).trimmed();
    return {bare, order.isEmpty() ? QStringLiteral("ID") : order};
}

} // namespace

qint64 rowNumberOf(Datovia::DataAccess& db, const QString& sql, qint64 id)
{
    static const QRegularExpression select(QStringLiteral("^\\s*select\\s+"), QRegularExpression::CaseInsensitiveOption);
    if (id <= 0)
        return 0;
    // A keyset list: counted from the row's sort key, pages before unread.
    qint64 before = -1;
    plat::ignoreErrors([&] { before = Datovia::RowPosition(db, sql, id); });
    if (before >= 0)
        return before + 1;
    const auto [bare, order] = splitOrder(sql);
    const auto head = select.match(bare);
    if (!head.hasMatch())
        return 0;
    // The row's number in the statement's own order, counted by the engine.
    const QString counted = QStringLiteral("SELECT [row number] FROM (SELECT row_number() OVER (ORDER BY %1) AS "
                                           "[row number], %2) WHERE [ID] = %3")
                                .arg(order, bare.mid(head.capturedLength()))
                                .arg(id);
    qint64 row = 0;
    plat::ignoreErrors([&] { row = db.ReadValue(counted).toLongLong(); });
    return row;
}

QStringList listedRow(Datovia::DataAccess& db, const QString& sql, qint64 id)
{
    QList<QStringList> rows;
    plat::ignoreErrors([&] {
        rows = db.ReadAll(QStringLiteral("SELECT * FROM (%1) WHERE [ID] = %2").arg(splitOrder(sql).first).arg(id));
    });
    return rows.value(0);
}

void maskAsShown(const plat::ListView* list, QStringList& row)
{
    for (int c = 0; list && c < row.size(); ++c)
        if (const QString mask = list->columnMask(c); !mask.isEmpty())
            row[c] = plat::amountText(row[c], mask);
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
