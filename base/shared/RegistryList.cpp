/*
 * Fills a registry list one page at a time, proposes and checks record codes, and runs the guarded
 * save. The paging offset counts the rows before the current page and decides which navigation
 * buttons work. A save tests the code and writes the record inside one transaction, then reports
 * the outcome once that has ended.
 */
#include "base/shared/RegistryList.h"

#include "base/registries/CodeProposal.h"
#include "base/shared/BaseLibrary.h"
#include "framework/DataAccess.h"
#include "framework/DbRecordset.h"
#include "platform/ListView.h"
#include "platform/MsgBox.h"
#include "platform/RuntimeError.h"

#include <QWidget>

namespace BRT2Base {

int ListPaging::next()
{
    offset += kPageRows;
    return start();
}

int ListPaging::previous()
{
    // Clamped at 0, so going back from the first page stays there.
    offset = std::max(0, offset - kPageRows);
    return start();
}

qint64 fillListPage(Datovia::DataAccess& db, plat::ListView* list, const QString& query, QVariant& Start,
                    QVariant& Length, int offset, QWidget* previous, QWidget* next,
                    const std::function<void()>& sizeColumns)
{
    list->setSorted(false);
    db.Execute(query, true);
    list->setVisible(false);
    db.RetriveData(list, Start, Length);
    if (sizeColumns)
        sizeColumns();
    list->setVisible(true);
    list->setSorted(true);
    // As the list control does, a filled list has its first row selected.
    if (list->itemCount() > 0 && list->selectedIndex() == 0)
        list->selectIndex(1);
    // This only ever disables the button; a caller that moves past the first page has to enable it
    // itself.
    if (previous && offset < kPageRows)
        previous->setEnabled(false);
    const qint64 rows = db.ResultRows();
    // Strictly more than a page must remain: at offset 0, exactly kPageRows rows leave the button
    // off, and one row more turns it on.
    if (next)
        next->setEnabled(rows - offset > kPageRows);
    return rows;
}

QString proposeTableCode(Datovia::DataAccess& db, const QString& table, const QString& prefix,
                         bool firstCodeFallback)
{
    QStringList codes;
    const bool ok = plat::ignoreErrors([&] {
        db.Execute(QStringLiteral("select codice from %1 where codice like '%2%' order by codice;")
                       .arg(table, Datovia::DataAccess::quote(prefix)),
                   true);
        Datovia::DbRecordset rows;
        // GetData counts rows from 1, whereas GetFieldValue below counts them from 0.
        QVariant from = 1, count = db.RecordsCount();
        db.GetData(rows, from, count);
        for (int r = 0; r < rows.RecordsCount(); ++r)
            codes << rows.GetFieldValue(r, 0);
    });
    // A read that failed midway may have left some codes; they are dropped so that no proposal
    // rests on a partial series.
    if (!ok)
        codes.clear();
    return proposeCode(prefix, codes, firstCodeFallback);
}

bool codeTaken(Datovia::DataAccess& db, const QString& table, const QString& code, bool withId)
{
    // withId changes only the columns read, not the answer.
    const QString columns = withId ? QStringLiteral("id,codice") : QStringLiteral("codice");
    db.Execute(QStringLiteral("select %1 from %2 where codice = '%3';")
                   .arg(columns, table, Datovia::DataAccess::quote(code)),
               true);
    return db.RecordsCount() > 0;
}

bool saveChecked(Datovia::DataAccess& db, const QString& code, bool checkCode,
                 const std::function<bool()>& taken, const std::function<bool()>& write)
{
    if (code.isEmpty()) {
        plat::MsgBox(QStringLiteral("Inserire un codice."), plat::vbCritical | plat::vbOKOnly, kMsgTitle);
        return false;
    }
    // Messages wait until the transaction has ended.
    enum { Failed, Taken, Saved } outcome = Failed;
    QString error;
    try {
        // Declared inside the try block so that it ends before any message box opens. The write is
        // skipped when the code is taken, and the commit runs only after write returns true.
        Datovia::Transaction tx(db);
        if (checkCode && taken())
            outcome = Taken;
        else if (write() && tx.commit())
            outcome = Saved;
    } catch (const plat::RuntimeError& e) {
        error = e.description(); // a check that cannot run stops the save
    }
    if (!error.isEmpty())
        plat::MsgBox(error, plat::vbCritical | plat::vbOKOnly, kMsgTitle);
    if (outcome == Taken)
        plat::MsgBox(QStringLiteral("Il codice inserito è già presente."), plat::vbInformation | plat::vbOKOnly,
                     kMsgTitle);
    // When write or the commit returns false without raising, no message is shown here and the
    // caller just gets false.
    return outcome == Saved;
}

} // namespace BRT2Base
