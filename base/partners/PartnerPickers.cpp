#include "base/partners/PartnerPickers.h"

namespace BRT2Base {

namespace {

// The partner dialogs are drawn as the customer picker is and write only
// the code and the names; the rows come in the table's own order.
PickerConfig partnerPicker(const char* formName, const char* caption, const char* table)
{
    PickerConfig c = customerPickerConfig();
    c.formName = QString::fromLatin1(formName);
    c.caption = QString::fromLatin1(caption);
    c.table = QString::fromLatin1(table);
    c.results = personSlots().mid(0, 4);
    return c;
}

// The shops and the centres: three filter boxes, the third over Cognome
// (their name) captioned as given.
PickerConfig namedPartnerPicker(const char* formName, const char* caption, const char* table,
                                const QString& nameLabel)
{
    PickerConfig c = partnerPicker(formName, caption, table);
    c.layout.removeIf([](const PickerControl& p) {
        return p.name == QLatin1String("Label5") || p.name == QLatin1String("TxtNome");
    });
    for (PickerControl& p : c.layout)
        if (p.name == QLatin1String("Label4"))
            p.caption = nameLabel;
    c.filters.removeLast();
    c.listColumns = QStringLiteral("Codice,[Ragione sociale], Cognome");
    return c;
}

} // namespace

const PickerConfig& collaboratorPickerConfig()
{
    static const PickerConfig config = [] {
        PickerConfig c = partnerPicker("SelCollaboratori", "Selezione collaboratori", "Collaboratori");
        for (PickerControl& p : c.layout)
            if (p.name == QLatin1String("Label5"))
                p.caption = QStringLiteral("Nome");
        return c;
    }();
    return config;
}

const PickerConfig& affiliatePickerConfig()
{
    static const PickerConfig config = [] {
        PickerConfig c =
            namedPartnerPicker("SelAffiliati", "Selezione affiliati", "Affiliati", QStringLiteral("Denominazione"));
        c.headers = {{}, {}, QStringLiteral("Denominazione")};
        return c;
    }();
    return config;
}

const PickerConfig& serviceCentrePickerConfig()
{
    static const PickerConfig config = [] {
        PickerConfig c =
            namedPartnerPicker("SelAssistenza", "Selezione assistenza", "Assistenza", QStringLiteral("Cognome:"));
        // Opening lists the (never filled) first name too; a filter does not.
        c.filteredListColumns = c.listColumns;
        c.listColumns = QStringLiteral("Codice,[Ragione sociale], Cognome,Nome");
        return c;
    }();
    return config;
}

} // namespace BRT2Base
