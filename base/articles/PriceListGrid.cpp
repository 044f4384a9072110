// The grid of items on the card: every item with the list's markup and
// discount for it, the prices of the clicked item, and editing the markup
// and discount of one item or of several at once.
#include "base/articles/PriceListPricing.h"
#include "base/articles/PriceListScreen.h"
#include "base/shared/IdList.h"
#include "base/shared/ScreenBuilder.h"
#include "framework/access/DataAccess.h"
#include "framework/records/Figures.h"
#include "framework/access/DbRecordset.h"
#include "framework/records/RowSnapshot.h"
#include "platform/text/Italian.h"
#include "platform/text/Numbers.h"
#include "platform/work/Guard.h"
#include "platform/controls/ListView.h"
#include "platform/controls/StoredValues.h"
#include "platform/core/RuntimeError.h"

#include <QHash>

namespace BRT2Base {

using plat::ignoreErrors;

void PriceListScreen::RefreshArticoli(bool Refresh)
{
    plat::ListView* grid = listView(QStringLiteral("ListView2"));
    // Each row keeps its item's ID: the click reads the item by it.
    ignoreErrors([&] {
        fillWithIds(*m_db, grid,
                    QStringLiteral("select Codice, Descrizione, ID from %1 order by codice, ID;").arg(m_cfg.itemTable));
    });
    ignoreErrors([&] { sizeColumns(QStringLiteral("ListView2")); });
    // Every stored row of the list, past what an in-memory table holds,
    // each value as stored.
    QList<QVariantList> stored;
    ignoreErrors([&] {
        stored = m_db->ReadValueRows(QStringLiteral("select %1 from %2 where codice='%3' order by rowid;")
                                         .arg(QLatin1String(kListRow), m_cfg.rowTable,
                                              Datovia::DataAccess::quote(text(QStringLiteral("Codice")))));
    });
    const auto shown = [](const QVariant& v) { return v.isNull() ? QString() : Datovia::DbRecordset::valueText(v); };
    const int rows = grid->itemCount();
    m_ricarichi = m_sconti = m_imponibili = m_prezziFinali = QStringList(rows, QStringLiteral("0"));
    m_storedRows = QList<plat::StoredRow>(rows);
    m_unshownRows.clear();
    m_changedRows.clear();
    if (!Refresh)
        return;
    // The first stored row of each item code, compared exactly (case
    // included).
    QHash<QString, int> firstRow;
    for (int r = int(stored.size()) - 1; r >= 0; --r)
        firstRow.insert(shown(stored.at(r).value(RowItem)), r);
    QList<bool> onGrid(stored.size(), false);
    for (int n = 1; n <= rows; ++n) {
        const auto found = firstRow.constFind(grid->itemText(n));
        if (found == firstRow.cend())
            continue;
        const QVariantList& row = stored.at(*found);
        onGrid[*found] = true;
        plat::StoredRow kept(row);
        for (const auto& [values, column] : {std::pair{&m_ricarichi, RowMarkup}, std::pair{&m_sconti, RowDiscount},
                                             std::pair{&m_imponibili, RowNet}, std::pair{&m_prezziFinali, RowGross}}) {
            (*values)[n - 1] = shown(row.value(column));
            kept.show(column, values->at(n - 1));
        }
        m_storedRows[n - 1] = kept;
    }
    // Rows no grid row shows (a second row of an item, an item gone): a
    // save writes them back as they are.
    for (int r = 0; r < stored.size(); ++r)
        if (!onGrid.at(r))
            m_unshownRows << stored.at(r);
}

void PriceListScreen::ListView2_ItemClick(int index)
{
    plat::ListView* grid = listView(QStringLiteral("ListView2"));
    const int selected = int(grid->selectedItemIndexes().size());
    const qint64 id = rowId(grid, index);
    Datovia::DbRecordset item;
    if (id >= 0 && !plat::readOrTell([&] {
            m_db->Execute(QStringLiteral("select * from %1 where ID=%2;").arg(m_cfg.itemTable).arg(id), true);
            m_db->GetData(item, QVariant(1), QVariant(1));
        })) {
        // Not read: no row stays chosen for a price worked out on the cost
        // of the one shown before.
        grid->selectIndex(0);
        setEnabled(QStringLiteral("Imponibile"), false);
        setEnabled(QStringLiteral("Prezzofinale"), false);
        return;
    }
    m_item = {};
    if (item.RecordsCount() > 0) {
        // Read as the save reads it: the prices shown are the prices stored.
        ignoreErrors([&] { m_item = itemPricing(QStringLiteral("ID=%1").arg(id)).value(id); });
        setText(QStringLiteral("Costo"), plat::formatNumber(m_item.cost.value_or(0), QStringLiteral("#,0.00")));
    } else {
        // An article gone since the grid was filled has no price.
        setText(QStringLiteral("Costo"), QString());
    }
    // The row with the focus, normally the clicked one.
    const int current = grid->currentIndex().isValid() ? grid->currentIndex().row() + 1 : index;
    if (current >= 1 && current <= m_ricarichi.size()) {
        setText(QStringLiteral("Ricarico"), m_ricarichi.at(current - 1));
        setText(QStringLiteral("Sconto"), m_sconti.at(current - 1));
    }
    const bool many = selected > 1;
    if (many) {
        setText(QStringLiteral("Ricarico"), QString());
        setText(QStringLiteral("Sconto"), QString());
    }
    // What the click showed is no value of the user's: a box left as it
    // was, by a click or Tab passing through, changes no row.
    for (const QString& box : {QStringLiteral("Ricarico"), QStringLiteral("Sconto")})
        plat::keepStored(ctl(box), box, text(box));
    setEnabled(QStringLiteral("Imponibile"), !many);
    setEnabled(QStringLiteral("Prezzofinale"), !many);
}

QString PriceListScreen::beyondBoxes() const
{
    return QStringList{m_ricarichi.join(u'|'), m_sconti.join(u'|'), m_imponibili.join(u'|'), m_prezziFinali.join(u'|')}
        .join(u'\n');
}

void PriceListScreen::clickFirstItem()
{
    plat::ListView* grid = listView(QStringLiteral("ListView2"));
    if (grid->itemCount() > 0) {
        grid->selectIndex(1);
        ListView2_ItemClick(1);
    }
}

QHash<qint64, PriceListScreen::ItemPricing> PriceListScreen::itemPricing(const QString& where)
{
    QStringList columns{QStringLiteral("ID"), QStringLiteral("[%1]").arg(m_cfg.vatColumn)};
    for (const QString& column : m_cfg.costColumns)
        columns << QStringLiteral("[%1]").arg(column);
    QHash<qint64, ItemPricing> out;
    for (const QVariantList& row : m_db->ReadValueRows(
             QStringLiteral("select %1 from %2 where %3;").arg(columns.join(u','), m_cfg.itemTable, where))) {
        // An empty cost counts as no cost.
        double cost = 0;
        for (qsizetype c = 2; c < row.size(); ++c)
            cost += Datovia::storedNumber(row.at(c)).value_or(0.0);
        out.insert(row.value(0).toLongLong(), {cost, Datovia::storedNumber(row.value(1))});
    }
    return out;
}

std::optional<double> PriceListScreen::rowFigure(int n, const QStringList& values, int column) const
{
    if (!m_newRecord && n >= 0 && n < m_storedRows.size())
        if (const auto kept = m_storedRows.at(n).kept(column, values.value(n)))
            if (const auto stored = Datovia::storedNumber(*kept))
                return stored;
    return plat::parseNumber(values.value(n));
}

std::optional<double> PriceListScreen::boxFigure(const QString& box, const QStringList& values, int column) const
{
    const int n = listView(QStringLiteral("ListView2"))->selectedIndex() - 1;
    if (n >= 0 && n < values.size() && text(box) == values.at(n))
        return rowFigure(n, values, column);
    return plat::parseNumber(text(box));
}

// The prices from the item's stored cost and the markup and discount as a
// save will store them.
void PriceListScreen::PrezzoVendita()
{
    const RowPrices prices = sellingPrices(m_item.cost, boxFigure(QStringLiteral("Ricarico"), m_ricarichi, RowMarkup),
                                           boxFigure(QStringLiteral("Sconto"), m_sconti, RowDiscount), m_item.vat);
    setText(QStringLiteral("Imponibile"), plat::formatNumber(prices.net, QStringLiteral("#,0.00")));
    setText(QStringLiteral("Prezzofinale"), plat::formatNumber(prices.gross, QStringLiteral("#,0.00")));
}

void PriceListScreen::Costo_Validate()
{
    setText(QStringLiteral("Costo"), plat::numberOnLeaving(text(QStringLiteral("Costo"))));
}

// Leaving a percentage: a text that is no number becomes "0", and the
// value goes to every selected row. Only an open edit changes the rows.
void PriceListScreen::percentValidate(const QString& box, QStringList& values)
{
    if (isLocked(ctl(box)))
        return;
    if (!plat::IsNumeric(text(box)))
        setText(box, QStringLiteral("0"));
    // A number in another form ("22.5") stays for "Salva" to refuse; the
    // rows keep their values.
    if (!plat::isTypedNumber(text(box)))
        return;
    setSelectedRows(values, text(box));
    const QString value = text(box);
    // The box shows what the rows now hold: emptying it again is a change.
    plat::keepStored(ctl(box), box, value);
}

bool PriceListScreen::showsLoaded(const QString& box, const QStringList& values, int column) const
{
    const int n = listView(QStringLiteral("ListView2"))->selectedIndex() - 1;
    return !m_newRecord && n >= 0 && n < m_storedRows.size() && text(box) == values.value(n)
           && m_storedRows.at(n).kept(column, values.at(n)).has_value();
}

QString PriceListScreen::rowLiteral(int n, const QStringList& values, int column) const
{
    if (!m_newRecord && n >= 0 && n < m_storedRows.size())
        if (const auto kept = m_storedRows.at(n).kept(column, values.value(n)))
            return Datovia::RowSnapshot::storedLiteral(*kept);
    return Datovia::DataAccess::numberLiteral(values.value(n));
}

void PriceListScreen::Ricarico_Validate()
{
    percentValidate(QStringLiteral("Ricarico"), m_ricarichi);
}

void PriceListScreen::Sconto_Validate()
{
    percentValidate(QStringLiteral("Sconto"), m_sconti);
}

void PriceListScreen::setSelectedRows(QStringList& values, const QString& value)
{
    const plat::ListView* grid = listView(QStringLiteral("ListView2"));
    for (const int i : grid->selectedItemIndexes()) {
        const int n = i - 1;
        if (n >= 0 && n < values.size() && values.at(n) != value) {
            values[n] = value;
            m_changedRows.insert(n);
        }
    }
}

void PriceListScreen::Imponibile_Validate()
{
    const int n = listView(QStringLiteral("ListView2"))->selectedIndex();
    if (n >= 1 && n <= m_imponibili.size() && m_imponibili.at(n - 1) != text(QStringLiteral("Imponibile"))) {
        m_imponibili[n - 1] = text(QStringLiteral("Imponibile"));
        m_changedRows.insert(n - 1);
    }
}

void PriceListScreen::Prezzofinale_Validate()
{
    const int n = listView(QStringLiteral("ListView2"))->selectedIndex();
    if (n >= 1 && n <= m_prezziFinali.size() && m_prezziFinali.at(n - 1) != text(QStringLiteral("Prezzofinale"))) {
        m_prezziFinali[n - 1] = text(QStringLiteral("Prezzofinale"));
        m_changedRows.insert(n - 1);
    }
}

QString PriceListScreen::numberColumnLiteral(const QString& literal, const QString& item, int column) const
{
    if (!literal.startsWith(u'\''))
        return literal;
    const QString stored = literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (const auto n = plat::parseNumber(stored))
        return Datovia::DataAccess::numberLiteral(*n);
    // Empty in a file from before the columns took numbers only: it reads
    // as none, as the card prices it, and goes back as it was.
    if (stored.trimmed().isEmpty())
        return literal;
    // The fields as the card names them.
    static const char* const kFields[] = {"% Ricarico", "% Sconto", "Prezzo finale (Iva escl.) €",
                                          "Prezzo finale (Iva incl.) €"};
    const bool tariff = m_cfg.listTable.compare(QLatin1String("tariffe"), Qt::CaseInsensitive) == 0;
    plat::raise(plat::ErrRefused,
                QStringLiteral("%1 \"%2\" tiene per \"%3\" nel campo \"%4\" il valore \"%5\", che non è un numero: "
                               "scegliere \"%3\" nell'elenco, scrivere un numero nel campo \"%4\" e premere di nuovo "
                               "\"Salva\".")
                    .arg(tariff ? QStringLiteral("La tariffa") : QStringLiteral("Il listino"),
                         text(QStringLiteral("Codice")), item, QString::fromUtf8(kFields[column - RowMarkup]), stored));
}

} // namespace BRT2Base
