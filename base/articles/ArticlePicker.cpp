/*
 * Lets the user pick an article and prices it by a chosen list. A picker is a configuration:
 * pricedPicker adds hooks that fill the combo on loading, price the row on confirming and empty
 * the code on cancelling. The outcome goes into the shared record behind SelectResult, which the
 * class properties read, so a caller reads them after the dialog closes and before another picker
 * overwrites them. Setting VListino before a showing loads the dialog early and parks it in a map
 * keyed by the configuration's address; the next showing takes it out and destroys it afterwards.
 */
#include "base/articles/ArticlePicker.h"

#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "platform/controls/Controls.h"
#include "platform/text/Italian.h"
#include "platform/core/RuntimeError.h"

#include <QHash>
#include <QPointer>
#include <memory>

namespace BRT2Base {

namespace {

using K = PickerControl;
using S = SelectResultRecord;

// Null when the dialog has no control of that name or it is not an FCombo; both callers test for
// it.
FCombo* comboOf(PickerDialog& dialog, const PricedPicking& pricing)
{
    return qobject_cast<FCombo*>(dialog.control(pricing.combo));
}

// One entry per list, "(Cod. <code>) <description>"; the first selected.
void fillLists(PickerDialog& dialog, const PricedPicking& pricing)
{
    FCombo* combo = comboOf(dialog, pricing);
    if (!combo)
        return;
    combo->setComboStyle(2);
    combo->Clear();
    Datovia::DataAccess& db = dialog.db();
    Datovia::DbRecordset lists;
    // The ID settles the order of lists with equal codes, which matters because the first entry
    // becomes the default.
    db.Execute(QStringLiteral("select codice, descrizione from %1 order by codice, ID").arg(pricing.listTable), true);
    // The start row counts from 1 here, while the loop below indexes the fetched rows from 0.
    db.GetData(lists, QVariant(1), QVariant(double(db.ResultRows())));
    for (int r = 0; r < lists.RecordsCount(); ++r)
        combo->AddItem(QStringLiteral("(Cod. %1) %2").arg(lists.GetFieldValue(r, 0), lists.GetFieldValue(r, 1)));
    // With no lists nothing is selected, and priceItem then works with an empty entry.
    if (combo->listCount() > 0)
        combo->setListIndex(0);
}

// The cost, the chosen list and the price of the confirmed item.
void priceItem(PickerDialog& dialog, Datovia::DbRecordset& item, const PricedPicking& pricing)
{
    SelectResultRecord& record = SelectResult();
    // An empty cost counts as no cost.
    double cost = 0;
    // Text that does not parse as a number also adds 0. With the article's two columns at 10 and
    // 2.5 the cost is 12.5; with the second empty it is 10.
    for (const QString& column : pricing.costColumns)
        cost += plat::parseNumber(item.GetFieldValue(0, column)).value_or(0.0);
    // When the slot is not written it keeps its earlier value, but the price below is still worked
    // out from this cost.
    if (pricing.writesCost)
        record.Costo = cost;
    // No combo or no selection gives an empty entry, from which listCodeOf makes an empty list
    // code.
    const FCombo* combo = comboOf(dialog, pricing);
    const QString entry = combo && combo->listIndex() >= 0 ? combo->List(combo->listIndex()) : QString();
    record.Listino = entry;
    record.CodiceListino = listCodeOf(entry);

    // Both stay empty when the article has no row for this list or the read fails; the price is
    // then worked out from the cost and the two empty texts.
    QString markup, discount;
    plat::ignoreErrors([&] {
        Datovia::DataAccess& db = dialog.db();
        Datovia::DbRecordset row;
        // Both values stand between single quotes in the statement, so both go through quote: an
        // apostrophe in a code would otherwise end the literal early.
        db.Execute(QStringLiteral("SELECT ricarico,sconto FROM %1 where codicearticolo='%2' and codice='%3';")
                       .arg(pricing.rowTable, Datovia::DataAccess::quote(item.GetFieldValue(0, QStringLiteral("Codice"))),
                            Datovia::DataAccess::quote(record.CodiceListino.toString())),
                   true);
        db.GetData(row, QVariant(1), QVariant(1));
        if (row.RecordsCount() > 0) {
            markup = row.GetFieldValue(0, QStringLiteral("ricarico"));
            discount = row.GetFieldValue(0, QStringLiteral("sconto"));
        }
    });
    const ListPrice price = listPrice(cost, markup, discount);
    record.Imponibile = price.net;
    record.Sconto = price.discount;
}

// The dialogs that VListino loaded for their next showing, one per picker
// (one never shown is left to the end of the process).
QHash<const PickerConfig*, QPointer<PickerDialog>>& loadedDialogs()
{
    // One map for the whole process. A QPointer turns null if its dialog is destroyed elsewhere,
    // so a stale entry reads as not loaded.
    static QHash<const PickerConfig*, QPointer<PickerDialog>> dialogs;
    return dialogs;
}

} // namespace

// The prefix "(Cod. " fills positions 0 to 5, so the code starts at 6. In "(Cod. 12) Base" the
// bracket is at 8 and mid(6, 2) gives "12". This must stay in step with the format fillLists
// writes.
QString listCodeOf(const QString& entry)
{
    const int close = entry.indexOf(QLatin1Char(')'));
    // A missing bracket gives -1, which the second test catches as well.
    if (entry.size() < 7 || close < 6)
        return {};
    return entry.mid(6, close - 6);
}

// Works on its own copy of the configuration and returns it. The hooks capture the pricing by
// value because they outlive this call: articlePickerConfig passes a temporary, and a captured
// reference would dangle.
PickerConfig pricedPicker(PickerConfig config, const PricedPicking& pricing)
{
    config.onLoad = [pricing](PickerDialog& dialog) { fillLists(dialog, pricing); };
    config.onConfirm = [pricing](PickerDialog& dialog, Datovia::DbRecordset& item) {
        priceItem(dialog, item, pricing);
    };
    // A cancel (or "Seleziona" with no row) shows as an empty code.
    config.onCancel = [](PickerDialog&) { SelectResult().Codice = QString(); };
    return config;
}

// Built on the first call and then returned as the same object each time. The stable address
// matters, since loadedDialogs uses it as the key.
const PickerConfig& articlePickerConfig()
{
    static const PickerConfig config = [] {
        using P = PickerSlot;
        PickerConfig c;
        c.formName = QStringLiteral("SelArticoli");
        c.caption = QStringLiteral("Selezione articoli");
        c.design = {489, 376};
        // The control names are keys: the filters, the three button settings, PricedPicking's
        // combo and setPickerComboVisible find controls by them, so a rename must reach those
        // places too.
        c.layout = {
            K::make(K::Frame, "FFrame1", "", {8, 0, 473, 137}, "Filtro"),
            K::make(K::Label, "Label2", "FFrame1", {8, 16, 100, 17}, "Codice:"),
            K::make(K::Box, "Codice", "FFrame1", {112, 16, 121, 19}, {}, 15),
            K::make(K::Label, "Label16", "FFrame1", {8, 40, 100, 17}, "Codice a barre:"),
            K::make(K::Box, "CABarre", "FFrame1", {112, 40, 201, 19}, {}, 15),
            K::make(K::Label, "Label4", "FFrame1", {8, 64, 100, 17}, "Gruppo:"),
            K::make(K::Box, "Descrizione", "FFrame1", {112, 64, 265, 19}, {}, 40),
            K::make(K::Label, "Label5", "FFrame1", {8, 88, 100, 17}, "Descrizione:"),
            K::make(K::Box, "DescrizioneEstesa", "FFrame1", {112, 88, 353, 19}, {}, 0),
            K::make(K::Button, "FCommand2", "FFrame1", {8, 112, 457, 17}, "Applica filtro"),
            K::make(K::List, "ListView1", "", {8, 136, 473, 177}),
            // One line: the entries drop down below it, clear of the buttons;
            // captioned, as the filter's boxes are, so it reads as the list
            // the article is priced by.
            K::make(K::Label, "LblListino", "", {8, 322, 100, 17}, "Listino:"),
            K::make(K::Combo, "FCombo1", "", {112, 320, 369, 21}),
            K::make(K::Button, "BtnChiudi", "", {16, 352, 225, 17}, "Seleziona"),
            K::make(K::Button, "FCommand1", "", {256, 352, 225, 17}, "Annulla"),
        };
        c.table = QStringLiteral("articoli");
        // These four columns, the four headers and the four widths go by position, so a column
        // added or moved here must be added or moved in all three.
        c.listColumns = QStringLiteral("Codice,Cbarre,[Descrizione estesa],Descrizione");
        c.order = QStringLiteral(" order by codice, ID");
        c.headers = {QString(), QStringLiteral("Codice a barre"), QStringLiteral("Gruppo"),
                           QStringLiteral("Descrizione")};
        // The group box filters the group, the description box the
        // description.
        c.filters = {{"Codice", "codice"},
                     {"CABarre", "cbarre"},
                     {"DescrizioneEstesa", "descrizione"},
                     {"Descrizione", "[descrizione estesa]"}};
        c.applyButton = QStringLiteral("FCommand2");
        c.selectButton = QStringLiteral("BtnChiudi");
        c.cancelButton = QStringLiteral("FCommand1");
        c.columnWidths = {1 / 8.5, 1 / 5.6, 1 / 5.0, 1 / 2.05};
        // The cost, price, discount and list slots are absent because priceItem fills them. Scorta
        // takes "giacenza", not one of the minimum or maximum levels.
        c.results = {{&S::Codice, P::Column, "Codice"},
                     {&S::Iva, P::Column, "iva"},
                     {&S::Descrizione, P::Column, "descrizione"},
                     {&S::UM, P::Column, "um"},
                     {&S::Scorta, P::Column, "giacenza"}};
        // The combo name and writesCost keep their defaults, so the article's cost goes into the
        // record.
        return pricedPicker(c, {QStringLiteral("listini"), QStringLiteral("ListiniArticoli"),
                                {QStringLiteral("costo base"), QStringLiteral("costo altri elementi")}});
    }();
    return config;
}

// Taking the dialog out of the map is what limits a VListino setting to one showing: the next call
// finds nothing there and opens a new dialog.
bool showPricedPicker(const PickerConfig& config)
{
    QPointer<PickerDialog> loaded = loadedDialogs().take(&config);
    if (loaded) {
        // The map no longer holds the dialog, so this pointer owns it and deletes it on return,
        // even if the showing throws.
        std::unique_ptr<PickerDialog> dialog(loaded.data());
        return dialog->showLoaded();
    }
    return PickerDialog::pick(config);
}

void setPickerComboVisible(const PickerConfig& config, bool visible)
{
    // A missing key is inserted as a null pointer, and the reference lets the new dialog be stored
    // straight into the map.
    QPointer<PickerDialog>& dialog = loadedDialogs()[&config];
    if (!dialog) {
        dialog = new PickerDialog(config);
        dialog->Form_Load();
    }
    // Hiding the combo does not clear its selection, so priceItem still prices by the selected
    // list. The name comes from PricedPicking's default, so a combo named otherwise is not
    // reached.
    if (QWidget* combo = dialog->control(PricedPicking().combo))
        combo->setVisible(visible);
    // Its caption goes with it.
    if (QWidget* caption = dialog->control(QStringLiteral("LblListino")))
        caption->setVisible(visible);
}

void resetLoadedPickers()
{
    // Deleting a dialog nulls its QPointer but leaves the map's entries in place, so the loop
    // stays valid; deleting null does nothing.
    for (const QPointer<PickerDialog>& dialog : std::as_const(loadedDialogs()))
        delete dialog.data();
    loadedDialogs().clear();
}

// Keeps the function, not its result, so the configuration is not built until the picker is first
// used.
PricedPickerClass::PricedPickerClass(const PickerConfig& (*config)(), QObject* parent)
    : QObject(parent), m_config(config)
{
}

bool PricedPickerClass::show()
{
    return showPricedPicker(m_config());
}

// The value follows QVariant's conversion: 0, an empty text, "false" and an unset value hide the
// combo, and a number such as -1 shows it.
void PricedPickerClass::setVListino(const QVariant& visible)
{
    setPickerComboVisible(m_config(), visible.toBool());
}

SelezionaArticoli::SelezionaArticoli(QObject* parent)
    : PricedPickerClass(&articlePickerConfig, parent)
{
}

QVariant SelezionaArticoli::ShowSelectDialog()
{
    return show();
}

// Drops the waiting dialogs of all priced pickers, not just the article one, as they share one
// map.
void SelezionaArticoli::resetLoaded()
{
    resetLoadedPickers();
}

} // namespace BRT2Base
