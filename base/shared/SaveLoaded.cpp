/*
 * Runs a check and a write as one transaction and reports how it ended. The save of a loaded row
 * uses the same path, with the row's own conflict test as its check.
 */
#include "base/shared/SaveLoaded.h"

#include "framework/access/DataAccess.h"
#include "framework/records/RowSnapshot.h"
#include "platform/work/Guard.h"
#include "platform/dialogs/MsgBox.h"

namespace BRT2Base {

bool saveLoaded(Datovia::DataAccess& db, const Datovia::RowSnapshot& loaded, const std::function<bool()>& write,
                const QString& title, bool* refused)
{
    return writeChecked(db, [&] { return loaded.conflict(db); }, write, title, refused);
}

bool writeChecked(Datovia::DataAccess& db, const std::function<QString()>& check, const std::function<bool()>& write,
                  const QString& title, bool* refused)
{
    QString refusal;
    bool saved = false;
    plat::reported([&] {
        Datovia::Transaction tx(db);
        if (tx.failed())
            return; // told already: nothing more of this click
        refusal = check();
        if (refusal.isEmpty())
            saved = write() && tx.commit();
    });
    // The text is also empty when the transaction could not begin or the write failed, so only
    // this flag tells a changed row from those.
    if (refused)
        *refused = !refusal.isEmpty();
    if (!refusal.isEmpty())
        plat::MsgBox(refusal, plat::vbCritical | plat::vbOKOnly, title);
    return saved;
}

} // namespace BRT2Base
