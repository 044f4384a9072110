#include "base/services/ServicePicker.h"


namespace BRT2Base {

namespace {

using K = PickerControl;
using S = SelectResultRecord;

PricedPicking tariffPricing()
{
    PricedPicking p;
    p.listTable = QStringLiteral("tariffe");
    p.rowTable = QStringLiteral("tariffeprestazioni");
    p.costColumns = {QStringLiteral("Prezzo")};
    // A service has no cost of its own: the slot keeps the last article's.
    p.writesCost = false;
    return p;
}

} // namespace

const PickerConfig& servicePickerConfig()
{
    static const PickerConfig config = [] {
        PickerConfig c;
        c.formName = QStringLiteral("SelTariffe");
        c.caption = QStringLiteral("Selezione prestazioni");
        c.design = {489, 376};
        c.layout = {
            K::make(K::Frame, "FFrame1", "", {8, 0, 473, 89}, "Filtro"),
            K::make(K::Label, "Label2", "FFrame1", {8, 16, 100, 17}, "Codice:"),
            K::make(K::Box, "Codice", "FFrame1", {112, 16, 121, 19}, {}, 15),
            K::make(K::Label, "Label5", "FFrame1", {8, 40, 100, 17}, "Descrizione:"),
            K::make(K::Box, "DescrizioneEstesa", "FFrame1", {112, 40, 353, 19}, {}, 0),
            K::make(K::Button, "FCommand2", "FFrame1", {8, 64, 457, 17}, "Applica filtro"),
            K::make(K::List, "ListView1", "", {8, 96, 473, 217}),
            // One line: the entries drop down below it, clear of the buttons;
            // captioned, as the filter's boxes are, so it reads as the
            // tariff the service is priced by.
            K::make(K::Label, "LblListino", "", {8, 322, 100, 17}, "Tariffa:"),
            K::make(K::Combo, "FCombo1", "", {112, 320, 369, 21}),
            K::make(K::Button, "BtnChiudi", "", {16, 352, 225, 17}, "Seleziona"),
            K::make(K::Button, "FCommand1", "", {256, 352, 225, 17}, "Annulla"),
        };
        c.table = QStringLiteral("prestazioni");
        c.listColumns = QStringLiteral("Codice,Descrizione");
        // One order whether filtered or not (the database's own order
        // follows whatever index a filter uses).
        c.order = QStringLiteral(" order by codice, ID");
        c.filters = {{"Codice", "codice"}, {"DescrizioneEstesa", "descrizione"}};
        c.applyButton = QStringLiteral("FCommand2");
        c.selectButton = QStringLiteral("BtnChiudi");
        c.cancelButton = QStringLiteral("FCommand1");
        c.columnWidths = {1 / 8.5, 1 / 1.3};
        c.results = {{&S::Codice, PickerSlot::Column, "Codice"},
                     {&S::Iva, PickerSlot::Column, "iva"},
                     {&S::Descrizione, PickerSlot::Column, "descrizione"}};
        c = pricedPicker(c, tariffPricing());
        // Services are sold by the hour.
        c.onConfirm = [priced = c.onConfirm](PickerDialog& dialog, Datovia::DbRecordset& row) {
            SelectResult().UM = QStringLiteral("Ore");
            priced(dialog, row);
        };
        return c;
    }();
    return config;
}

SelezionaPrestazioni::SelezionaPrestazioni(QObject* parent)
    : PricedPickerClass(&servicePickerConfig, parent)
{
}

QVariant SelezionaPrestazioni::Main(QVariant&)
{
    return {};
}

QVariant SelezionaPrestazioni::ShowSelectDialog()
{
    return show();
}

} // namespace BRT2Base
