#pragma once
// The base library's shared module: the form-clearing routine, the list
// and record query texts some screens hand each other, and the selection
// record through which the library's pickers return the chosen row.
// One copy per process; resetSharedModule is for tests only.
#include <QString>
#include <QVariant>

class QWidget;

namespace BRT2Base {

// Empties every text box (FText, TextBox) and clears every check box and
// option button (FCheck, FOption) of a form, frames and containers
// included; combo boxes and everything else keep their content. No box
// keeps the stored value it was filled with.
void ClearForm(QWidget* form);

struct QueryTexts {
    QString ListSql;
    QString IdSql;
    QString RecordSql;
    QString TabSql[3][3];
};
QueryTexts& sharedQueries();

// The 25 selection slots, in their published order.
struct SelectResultRecord {
    QVariant Codice, Nome, Descrizione, Cognome, RagioneSociale, CAP, Localita, Provincia, Nazione,
        Costo, Imponibile, Iva, Sconto, UM, CodiceFiscale, PartitaIva, Indirizzo, Telefono, Fax,
        Cellulare, EMail, Web, Listino, CodiceListino, Scorta;
};
SelectResultRecord& SelectResult();

// The document whose print models SelezionaStampa lists; nothing sets it.
QString& DocumentoStampa();

// A slot as the picker classes' properties return it: "" while empty, a
// text as it is, a number in the Italian form (decimal comma, no
// grouping, no rounding: "12,5").
QString SelectText(const QVariant& slot);

void resetSharedModule();

} // namespace BRT2Base
