#pragma once
// The question every "Elimina" asks before it deletes.
#include <QString>
#include <QStringList>

namespace Datovia {

// "Si desidera eliminare il record selezionato?" with the record on the
// line after it (its code, or its date and description: the parts given,
// the empty ones left out), so the user sees which one goes before saying
// yes. True when answered "Sì".
bool confirmDelete(const QStringList& record, const QString& title);

} // namespace Datovia
