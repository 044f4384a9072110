#pragma once
// The person-registry screen as drawn: the button column, the tab strip
// with the list and card pages. Registries differ in a few places only.
#include "base/registries/PersonRegistryConfig.h"

namespace BRT2Base {

struct PersonLayoutOptions {
    QString title;
    bool withGroup = true;   // the group combo under the names
    bool withLabels = true;  // the "Stampa etichette" button
    bool withNome = true;    // the first-name box
    QString cognomeCaption = QStringLiteral("Cognome:");
};

QList<ControlSpec> personLayout(const PersonLayoutOptions& options);

// The card's fields and columns (with or without the group and first name).
QList<CardField> personFields(bool withGroup, bool withNome = true);

} // namespace BRT2Base
