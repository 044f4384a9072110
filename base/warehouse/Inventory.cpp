#include "base/warehouse/Inventory.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "base/warehouse/ColumnPrint.h"
#include "framework/access/DataAccess.h"
#include "platform/work/OpeningRead.h"
#include "platform/work/Guard.h"
#include "platform/controls/Controls.h"
#include "platform/text/Numbers.h"
#include "platform/text/Italian.h"
#include "platform/work/LongWork.h"
#include "platform/controls/ListView.h"
#include "platform/core/RuntimeError.h"

namespace BRT2Base {

using plat::ignoreErrors;

namespace {

using K = ControlSpec;

const QString kTotal = QStringLiteral("Totale valore magazzino €: ");

// A row's stock value: stock times base cost; a figure that is no number
// counts 0.
QString valueText(const QStringList& row)
{
    const double value =
        plat::parseNumber(row.value(2)).value_or(0) * plat::parseNumber(row.value(3)).value_or(0);
    return plat::formatNumber(value, QStringLiteral("#,0.00"));
}

QList<ControlSpec> screenLayout()
{
    QList<ControlSpec> l;
    l << K{K::Toggle, "BtnCerca", "Picture1", 240, 840, 1695, 495, QStringLiteral("Filtro non attivo")}
      << K{K::Button, "Command1", "Picture1", 240, 1440, 1695, 495, QStringLiteral("Stampa elenco")}
      << K{K::Button, "BtnChiudi", "Picture1", 240, 2280, 1695, 495, QStringLiteral("&Chiudi")}
      << K{K::Container, "Cont2", "", 2160, 0, 9750, 7950, {}}
      << K{K::List, "ListView1", "Cont2", 120, 120, 9495, 5415, {}}
      << K{K::Label, "Label5", "Cont2", 7200, 5640, 2415, 375, {}};
    return l;
}

} // namespace

Inventory::Inventory(QWidget* parent)
    : StockListScreen(QStringLiteral("FInventario"), QStringLiteral("Inventario"), screenLayout(), 6000)
{
    setParent(parent);
    if (auto* total = findChild<Label*>(QStringLiteral("Label5")))
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Stock, base cost and value: numbers, the cost and the value amounts.
    list()->setColumnAlignment(2, Qt::AlignRight);
    list()->setAmountColumns({3, 4});
    onClick(this, "BtnCerca", [this] { BtnCerca_Click(); });
    onClick(this, "Command1", [this] { Command1_Click(); });
}

void Inventory::afterResize()
{
    list()->fitColumns({10, 1.67, 11.64, 9.93, 9.93});
    // The total stays right-aligned under the list's right end and grows
    // to the left as far as the list reaches, so a large total shows whole.
    auto* total = findChild<QWidget*>(QStringLiteral("Label5"));
    if (total && total->x() > list()->x()) {
        const int right = total->geometry().right();
        total->setGeometry(list()->x(), total->y(), right - list()->x() + 1, total->height());
    }
}

QString Inventory::recordSql() const
{
    return QStringLiteral("select * from articoli  where ID=");
}

void Inventory::Form_Load()
{
    m_db = std::make_unique<Datovia::DataAccess>();
    m_db->Connect();
    ignoreErrors([&] { LockText(); });
    // The list read fails the opening: no screen of 0 rows and no total.
    GetList(true);
    showFirstRow();
    startAppearance();
}

QString Inventory::listSql() const
{
    // The code settles the order, the ID its ties, so rows and IDs agree.
    const QString tail = m_tail.isEmpty() ? QStringLiteral(" order by codice") : m_tail;
    return QStringLiteral("select Codice,Descrizione, Giacenza,[Costo base], ID from articoli") + tail +
           QStringLiteral(", ID");
}

void Inventory::GetList(bool opening)
{
    ClearForm(this);
    plat::ListView* view = list();
    view->beginRefill();
    view->clearColumnHeaders();
    for (const char* header : {"Codice", "Descrizione", "Giacenza", "Costo base", "Valore"})
        view->addColumnHeader(QString::fromUtf8(header));
    const QString sql = listSql();
    double total = 0;
    // The total reads every article: on a large warehouse that shows.
    plat::LongWork work(this, QStringLiteral("Calcolo del valore di magazzino..."));
    const bool ok = plat::readOrTell([&] {
        fillList(sql, [](QStringList& row) { row[4] = valueText(row); });
        // The total of every listed row, whatever part of the list is shown.
        total = m_db->ReadValue(QStringLiteral("select total(Giacenza * [Costo base]) from (") +
                                Datovia::DataAccess::WithoutOrder(sql) + QStringLiteral(")"))
                    .toDouble();
    }, opening);
    // Stopped by the user, or unread: no total rather than a wrong one.
    setCaption(findChild<QWidget*>(QStringLiteral("Label5")),
               work.stopped() || !ok ? QString() : kTotal + plat::formatNumber(total, QStringLiteral("#,0.00")));
    view->endRefill();
}

void Inventory::BtnCerca_Click()
{
    QWidget* button = findChild<QWidget*>(QStringLiteral("BtnCerca"));
    const bool pressed = isPressed(button);
    m_tail = pressed ? runFilter(this, {{QStringLiteral("Codice"), QStringLiteral("Codice")},
                                        {QStringLiteral("Descrizione:"), QStringLiteral("descrizione")}})
                     : QStringLiteral(" order by codice");
    ignoreErrors([&] { GetList(); });
    showFirstRow();
    setCaption(button, pressed ? QStringLiteral("Filtro attivo") : QStringLiteral("Filtro non attivo"));
}

void Inventory::Command1_Click()
{
    QStringList body;
    body << columnRow(200, {{1, QStringLiteral("Codice")},
                             {10, QStringLiteral("Descrizione")},
                             {80, QStringLiteral("Giacenza")},
                             {92, QStringLiteral("Costo base")},
                             {105, QStringLiteral("Valore")}});
    // Every listed article, not only the pages scrolled through; stopped
    // by the user, or unread (the user is told why), nothing is printed.
    std::optional<QStringList> lines;
    plat::readOrTell([&] {
        lines = printLines(listSql(), QStringLiteral("Lettura degli articoli..."), 200, {1, 10, 80, 92, 105},
                           [](QStringList& row) {
                               row[4] = valueText(row);
                               // The base cost as the list shows it: an amount.
                               row[3] = plat::amountText(row[3], QStringLiteral("#,0.00"));
                           });
    });
    if (!lines)
        return;
    body << *lines;
    const auto* total = findChild<Label*>(QStringLiteral("Label5"));
    body << QString() << QString() << (total ? total->text() : QString());
    if (!printColumnList(QStringLiteral("Courier new"), 12, {QStringLiteral("Inventario"), QString()}, 8, body))
        warnPrintFailed();
}

} // namespace BRT2Base
