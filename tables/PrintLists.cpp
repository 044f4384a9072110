/*
 * Builds the plain text of two printed lists by asking a caller-supplied reader for each field of
 * each row, so neither function itself touches a database or a printer. Both put a title and an
 * empty line first, then one labelled block per row, closed by an empty line. With zero records
 * only the title part is returned.
 */
#include "tables/PrintLists.h"

namespace TabelleBRT2 {

namespace {
const QString kEol = QStringLiteral("\r\n");
}

QString bankListText(int records, const FieldReader& read)
{
    QString text = QStringLiteral("Elenco banche") + kEol + kEol;
    for (int r = 0; r < records; ++r) {
        // Binds the current row, so the lines below name just their field.
        auto f = [&](const char* name) { return read(r, QString::fromUtf8(name)); };
        text += QStringLiteral("Codice:     ") + f("Codice") + kEol;
        text += QStringLiteral("Denominazione:       ") + f("Ragione sociale") + kEol;
        text += QStringLiteral("CC:         ") + f("CC") + QStringLiteral("   ABI: ") + f("Abi") +
                QStringLiteral("   CAB: ") + f("CAB") + kEol;
        text += QStringLiteral("BIC:  ") + f("BIC") + kEol;
        text += QStringLiteral("IBAN:  ") + f("IBAN") + kEol;
        text += QStringLiteral("Indirizzo:  ") + f("Indirizzo") + kEol;
        text += QStringLiteral("C.A.P.:  ") + f("cap") + QStringLiteral("   ") + QStringLiteral("Città:  ") +
                f("citta") + QStringLiteral("   ") + QStringLiteral("Provincia:  ") + f("Provincia") + kEol;
        text += QStringLiteral("Telefono:   ") + f("Telefono") + kEol;
        text += QStringLiteral("Fax:        ") + f("Fax") + kEol;
        text += QStringLiteral("Contatto:   ") + f("Contatto") + kEol;
        text += QStringLiteral("Note:       ") + f("Note") + kEol;
        // This empty line parts the bank's block from the next one and also follows the last
        // block.
        text += kEol;
    }
    return text;
}

QString budgetListText(int records, const FieldReader& read)
{
    QString text = QStringLiteral("Elenco voci di bilancio") + kEol + kEol;
    for (int r = 0; r < records; ++r) {
        text += QStringLiteral("Denominazione:     ") + read(r, QStringLiteral("Denominazione")) + kEol;
        text += QStringLiteral("Entrata/Uscita:    ") + read(r, QStringLiteral("Entrata/Uscita")) + kEol;
        text += kEol;
    }
    return text;
}

} // namespace TabelleBRT2
