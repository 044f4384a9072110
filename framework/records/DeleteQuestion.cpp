/*
 * Asks for a yes before a deletion and names the record by its trimmed parts: "12", " " and "Viti"
 * give "12 - Viti"; with no part left, the question stands alone.
 */
#include "framework/records/DeleteQuestion.h"

#include "platform/dialogs/MsgBox.h"

namespace Datovia {

bool confirmDelete(const QStringList& record, const QString& title)
{
    QStringList named;
    for (const QString& part : record)
        if (!part.trimmed().isEmpty())
            named << part.trimmed();
    QString question = QStringLiteral("Si desidera eliminare il record selezionato?");
    if (!named.isEmpty())
        question += QLatin1Char('\n') + named.join(QStringLiteral(" - "));
    return plat::MsgBox(question, plat::vbQuestion | plat::vbYesNo, title) == plat::vbYes;
}

} // namespace Datovia
