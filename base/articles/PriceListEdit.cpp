// New, edit, save, cancel and delete of a price list.
#include "base/articles/PriceListPricing.h"
#include "base/articles/PriceListScreen.h"
#include "base/registries/CodeProposal.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/IdList.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "framework/access/DataAccess.h"
#include "framework/records/Figures.h"
#include "framework/access/Texts.h"
#include "framework/access/DbRecordset.h"
#include "framework/records/RowSnapshot.h"
#include "platform/work/BusyWait.h"
#include "platform/work/Guard.h"
#include "platform/controls/FieldChecks.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/core/RuntimeError.h"
#include "platform/text/Italian.h"

namespace BRT2Base {

using plat::ignoreErrors;

namespace {

const char* const kEditable[] = {"Ricarico", "Sconto", "Descrizione"};

} // namespace

void PriceListScreen::setEditButtons(bool edit)
{
    for (const char* b : {"BtnNuovo", "BtnElimina", "TabStrip1"})
        setEnabled(QLatin1String(b), !edit);
    for (const char* b : {"BtnSalva", "BtnAnnulla"})
        setEnabled(QLatin1String(b), edit);
    setEnabled(QStringLiteral("BtnModifica"), !edit && !listIdLiteral().isEmpty());
}

QString PriceListScreen::proposeCode(bool* stored)
{
    return BRT2Base::proposeCode(*m_db, m_cfg.listTable, m_cfg.codePrefix, true, stored);
}

void PriceListScreen::BtnNuovo_Click()
{
    m_newRecord = true;
    setEditButtons(true);
    if (selectedTab() != 2)
        ignoreErrors([&] { selectTab(2); });
    setEnabled(QStringLiteral("TabStrip1"), false);
    ClearForm(this);
    for (const char* box : kEditable)
        ignoreErrors([&] { setLocked(ctl(QLatin1String(box)), false); });
    // A code that cannot be read (another workstation holding the
    // database) is told, and none is proposed: one proposed from codes not
    // read could be taken already.
    offerCode(QStringLiteral("Codice"), [this](bool* stored) { return proposeCode(stored); });
    RefreshArticoli(false);
    ignoreErrors([&] { clickFirstItem(); });
    ignoreErrors([&] { ctl(QStringLiteral("Descrizione"))->setFocus(); });
}

void PriceListScreen::BtnModifica_Click()
{
    m_newRecord = false;
    setEditButtons(true);
    // Reloads the card of the current list.
    ignoreErrors([&] { selectTab(2); });
    setEnabled(QStringLiteral("TabStrip1"), false);
    for (const char* box : kEditable)
        ignoreErrors([&] { setLocked(ctl(QLatin1String(box)), false); });
}

// The list and one row per item of the grid, in one transaction: an
// edited list is deleted and written again under its own ID; a duplicate
// code or a refused statement leaves the stored lists as they were.
PriceListScreen::SaveOutcome PriceListScreen::saveList()
{
    // A code typed is stored without the blanks around it; a list edited
    // keeps its code as stored, and is found by it.
    const QString typedCode = codeToSave(QStringLiteral("Codice"), m_newRecord ? nullptr : &m_stored);
    // The list written again keeps what its boxes were loaded with while
    // they show it unchanged.
    const auto kept = [&](const char* box, const QString& typed) {
        return m_newRecord ? typed : m_stored.literal(ctl(QLatin1String(box)), QLatin1String(box), typed);
    };
    const auto quoted = [](const QString& text) {
        return QLatin1Char('\'') + Datovia::DataAccess::quote(text) + QLatin1Char('\'');
    };
    const QString code = kept("Codice", quoted(typedCode));
    const plat::ListView* grid = listView(QStringLiteral("ListView2"));
    Datovia::Transaction tx(*m_db);
    if (tx.failed())
        return SaveOutcome::Failed;
    if (!m_newRecord) {
        // Another workstation's change to the list, or to any of its rows,
        // is never written over with what this card loaded before it.
        m_conflict = m_stored.conflict(*m_db);
        if (!m_conflict.isEmpty())
            return SaveOutcome::Changed;
        if (!m_db->ExecuteRecord(QStringLiteral("Delete from %1 where codice =%2;").arg(m_cfg.listTable, code),
                                 kMsgTitle)
            || !m_db->Execute(QStringLiteral("delete from %1 where codice=%2;").arg(m_cfg.rowTable, code), false))
            return SaveOutcome::Failed;
    }
    m_db->Execute(QStringLiteral("select codice from %1 where codice = %2;").arg(m_cfg.listTable, code), true);
    if (m_db->ResultRows() > 0)
        return SaveOutcome::Taken;
    // An edited list keeps its ID: written again, it is still the list
    // the user loaded, and nothing but its values has changed.
    const QVariant storedId = m_newRecord ? QVariant() : m_stored.value(QStringLiteral("ID"));
    if (!m_db->Execute(QStringLiteral("INSERT into %1 (ID, Codice, [Descrizione]) VALUES (%2,%3,%4);")
                           .arg(m_cfg.listTable, Datovia::RowSnapshot::storedLiteral(storedId), code,
                                kept("Descrizione", quoted(text(QStringLiteral("Descrizione"))))),
                       false))
        return SaveOutcome::Failed;
    const qint64 id = storedId.isValid() ? storedId.toLongLong() : m_db->LastInsertId();
    const auto insertRow = [&](const QStringList& values) {
        return m_db->Execute(QStringLiteral("INSERT into %1 (%2) VALUES (%3);")
                                 .arg(m_cfg.rowTable, QLatin1String(kListRow), values.join(QLatin1Char(','))),
                             false);
    };
    // Each row's prices are worked out from its item's cost as stored and
    // the markup and discount the row stores, as the card shows them; a
    // stored price that reads so is written back as it was.
    const QHash<qint64, ItemPricing> items = itemPricing(QStringLiteral("1"));
    for (int i = 0; i < grid->itemCount(); ++i) {
        // An item's row as loaded keeps its code as stored; each value
        // left as loaded is written back as stored. An edited list gets a
        // row for an item it had none for only when the user gave it one.
        const plat::StoredRow stored = m_newRecord ? plat::StoredRow() : m_storedRows.value(i);
        if (!m_newRecord && stored.isEmpty() && !m_changedRows.contains(i))
            continue;
        const qint64 itemId = rowId(grid, i + 1);
        const auto item = items.constFind(itemId);
        const RowPrices prices = item == items.cend() ? RowPrices()
                                                      : sellingPrices(item->cost, rowFigure(i, m_ricarichi, RowMarkup),
                                                                      rowFigure(i, m_sconti, RowDiscount), item->vat);
        // An item gone since the grid was filled has no cost: its row
        // keeps the prices it holds.
        const auto priceLiteral = [&](int column, double price) {
            if (item == items.cend())
                return rowLiteral(i, column == RowNet ? m_imponibili : m_prezziFinali, column);
            const QString shown = plat::formatNumber(price, QStringLiteral("#,0.00"));
            if (stored.isEmpty())
                return Datovia::DataAccess::numberLiteral(shown);
            // A price an older file holds as '' goes back so while its row
            // is unchanged, as its markup and discount do.
            const QVariant was = stored.stored().value(column);
            if (!m_changedRows.contains(i) && !was.isNull() && was.toString().isEmpty())
                return Datovia::RowSnapshot::storedLiteral(was);
            return Datovia::figureLiteral(was, shown);
        };
        // A new row takes the item's code as the item stores it (NULL
        // apart from '').
        const QString itemCode =
            stored.isEmpty() ? (itemId >= 0 ? QStringLiteral("(select Codice from %1 where ID=%2)")
                                                  .arg(m_cfg.itemTable)
                                                  .arg(itemId)
                                            : quoted(grid->itemText(i + 1)))
                             : Datovia::RowSnapshot::storedLiteral(stored.stored().value(RowItem));
        const QString named = grid->itemText(i + 1);
        if (!insertRow({stored.isEmpty() ? code : Datovia::RowSnapshot::storedLiteral(stored.stored().value(RowList)),
                        itemCode, numberColumnLiteral(rowLiteral(i, m_ricarichi, RowMarkup), named, RowMarkup),
                        numberColumnLiteral(rowLiteral(i, m_sconti, RowDiscount), named, RowDiscount),
                        numberColumnLiteral(priceLiteral(RowNet, prices.net), named, RowNet),
                        numberColumnLiteral(priceLiteral(RowGross, prices.gross), named, RowGross)}))
            return SaveOutcome::Failed;
    }
    // The list's rows no grid row shows, as they were.
    for (const QVariantList& row : std::as_const(m_unshownRows)) {
        QStringList values;
        for (int c = 0; c < row.size(); ++c) {
            const QString literal = Datovia::RowSnapshot::storedLiteral(row.at(c));
            values << (c >= RowMarkup ? numberColumnLiteral(literal, row.value(RowItem).toString(), c) : literal);
        }
        if (!m_newRecord && !insertRow(values))
            return SaveOutcome::Failed;
    }
    if (!tx.commit())
        return SaveOutcome::Failed;
    m_currentId = QString::number(id);
    // The card shows what this save wrote: the next edit starts from it.
    ignoreErrors([&] { takeList(m_stored, id); });
    return SaveOutcome::Saved;
}

void PriceListScreen::BtnSalva_Click()
{
    // A box showing its row's value as loaded is written back unread.
    if (!(showsLoaded(QStringLiteral("Ricarico"), m_ricarichi, RowMarkup)
          || plat::checkNumbers(this, {{"Ricarico", "% Ricarico"}}, kMsgTitle))
        || !(showsLoaded(QStringLiteral("Sconto"), m_sconti, RowDiscount)
             || plat::checkNumbers(this, {{"Sconto", "% Sconto", plat::NumberRule::percent()}}, kMsgTitle)))
        return;
    SaveOutcome outcome = SaveOutcome::Failed;
    try {
        outcome = saveList();
    } catch (const plat::RuntimeError& e) {
        // A check that cannot run stops the save with its error; a typed
        // value refused is said as refusals are, once.
        if (e.number() == plat::ErrRefused)
            plat::showError(e);
        else
            if (!plat::isBusyError(e.number()) || plat::mayTellBusy())
                plat::MsgBox(e.description(), plat::errorIcon(e.number()) | plat::vbOKOnly, kMsgTitle);
    }
    if (outcome == SaveOutcome::Taken)
        plat::MsgBox(codeTaken(m_newRecord ? text(QStringLiteral("Codice")).trimmed() : QString()),
                     plat::vbInformation | plat::vbOKOnly, kMsgTitle);
    if (outcome == SaveOutcome::Changed)
        plat::MsgBox(m_conflict, plat::vbCritical | plat::vbOKOnly, kMsgTitle);
    // A refused save keeps the edit open with everything typed.
    if (outcome != SaveOutcome::Saved)
        return;
    setEditButtons(false);
    ignoreErrors([&] { LockText(); });
    // The list page, then the page that holds the saved list, its row
    // highlighted.
    const QString saved = m_currentId;
    ignoreErrors([&] { selectTab(1); });
    showSaved(saved);
}

void PriceListScreen::BtnAnnulla_Click()
{
    ignoreErrors([&] { setEditButtons(false); });
    ignoreErrors([&] { GetRecord(); });
    ignoreErrors([&] { LockText(); });
    if (listView()->itemCount() == 0) {
        listView(QStringLiteral("ListView2"))->clearItems();
        m_ricarichi.clear();
        m_sconti.clear();
        m_imponibili.clear();
        m_prezziFinali.clear();
    }
}

// Deletes the highlighted list: its row and its item rows together, both
// found by its ID, and only while they are what the screen showed (the
// card's list as loaded, another list as stored when the user is asked).
// The first list left becomes the current one.
void PriceListScreen::BtnElimina_Click()
{
    plat::ListView* list = listView();
    const int selected = list->selectedIndex();
    if (selected < 1)
        return;
    QString chosen;
    ignoreErrors([&] { chosen = m_ids->GetFieldValue(selected - 1, QStringLiteral("ID")); });
    const bool cardsList = m_stored.isTaken() && m_stored.value(QStringLiteral("ID")).toString() == chosen;
    // Another list than the card's goes by the code its row shows: a list
    // written again elsewhere is a change of the list, not its deletion.
    const QString chosenCode = list->cellText(selected, 0);
    Datovia::RowSnapshot listed;
    if (!cardsList && !chosen.isEmpty())
        ignoreErrors([&] { takeCode(listed, chosenCode); });
    if (!confirmDelete({chosenCode}))
        return;
    ListView1_ItemClick(selected);
    if (listIdLiteral().isEmpty())
        return;
    const Datovia::RowSnapshot& shown = cardsList ? m_stored : listed;
    bool stale = false;
    QString listRefusal; // the list changed since its page was listed
    const bool deleted = writeLoaded(shown, [&](qint64 id) {
        if (!cardsList && !(listRefusal = listedConflict(shown.value(QStringLiteral("Codice")))).isEmpty())
            return false;
        const QString code = Datovia::DataAccess::quote(shown.value(QStringLiteral("Codice")).toString());
        return m_db->ExecuteRecord(QStringLiteral("DELETE from %1 where ID=%2;").arg(m_cfg.listTable).arg(id),
                                   kMsgTitle)
               && m_db->Execute(QStringLiteral("DELETE from %1 where codice='%2';").arg(m_cfg.rowTable, code), false);
    }, &stale);
    if (!listRefusal.isEmpty()) {
        plat::MsgBox(listRefusal, plat::vbCritical | plat::vbOKOnly, kMsgTitle);
        stale = true;
    }
    // Refused for another workstation holding the database: the screen
    // stays on the list chosen, for the same click to delete it later.
    if (!deleted && !stale)
        return;
    // Deleted, the lists as stored now; a list changed elsewhere stays
    // chosen, to be seen as it is.
    if (!stale)
        setPageOffset(0);
    ignoreErrors([&] {
        QVariant start = pageOffset() + 1, length = kPage;
        GetList(start, length);
    });
    // Found again by its ID, else by its code (deleted and saved anew
    // elsewhere).
    int row = stale ? rowOfList(chosen) : 0;
    for (int r = 1; stale && row == 0 && r <= list->itemCount(); ++r)
        if (list->cellText(r, 0) == chosenCode)
            row = r;
    if (list->itemCount() > 0) {
        selectList(row > 0 ? row : 1);
    } else {
        m_currentId = QStringLiteral("0");
        setEnabled(QStringLiteral("BtnModifica"), false);
    }
    // The card's list refused as changed: what the card is checked
    // against becomes the list as stored now, so asked again (the user
    // having read the message), the delete goes.
    if (selectedTab() == 2)
        ignoreErrors([&] { GetRecord(); });
    else if (stale && cardsList)
        ignoreErrors([&] { takeList(m_stored, chosen.toLongLong()); });
}

} // namespace BRT2Base
