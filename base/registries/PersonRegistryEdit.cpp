// Creating, editing, saving and deleting a person, and the nation picker.
#include "base/registries/CodeProposal.h"
#include "base/registries/PersonRegistry.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/SharedModule.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "platform/work/Guard.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/core/RuntimeError.h"

namespace BRT2Base {

using plat::ignoreErrors;

void PersonRegistry::setEditButtons(bool edit)
{
    // Leaving an edit, "Modifica" and "Elimina" are the card load's to set.
    if (edit) {
        setEnabled(QStringLiteral("BtnModifica"), false);
        setEnabled(QStringLiteral("BtnElimina"), false);
    }
    for (const char* b : {"BtnNuovo", "BtnCerca", "TabStrip1"})
        setEnabled(QLatin1String(b), !edit);
    for (const char* b : {"BtnSalva", "BtnAnnulla", "BtnSeleziona1", "BtnImg"})
        setEnabled(QLatin1String(b), edit);
}

void PersonRegistry::BtnNuovo_Click()
{
    m_newRecord = true;
    setEditButtons(true);
    if (selectedTab() != 2)
        selectTab(2);
    setEnabled(QStringLiteral("BtnModifica"), false);
    setEnabled(QStringLiteral("BtnElimina"), false);
    ClearForm(this);
    UnLockText();
    // A code that cannot be read (another workstation holding the
    // database) is told, and none is proposed: one proposed from codes not
    // read could be taken already.
    offerCode(QStringLiteral("Codice"), [this](bool* stored) { return proposeCode(stored); });
    if (!m_cfg.groupKind.isEmpty())
        ignoreErrors([&] { setText(QStringLiteral("TxtGruppo"), QString()); });
    ignoreErrors([&] { ctl(QStringLiteral("RagioneSociale"))->setFocus(); });
}

QString PersonRegistry::proposeCode(bool* stored)
{
    return BRT2Base::proposeCode(*m_db, m_cfg.table, m_cfg.codePrefix, m_cfg.firstCodeFallback, stored);
}

void PersonRegistry::BtnModifica_Click()
{
    m_newRecord = false;
    // The edit starts from the chosen row as stored now.
    if (selectedTab() != 2)
        selectTab(2);
    else
        showCardOrClear();
    setEditButtons(true);
    setEnabled(QStringLiteral("BtnModifica"), false);
    setEnabled(QStringLiteral("BtnElimina"), false);
    m_oldCode = text(QStringLiteral("Codice"));
    UnLockText();
}

QString PersonRegistry::sqlText(const QString& control)
{
    QString value = text(control);
    m_db->ToSql(value);
    return value;
}

bool PersonRegistry::codeTaken(const QString& code, bool withId)
{
    QString quoted = code;
    m_db->ToSql(quoted);
    const QString columns = withId ? QStringLiteral("id,codice") : QStringLiteral("codice");
    m_db->Execute(QStringLiteral("select %1 from %2 where codice = '%3';").arg(columns, m_cfg.table, quoted), true);
    return m_db->RecordsCount() > 0;
}

bool PersonRegistry::insertRecord()
{
    QStringList columns, values;
    for (const QString& c : m_cfg.insertOrder) {
        columns << m_cfg.columnOf(c);
        values << sqlText(c);
    }
    return m_db->Execute(QStringLiteral("INSERT into %1 (%2) VALUES ('%3');")
                             .arg(m_cfg.table, columns.join(u','), values.join(QStringLiteral("','"))),
                         false);
}

bool PersonRegistry::updateRecord()
{
    QStringList sets;
    for (const QString& c : m_cfg.updateOrder) {
        const QString column = m_cfg.columnOf(c);
        const QString bare = QString(column).remove(u'[').remove(u']');
        const QString typed = QLatin1Char('\'') + sqlText(c) + QLatin1Char('\'');
        sets << QStringLiteral("%1=%2").arg(column, m_stored.literal(ctl(c), bare, typed));
    }
    QString old = m_oldCode;
    m_db->ToSql(old);
    return m_db->ExecuteRecord(QStringLiteral("UPDATE %1 SET %2 WHERE codice='%3';")
                                   .arg(m_cfg.updateTable, sets.join(QStringLiteral(", ")), old),
                               kMsgTitle);
}

void PersonRegistry::BtnSalva_Click()
{
    // A code typed is stored without the blanks around it, so it cannot
    // stand beside the same code once more.
    const QString code = codeToSave(QStringLiteral("Codice"), m_newRecord ? nullptr : &m_stored);
    // A refused statement has been reported; the edit stays open with
    // what was typed.
    if (!saveChecked(
            code, m_newRecord || code != m_oldCode, [&] { return codeTaken(code, !m_newRecord); },
            [&] { return m_newRecord ? insertRecord() : updateRecord(); }, true, m_newRecord ? nullptr : &m_stored))
        return;
    reloadAfterSave(code);
}

void PersonRegistry::reloadAfterSave(const QString& code)
{
    setEditButtons(false);
    setEnabled(QStringLiteral("BtnModifica"), true);
    setEnabled(QStringLiteral("BtnElimina"), true);
    LockText();
    ignoreErrors([&] { selectTab(1); });
    auto* list = findChild<plat::ListView*>(QStringLiteral("ListView1"));
    if (list->itemCount() > 0)
        list->selectIndex(1);
    // The person just saved stays in view, the card read again as stored.
    showRecord(code);
}

void PersonRegistry::BtnAnnulla_Click()
{
    ignoreErrors([&] { setEditButtons(false); });
    ignoreErrors([&] { LockText(); });
    // The row as stored again; unread, no card at all rather than the edit.
    ignoreErrors([&] { showCardOrClear(); });
}

void PersonRegistry::BtnElimina_Click()
{
    deleteShown(m_cfg.table);
}

void PersonRegistry::BtnSeleziona1_Click()
{
    // A cancelled pick leaves the nation as it was.
    // A picker that cannot be created or fails changes nothing either.
    QString nation;
    bool confirmed = false;
    ignoreErrors([&] { confirmed = pickNation(nation); });
    if (confirmed)
        setText(QStringLiteral("Nazione"), nation);
}

} // namespace BRT2Base
