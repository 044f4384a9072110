/*
 * Shows price lists a page at a time and the chosen list's card, tied together by the IDs read
 * with the page. Loading, paging and a refresh fill the page first and then select a row, which
 * sets the current ID that GetRecord reads the card by. GetRecord also takes a snapshot of the
 * stored list and its rows. A page that cannot be read leaves the old one in place, and a saved
 * list not yet shown stays pending.
 */
#include "base/articles/PriceListScreen.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/access/RowPosition.h"
#include "platform/work/Guard.h"
#include "platform/controls/ListView.h"
#include "platform/core/RuntimeError.h"

namespace BRT2Base {

using plat::ignoreErrors;

// The configuration is kept by reference, so it must outlive the screen.
PriceListScreen::PriceListScreen(const PriceListConfig& config, QWidget* parent)
    : RegistryScreen(config.screenName, config.title, parent), m_cfg(config)
{
    build();
}

// Defaulted here because deleting m_ids needs DbRecordset complete, and the header only declares
// it.
PriceListScreen::~PriceListScreen() = default;

void PriceListScreen::Form_Load()
{
    // Steps before the first page fail the load.
    for (const char* box : {"Costo", "Ricarico", "Sconto"})
        setText(QLatin1String(box), QStringLiteral("0"));
    setPageOffset(0);
    m_db = std::make_unique<Datovia::DataAccess>();
    m_ids = std::make_unique<Datovia::DbRecordset>();
    m_db->Connect();
    QVariant start = 1, length = kPage;
    listPage(start, length);
    setEnabled(QStringLiteral("BtnModifica"), false);

    // The first page is in by now, so a failure selecting its row no longer fails the load.
    // BtnModifica stays off on an empty list.
    ignoreErrors([&] {
        if (listView()->itemCount() > 0) {
            selectList(1);
            setEnabled(QStringLiteral("BtnModifica"), true);
        }
    });
    ignoreErrors([&] { LockText(); });
    startAppearance();
    ignoreErrors([&] { selectTab(2); });
    ignoreErrors([&] { afterResize(); });
}

// The list of lists and the IDs of its page come from one query, so that
// row n of the list is always record n - 1 whatever others write.
void PriceListScreen::listPage(QVariant& Start, QVariant& Length)
{
    plat::ListView* list = listView();
    // Refused at any statement, the page and its IDs stay as they were.
    plat::ListView::Kept shown(list);
    m_db->Execute(listStatement(), true);
    QVariant from = Start, count = Length;
    auto ids = std::make_unique<Datovia::DbRecordset>();
    m_db->GetData(*ids, from, count);
    m_db->RetriveData(list, Start, Length);
    list->setColumnCount(2); // the ID is not shown
    // The bound is one row past the page's last: Start 1 and Length 500 give 501.
    const qint64 rows = m_db->RowsUpTo(Datovia::DataAccess::rowCount(Start.toDouble() + Length.toDouble()));
    // Swapped in only after the last read, so a throw above leaves the old IDs beside the old
    // rows.
    m_ids = std::move(ids);
    shown.done();
    ignoreErrors([&] { sizeColumns(QStringLiteral("ListView1")); });
    updatePaging(rows);
}

QString PriceListScreen::listStatement() const
{
    // ID breaks ties between equal codes, so pages and RowPosition count rows in one fixed order.
    return QStringLiteral("select Codice,Descrizione,ID from %1 order by codice, ID").arg(m_cfg.listTable);
}

void PriceListScreen::GetList(QVariant& Start, QVariant& Length)
{
    listPage(Start, Length);
}

void PriceListScreen::selectList(int index)
{
    plat::ListView* list = listView();
    if (index < 1 || index > list->itemCount())
        return;
    list->selectIndex(index);
    ListView1_ItemClick(index);
}

int PriceListScreen::rowOfList(const QString& id) const
{
    // Records count from 0 and list rows from 1, which leaves 0 free to mean not found.
    for (int r = 0; r < m_ids->RecordsCount(); ++r)
        if (m_ids->GetFieldValue(r, QStringLiteral("ID")) == id)
            return r + 1;
    return 0;
}

void PriceListScreen::ListView1_ItemClick(int index)
{
    if (listView()->itemCount() == 0 || index < 1 || index > m_ids->RecordsCount())
        return;
    m_currentId = m_ids->GetFieldValue(index - 1, QStringLiteral("ID"));
}

// The list from its first page; the highlighted row is the current
// list's, or the first.
void PriceListScreen::showFirstPage()
{
    QVariant start = 1, length = kPage;
    GetList(start, length);
    // A list gone or moved to another page gives 0 and falls back to row 1; on an empty page
    // selectList returns at once and the current ID stays.
    const int row = rowOfList(m_currentId);
    selectList(row > 0 ? row : 1);
}

void PriceListScreen::showCard()
{
    // With a new record and an empty list there is no row to read, so the form is only cleared.
    if (m_newRecord && listView()->itemCount() == 0)
        ClearForm(this);
    else
        GetRecord();
}

void PriceListScreen::Command2_Click()
{
    turnPage(true, [this](QVariant& start, QVariant& length) {
        GetList(start, length);
        selectList(1);
    });
}

void PriceListScreen::Command1_Click()
{
    turnPage(false, [this](QVariant& start, QVariant& length) {
        GetList(start, length);
        selectList(1);
    });
}

// The ID of the current list as a number for a statement; "" when none.
QString PriceListScreen::listIdLiteral() const
{
    bool ok = false;
    const qint64 id = m_currentId.trimmed().toLongLong(&ok);
    // Rebuilt from the parsed number, so only digits and a sign reach the SQL: " 12 " gives 12,
    // while "0" or "abc" gives the empty string.
    return ok && id != 0 ? QString::number(id) : QString();
}

void PriceListScreen::GetRecord()
{
    const QString id = listIdLiteral();
    if (id.isEmpty()) {
        m_stored.clear();
        ClearForm(this);
        return;
    }
    Datovia::DbRecordset row;
    if (!plat::readOrTell([&] {
            m_db->Execute(QStringLiteral("select * from %1 where ID=%2").arg(m_cfg.listTable, id), true);
            m_db->GetData(row, QVariant(1), QVariant(kPage));
        })) {
        // A refused read says nothing about the list, so m_stored is not cleared here as it is for
        // a list not found below.
        keepListInFront();
        return;
    }
    if (row.RecordsCount() == 0) {
        m_stored.clear();
        ClearForm(this);
        return;
    }
    ignoreErrors([&] { takeList(m_stored, id.toLongLong()); });
    ignoreErrors([&] {
        setText(QStringLiteral("Codice"), row.GetFieldValue(0, QStringLiteral("Codice")));
        setText(QStringLiteral("Descrizione"), row.GetFieldValue(0, QStringLiteral("descrizione")));
        m_stored.keepIn(ctl(QStringLiteral("Codice")), QStringLiteral("Codice"));
        m_stored.keepIn(ctl(QStringLiteral("Descrizione")), QStringLiteral("Descrizione"));
    });
    RefreshArticoli(true);
    ignoreErrors([&] { clickFirstItem(); });
}

void PriceListScreen::takeList(Datovia::RowSnapshot& snapshot, qint64 id)
{
    // Cleared before the read, so that a throw from ReadValue cannot leave another list's rows in
    // the snapshot.
    snapshot.clear();
    takeCode(snapshot,
             m_db->ReadValue(QStringLiteral("select Codice from %1 where ID=%2;").arg(m_cfg.listTable).arg(id)).toString());
}

void PriceListScreen::takeCode(Datovia::RowSnapshot& snapshot, const QString& code)
{
    // By its code, as a save finds the list it writes again.
    snapshot.clear();
    if (code.isEmpty() || !snapshot.take(*m_db, m_cfg.listTable, QStringLiteral("Codice"), code))
        return;
    snapshot.takeChildren(*m_db, m_cfg.rowTable,
                          QStringLiteral("codice = '%1'").arg(Datovia::DataAccess::quote(code)));
}

// The ID is passed by value because showPending hands in m_toShow, which is assigned and cleared
// in here.
void PriceListScreen::showSaved(const QString saved, bool readAgain)
{
    bool number = false;
    const QString id = QString::number(saved.toLongLong(&number));
    if (!number)
        return;
    // Till its page is read and its row chosen, the refresh shows it.
    m_toShow = id;
    qint64 before = -1;
    // Failing here leaves m_toShow set, so showPending can try again.
    if (!ignoreErrors([&] { before = Datovia::RowPosition(*m_db, listStatement(), id.toLongLong()); }))
        return;
    if (before < 0)
        before = 0;
    // Rounds down to a page start: 1203 rows before the list give 1203 / 500 * 500 = 1000, read
    // from row 1001. A list not found counts as 0, the first page.
    const int offset = int(before / kPage * kPage);
    if (readAgain || offset != pageOffset()) {
        const int shown = pageOffset();
        setPageOffset(offset);
        const bool read = ignoreErrors([&] {
            QVariant start = offset + 1, length = kPage;
            GetList(start, length);
        });
        // Refused, the page shown stays, and its offset with it.
        if (!read)
            setPageOffset(shown);
        setEnabled(QStringLiteral("Command1"), pageOffset() > 0);
        if (!read)
            return;
    }
    const int row = rowOfList(id);
    selectList(row > 0 ? row : 1);
    m_toShow.clear();
}

bool PriceListScreen::showPending()
{
    if (m_toShow.isEmpty())
        return false;
    showSaved(m_toShow, true);
    // True even if the read was refused again; the list then stays pending.
    return true;
}

void PriceListScreen::LockText()
{
    setCardLocked(this, true);
}

void PriceListScreen::BtnChiudi_Click()
{
    close();
}

} // namespace BRT2Base
