/*
 * Keeps one shared set of slots and finds a slot by exact, case-sensitive name.
 */
#include "tables/SelectResult.h"

namespace TabelleBRT2 {

QString* SelectResult::slot(const QString& name)
{
    // Entry i here must match entry i of names, and the loop bound must match both.
    QString* const cells[] = {&Codice, &Nome, &Descrizione, &Abi, &Cab, &CC, &BIC, &IBAN};
    const char* const names[] = {"Codice", "Nome", "Descrizione", "Abi", "Cab", "CC", "BIC", "IBAN"};
    for (int i = 0; i < 8; ++i)
        if (name == QLatin1String(names[i]))
            return cells[i];
    return nullptr;
}

SelectResult& selectResult()
{
    static SelectResult result;
    return result;
}

void resetSelectResult()
{
    selectResult() = SelectResult{};
}

} // namespace TabelleBRT2
