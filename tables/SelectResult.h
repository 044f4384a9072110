#pragma once
// The library's one set of selection slots: every picker dialog writes
// here on "Seleziona" and every picker class reads here, so a property
// returns the latest text any picker of the library wrote into its slot.
#include <QString>

namespace TabelleBRT2 {

struct SelectResult {
    QString Codice;
    QString Nome;
    QString Descrizione;
    QString Abi;
    QString Cab;
    QString CC;
    QString BIC;
    QString IBAN;

    // The slot of a name ("Codice", "BIC", ...); nullptr when none.
    QString* slot(const QString& name);
};

SelectResult& selectResult();
// Empties every slot, as when the library is loaded. Tests only.
void resetSelectResult();

} // namespace TabelleBRT2
