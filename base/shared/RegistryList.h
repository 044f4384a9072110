#pragma once
// What the registry screens share over their table: a page of the list
// with its paging buttons, the next code of a series, the duplicate-code
// check and the save that runs the check and the write as one action.
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace Datovia {
class DataAccess;
}
namespace plat {
class ListView;
}

namespace BRT2Base {

// Rows of a list page; the pages are rows 1-500, 501-1000, ...
constexpr int kPageRows = 500;

// Where the list page starts (0, 500, 1000, ...) and what its query ends
// with (the filter's tail or the order).
struct ListPaging {
    int offset = 0;
    QString tail;

    // The Start of the next or the previous page, moving the offset.
    int next();
    int previous();
    int start() const { return offset + 1; }
};

// Fills list with at most Length rows of query from row Start: sorting off
// while it fills, sizeColumns while it is hidden, then sorted again with
// the first row selected. The paging buttons follow the offset: previous
// off on the first page, next on while rows remain beyond this page.
// Returns the query's total rows; a failing query raises.
qint64 fillListPage(Datovia::DataAccess& db, plat::ListView* list, const QString& query, QVariant& Start,
                    QVariant& Length, int offset, QWidget* previous, QWidget* next,
                    const std::function<void()>& sizeColumns);

// The next code of a series in a table (prefix and five digits); any
// failure reading the codes gives the first code of the series.
QString proposeTableCode(Datovia::DataAccess& db, const QString& table, const QString& prefix,
                         bool firstCodeFallback);

// Whether a code is stored in a table (letter case aside); raises when
// the check cannot run.
bool codeTaken(Datovia::DataAccess& db, const QString& table, const QString& code, bool withId);

// "Salva": an empty code is refused ("Inserire un codice."); then the
// duplicate check (when checkCode) and the write run in one transaction, so two users cannot both store one code. Shows the refusal
// ("Il codice inserito è già presente.") or the check's error; a refused
// write has been reported by the framework. True when saved.
bool saveChecked(Datovia::DataAccess& db, const QString& code, bool checkCode, const std::function<bool()>& taken,
                 const std::function<bool()>& write);

} // namespace BRT2Base
