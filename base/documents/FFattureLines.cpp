// The lines of the document on the card and the totals they come to.
#include "base/documents/FattLinee.h"
#include "base/documents/FFatture.h"
#include "base/documents/VatTable.h"
#include "base/shared/BaseLibrary.h"

#include "base/shared/ScreenBuilder.h"
#include "framework/access/DataAccess.h"
#include "framework/records/Figures.h"
#include "framework/access/DbRecordset.h"
#include "framework/records/RowSnapshot.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/objects/Factory.h"
#include "platform/work/Guard.h"
#include "platform/text/Italian.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/text/Numbers.h"
#include "platform/text/CheckedNumbers.h"
#include "platform/core/RuntimeError.h"

#include <QListWidget>
#include <cmath>
#include <memory>
#include <optional>

namespace BRT2Base {

using plat::ignoreErrors;

namespace {

enum LineColumn { Code, Description, Unit, Quantity, Price, Discount, Amount, Rate };

// Read as "Salva" reads it: what it would refuse ("1e5") counts for nothing.
std::optional<double> number(const QString& text)
{
    return plat::isTypedNumber(text) ? plat::parseNumber(text) : std::nullopt;
}

QString money(double value)
{
    return plat::formatNumber(value);
}

// An amount as the card shows it, to the cent (halves away from zero);
// one that reads as none (empty, NULL) is nothing.
double shownAmount(std::optional<double> value)
{
    return plat::roundAmount(Datovia::figureInput(value));
}

// A figure the card works out, as its box shows it: past the largest
// amount a box holds it is told so, never shown wrapped or cut. A figure
// worked out from one told so is told so too: it reads back as NaN,
// which every sum carries on.
QString figureText(double value)
{
    return plat::amountOrTooLarge(value);
}

double shownFigure(const QString& shown)
{
    return plat::isTooLarge(shown) ? std::nan("") : shownAmount(number(shown));
}

} // namespace

void FFatture::showLineFields(int row)
{
    auto* lines = list("ListView2");
    m_lineLoading = true;
    setText(QStringLiteral("TxtQT"), row >= 1 ? lines->itemText(row, Quantity) : QString());
    setText(QStringLiteral("TxtSC"), row >= 1 ? lines->itemText(row, Discount) : QString());
    m_lineLoading = false;
}

void FFatture::ListView2_Click(int row)
{
    showLineFields(row);
}

std::optional<double> FFatture::lineFigure(int row, int column) const
{
    const auto* lines = list("ListView2");
    if (const auto kept = lines->keptCell(row, column))
        if (const auto n = Datovia::storedNumber(*kept))
            return n;
    return number(lines->itemText(row, column));
}

std::optional<double> FFatture::headerFigure(const char* control, const char* column) const
{
    const QString name = QString::fromUtf8(column);
    if (m_loaded.kept(ctl(QLatin1String(control)), name))
        if (const auto n = Datovia::storedNumber(m_loaded.value(name)))
            return n;
    return number(text(QLatin1String(control)));
}

void FFatture::CalcIva()
{
    if (m_lineLoading)
        return;
    if (m_totalsDeferred) {
        m_totalsWanted = true;
        return;
    }
    auto* lines = list("ListView2");
    const int row = lines->selectedIndex();
    if (row >= 1) {
        lines->setItemText(row, Quantity, text(QStringLiteral("TxtQT")));
        lines->setItemText(row, Discount, text(QStringLiteral("TxtSC")));
    }
    // Every line's amount comes from its quantity, price and discount as
    // they will be stored, rounded to the cent as it is shown: a line
    // whose stored amount reads so keeps it as stored, one that does not
    // is stored as the card shows it.
    for (int i = 1; i <= lines->itemCount(); ++i) {
        const auto qty = lineFigure(i, Quantity), price = lineFigure(i, Price);
        if (!qty || !price) {
            // An amount the card cannot work out stays as stored, unless
            // no box can hold it.
            if (const auto stored = lineFigure(i, Amount); stored && !plat::amountCents(*stored))
                lines->setItemText(i, Amount, plat::tooLargeText());
            continue;
        }
        const auto discount = lineFigure(i, Discount);
        const double unitDiscount = discount ? *discount * *price / 100 : 0;
        const QString amount = figureText(*qty * (*price - unitDiscount));
        if (lines->itemText(i, Amount) != amount)
            lines->setItemText(i, Amount, amount);
    }
    // The total adds the lines' amounts as they are shown, each to the
    // cent; an amount that reads as none adds nothing.
    double running = 0;
    for (int i = 1; i <= lines->itemCount(); ++i)
        running += lineAmount(i);
    setText(QStringLiteral("TxtImportoTotale"), figureText(running));
    auto* rates = qobject_cast<QListWidget*>(ctl(QStringLiteral("List1")));
    rates->clear();
    for (int i = 1; i <= lines->itemCount(); ++i) {
        // One row per rate as a number, as the rate reads once stored.
        if (isNoteLine(lines->itemText(i, Rate), lines->itemText(i, Amount)))
            continue;
        const QString rate = vatRateKey(lines->itemText(i, Rate));
        if (rates->findItems(rate, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
            rates->addItem(rate);
    }
    CalcImposta();
}

void FFatture::CalcImposta()
{
    // Every figure from the amounts as the card shows them; an empty
    // discount or charge is none, never a reason to leave a sum out.
    const double total = shownFigure(text(QStringLiteral("TxtImportoTotale")));
    const double discount = Datovia::figureInput(headerFigure("TxtSconto", "sconti"));
    setText(QStringLiteral("TxtINetto"), figureText(total - discount * total / 100));
    // The charges first: each rate's taxable base carries its share of them.
    const double bank = shownAmount(headerFigure("TxtSBanca", "spese bancarie"));
    const double transport = shownAmount(headerFigure("TxtSpTrasporto", "trasporto"));
    setText(QStringLiteral("TxtTotSpese"), figureText(bank + transport));

    auto* lines = list("ListView2");
    auto* rates = qobject_cast<QListWidget*>(ctl(QStringLiteral("List1")));
    auto* taxes = qobject_cast<QListWidget*>(ctl(QStringLiteral("List2")));
    QList<VatEntry> entries;
    for (int r = 0; r < rates->count(); ++r) {
        const QString rate = rates->item(r)->text();
        VatEntry entry;
        entry.rate = number(rate);
        for (int i = 1; i <= lines->itemCount(); ++i)
            if (vatRateKey(lines->itemText(i, Rate)) == rate)
                entry.amount += lineAmount(i);
        entries << entry;
    }
    const double net = shownFigure(text(QStringLiteral("TxtINetto")));
    const double charges = shownFigure(text(QStringLiteral("TxtTotSpese")));
    const VatSummary summary = vatSummary(entries, net, charges);
    taxes->clear();
    m_rateBases.clear();
    for (int r = 0; r < summary.taxes.size(); ++r) {
        taxes->addItem(plat::amountOrTooLarge(summary.taxes[r]));
        taxes->item(r)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_rateBases << plat::amountOrTooLarge(summary.bases[r]);
    }
    setText(QStringLiteral("TxtTotImposta"), plat::amountOrTooLarge(summary.totalTax));
    setText(QStringLiteral("TxtImponibile"), figureText(net + charges));
    CalcTot();
}

void FFatture::CalcTot()
{
    const double taxable = shownFigure(text(QStringLiteral("TxtImponibile")));
    const double tax = shownFigure(text(QStringLiteral("TxtTotImposta")));
    setText(QStringLiteral("TxtTotale"), figureText(taxable + tax));
}

double FFatture::lineAmount(int row) const
{
    const QString shown = list("ListView2")->itemText(row, Amount);
    return plat::isTooLarge(shown) ? std::nan("") : shownAmount(lineFigure(row, Amount));
}

QString FFatture::tooLargeFigure() const
{
    const QString whatToDo = QStringLiteral("Correggere quantità, prezzi, sconti, aliquote o spese del documento.");
    const auto* lines = list("ListView2");
    const auto onLine = [](int row) { return QStringLiteral("Riga %1 del documento. ").arg(row); };
    for (int row = 1; row <= lines->itemCount(); ++row)
        if (plat::isTooLarge(lines->itemText(row, Amount)))
            return onLine(row) + plat::tooLargeMessage(QStringLiteral("Importo"), whatToDo);
    // A line's own figure past what a box holds, named by its column.
    for (int row = 1; row <= lines->itemCount(); ++row)
        for (const auto& [column, caption] : {std::pair{Quantity, "Quantità"}, std::pair{Price, "Prezzo"},
                                              std::pair{Discount, "Sconto %"}, std::pair{Rate, "Iva %"}})
            if (plat::isTooLarge(lines->itemText(row, column)))
                return onLine(row) + (column == Price ? plat::tooLargeMessage(QStringLiteral("Prezzo"), whatToDo)
                                                      : plat::tooLargeFigureMessage(QString::fromUtf8(caption), whatToDo));
    // A rate whose tax is past the largest amount on a base that is not:
    // the rate of the first line that has it is named.
    const auto* rates = qobject_cast<QListWidget*>(ctl(QStringLiteral("List1")));
    const auto* taxes = qobject_cast<QListWidget*>(ctl(QStringLiteral("List2")));
    for (int r = 0; rates && taxes && r < rates->count() && r < taxes->count() && r < m_rateBases.size(); ++r) {
        if (!plat::isTooLarge(taxes->item(r)->text()) || plat::isTooLarge(m_rateBases.at(r)))
            continue;
        for (int row = 1; row <= lines->itemCount(); ++row)
            if (vatRateKey(lines->itemText(row, Rate)) == rates->item(r)->text())
                return onLine(row)
                       + QStringLiteral("L'aliquota del campo \"Iva %\" porta l'imposta oltre il più grande importo "
                                        "che un campo contiene, %1.\n%2")
                             .arg(plat::formatNumber(plat::largestAmount()), whatToDo);
    }
    for (const auto& [box, caption] :
         {std::pair{"TxtImportoTotale", "Importo totale"}, std::pair{"TxtINetto", "Importo netto"},
          std::pair{"TxtTotSpese", "Totale spese"}, std::pair{"TxtImponibile", "Imponibile"},
          std::pair{"TxtTotImposta", "Totale imposta"}, std::pair{"TxtTotale", "Totale"}})
        if (plat::isTooLarge(text(QLatin1String(box))))
            return plat::tooLargeMessage(QString::fromUtf8(caption), whatToDo);
    for (int r = 0; taxes && r < taxes->count(); ++r)
        if (plat::isTooLarge(taxes->item(r)->text()))
            return plat::tooLargeMessage(QStringLiteral("Imposta €"), whatToDo);
    return {};
}

void FFatture::TxtQT_Change()
{
    if (m_lineLoading)
        return;
    CalcIva();
    auto* lines = list("ListView2");
    const int row = lines->selectedIndex();
    if (row < 1)
        return;
    QString code = lines->itemText(row, Code);
    Datovia::DbRecordset stock;
    bool found = false;
    // Told when not read: the check of the stock would pass unseen.
    plat::readOrTell([&] {
        m_db->Execute(QStringLiteral("select giacenza from articoli where codice ='%1'").arg(m_db->ToSql(code)), true);
        m_db->GetData(stock, QVariant(1), QVariant(1));
        found = stock.RecordsCount() > 0;
    });
    if (!found)
        return;
    const QString onHand = stock.GetFieldValue(0, 0);
    const auto level = number(onHand);
    const auto wanted = number(text(QStringLiteral("TxtQT")));
    if (level && wanted && *level < *wanted)
        plat::MsgBox(QStringLiteral("La quantità selezionata è superiore alla giacenza. Giacenza: ") + onHand +
                         QStringLiteral("\nLa riga dell'articolo \"%1\" tiene la quantità inserita: correggere il "
                                        "campo \"Quantità:\" se in magazzino non ce n'è abbastanza.")
                             .arg(code),
                     plat::vbExclamation | plat::vbOKOnly, kMsgTitle);
}

void FFatture::TxtSC_Change()
{
    if (!m_lineLoading)
        CalcIva();
}

void FFatture::appendPickedLine(QObject* picker, const QString& unit, bool unitFromPicker)
{
    std::unique_ptr<QObject> owner(picker);
    // Only a confirmed pick adds a line.
    if (!plat::callByName(picker, "ShowSelectDialog").toBool())
        return;
    const QString code = plat::getProperty(picker, "Codice").toString();
    if (code.isEmpty())
        return;
    const auto price = plat::parseNumber(plat::getProperty(picker, "Imponibile").toString());
    const QString priceText = price ? money(*price) : plat::getProperty(picker, "Imponibile").toString();
    const QString discount = unitFromPicker ? plat::getProperty(picker, "Sconto").toString() : QStringLiteral("0");
    auto* lines = list("ListView2");
    lines->addRows({{code, plat::getProperty(picker, "Descrizione").toString(),
                     unitFromPicker ? plat::getProperty(picker, "UM").toString() : unit, QStringLiteral("1"), priceText,
                     discount.isEmpty() ? QStringLiteral("0") : discount, priceText,
                     plat::getProperty(picker, "Iva").toString()}});
    lines->selectIndex(lines->itemCount());
    setText(QStringLiteral("TxtQT"), QStringLiteral("1"));
    setText(QStringLiteral("TxtSC"), QStringLiteral("0"));
    afterLineAdded();
    CalcIva();
}

void FFatture::afterLineAdded()
{
    if (text(QStringLiteral("TxtSconto")).isEmpty())
        setText(QStringLiteral("TxtSconto"), QStringLiteral("0"));
    CalcIva();
}

void FFatture::FCommand2_Click()
{
    QObject* picker = nullptr;
    ignoreErrors([&] { picker = plat::createObject(QStringLiteral("BRT2Base.SelezionaArticoli")); });
    if (picker)
        appendPickedLine(picker, {}, true);
}

void FFatture::FCommand11_Click()
{
    // Bound by name: the services' picker may live elsewhere.
    QObject* picker = nullptr;
    ignoreErrors([&] { picker = plat::createObject(QStringLiteral("BRT2Base.SelezionaPrestazioni")); });
    if (picker)
        appendPickedLine(picker, QStringLiteral("Ore"), false);
}

void FFatture::FCommand3_Click()
{
    FattLinee& dialog = lineDialog(this);
    dialog.Edit = 0;
    dialog.reset();
    plat::showModal(&dialog);
    afterLineAdded();
}

void FFatture::FCommand14_Click()
{
    auto* lines = list("ListView2");
    const int row = lines->selectedIndex();
    FattLinee& dialog = lineDialog(this);
    dialog.reset();
    if (row >= 1)
        dialog.fill(lines->rowTexts(row));
    dialog.Edit = -1;
    plat::showModal(&dialog);
    CalcIva();
    dialog.Edit = 0;
}

void FFatture::FCommand4_Click()
{
    auto* lines = list("ListView2");
    if (lines->itemCount() == 0)
        return;
    const int row = lines->selectedIndex();
    if (row >= 1)
        lines->removeItem(row);
    const int now = lines->selectedIndex();
    showLineFields(now);
    CalcIva();
}

} // namespace BRT2Base
