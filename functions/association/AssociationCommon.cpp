#include "functions/association/AssociationCommon.h"

#include "platform/Italian.h"

#include <QRegularExpression>

namespace BRT2Funzioni {

QString orderedById(const QString& tail)
{
    static const QRegularExpression order(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    QString t = tail.trimmed();
    while (t.endsWith(QLatin1Char(';')))
        t.chop(1);
    if (t.isEmpty())
        return QStringLiteral(" order by ID");
    return QLatin1Char(' ') + t + (order.match(t).hasMatch() ? QStringLiteral(", ID") : QStringLiteral(" order by ID"));
}

QList<BRT2Base::ControlSpec> buttonColumn(const char* titleName, const QString& title,
                                          const QList<BRT2Base::ControlSpec>& buttons)
{
    using K = BRT2Base::ControlSpec;
    QList<K> l{K{K::Picture, "ToolBar", {}, 0, 0, 2175, 7935, {}},
               K{K::Band, "Picture4", "ToolBar", 0, 0, 2175, 495, {}},
               K{K::Title, titleName, "Picture4", 0, 60, 2130, 405, title}};
    return l << buttons;
}

QString eventAmount(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    const auto n = plat::parseNumber(stored);
    return n ? plat::formatNumber(*n, QStringLiteral("#,#.00")) : stored;
}

} // namespace BRT2Funzioni
