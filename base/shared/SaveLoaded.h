#pragma once
// The save of a row a card loaded: inside one write transaction the row
// is checked to be still what the card loaded, then written; a refusal
// is shown once the transaction has ended, so no other workstation waits
// on a message box.
#include <QString>
#include <functional>

namespace Datovia {
class DataAccess;
class RowSnapshot;
} // namespace Datovia

namespace BRT2Base {

// True when written and committed. write returns false on a failed
// statement (reported by the data access); nothing is written then, nor
// when the row changed or went elsewhere (told under title; refused, when
// given, then says so, for the card to show the stored row again).
bool saveLoaded(Datovia::DataAccess& db, const Datovia::RowSnapshot& loaded, const std::function<bool()>& write,
                const QString& title, bool* refused = nullptr);
// The same for what check finds inside the transaction: empty while what
// the user saw is still stored, otherwise what he reads.
bool writeChecked(Datovia::DataAccess& db, const std::function<QString()>& check, const std::function<bool()>& write,
                  const QString& title, bool* refused = nullptr);

} // namespace BRT2Base
