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

// Where a registry draws a control otherwise than the person layout does
// (twips); maxLength -1 keeps the box's limit.
struct Placement {
    QString name;
    int left, top, width, height;
    int maxLength = -1;
};

// Moves the named controls; the caption beside a moved box moves down or
// up with it. Names the layout lacks are passed over.
void placeControls(QList<ControlSpec>& layout, const QList<Placement>& placements);

} // namespace BRT2Base
