#include "base/shared/SaveLoaded.h"

#include "framework/DataAccess.h"
#include "framework/RowSnapshot.h"
#include "platform/Guard.h"
#include "platform/MsgBox.h"

namespace BRT2Base {

bool saveLoaded(Datovia::DataAccess& db, const Datovia::RowSnapshot& loaded, const std::function<bool()>& write,
                const QString& title, bool* refused)
{
    QString refusal;
    bool saved = false;
    plat::reported([&] {
        Datovia::Transaction tx(db);
        refusal = loaded.conflict(db);
        if (refusal.isEmpty())
            saved = write() && tx.commit();
    });
    if (refused)
        *refused = !refusal.isEmpty();
    if (!refusal.isEmpty())
        plat::MsgBox(refusal, plat::vbCritical | plat::vbOKOnly, title);
    return saved;
}

} // namespace BRT2Base
