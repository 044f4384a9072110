// Creating, editing, saving and deleting a service.
#include "base/registries/CodeProposal.h"
#include "base/services/ServiceRegistry.h"
#include "base/shared/NumberInput.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "framework/access/DataAccess.h"
#include "platform/work/Guard.h"
#include "platform/controls/FieldChecks.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/core/RuntimeError.h"

namespace BRT2Base {

using plat::ignoreErrors;

namespace {

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + Datovia::DataAccess::quote(text) + QLatin1Char('\'');
}

} // namespace

void ServiceRegistry::setEditButtons(bool edit)
{
    // Leaving an edit, "Modifica" and "Elimina" are the card load's to set.
    if (edit) {
        setEnabled(QStringLiteral("BtnModifica"), false);
        setEnabled(QStringLiteral("BtnElimina"), false);
    } else {
        setEnabled(QStringLiteral("BtnModifica"), true);
        setEnabled(QStringLiteral("BtnElimina"), true);
    }
    for (const char* b : {"BtnNuovo", "BtnCerca", "TabStrip1"})
        setEnabled(QLatin1String(b), !edit);
    for (const char* b : {"BtnSalva", "BtnAnnulla"})
        setEnabled(QLatin1String(b), edit);
}

void ServiceRegistry::BtnNuovo_Click()
{
    if (selectedTab() != 2)
        ignoreErrors([&] { selectTab(2); });
    m_newRecord = true;
    setEditButtons(true);
    ClearForm(this);
    m_storedIva.clear();
    UnLockText();
    // A code that cannot be read (another workstation holding the
    // database) is told, and none is proposed: one proposed from codes not
    // read could be taken already.
    offerCode(QStringLiteral("Codice"),
              [this](bool* stored) {
                  return proposeCode(*m_db, QStringLiteral("prestazioni"), QStringLiteral("PR"), true, stored);
              });
    ignoreErrors([&] {
        if (auto* combo = qobject_cast<plat::ComboBase*>(ctl(QStringLiteral("CmbIva"))); combo && combo->listCount())
            combo->setListIndex(0);
    });
    ignoreErrors([&] { ctl(QStringLiteral("Codice"))->setFocus(); });
    ignoreErrors([&] { clearTariffPanel(); });
}

void ServiceRegistry::BtnModifica_Click()
{
    // The edit starts from the row chosen on the list, as stored now.
    ignoreErrors([&] { selectTab(2); });
    m_newRecord = false;
    setEditButtons(true);
    m_keyCode = text(QStringLiteral("Codice"));
    UnLockText();
}

// The duplicate check and the write are one transaction, so two users
// saving one code at once cannot both write it.
bool ServiceRegistry::saveCard()
{
    // A code typed is stored without the blanks around it.
    const QString code = codeToSave(QStringLiteral("Codice"), m_newRecord ? nullptr : &m_stored);
    const auto taken = [&] {
        m_db->Execute(QStringLiteral("select %1 from prestazioni where codice = %2;")
                          .arg(QLatin1String(m_newRecord ? "codice" : "id,codice"), quoted(code)),
                      true);
        return m_db->ResultRows() > 0;
    };
    const auto write = [&] {
        // A cost stored empty and shown as 0,00 stays empty.
        const QString shownPrice = text(QStringLiteral("Prezzo"));
        const QString price = m_newRecord ? Datovia::DataAccess::numberLiteral(shownPrice)
                                          : m_stored.numberLiteral(QStringLiteral("Prezzo"), shownPrice);
        const QString rate = Datovia::DataAccess::numberLiteral(rateText());
        const QString description = quoted(text(QStringLiteral("Descrizione")));
        const QString notes = quoted(text(QStringLiteral("Note")));
        const auto kept = [&](const char* box, const QString& typed) {
            return serviceColumns().literal(m_stored, this, QLatin1String(box), typed);
        };
        const QString statement =
            m_newRecord ? QStringLiteral("INSERT into Prestazioni (Codice, Descrizione,Prezzo,Iva,[note]) "
                                         "VALUES (%1,%2,%3,%4,%5);")
                              .arg(quoted(code), description, price, rate, notes)
                        : QStringLiteral("UPDATE prestazioni SET [Codice] =%1, [Descrizione]=%2, prezzo=%3, "
                                         "iva=%4, [note]=%5 WHERE codice=%6;")
                              .arg(kept("Codice", quoted(code)), kept("Descrizione", description),
                                   kept("Prezzo", price), kept("CmbIva", rate), kept("Note", notes), quoted(m_keyCode));
        return m_newRecord ? m_db->Execute(statement, false) : m_db->ExecuteRecord(statement, kMsgTitle);
    };
    return saveChecked(code, m_newRecord || code != m_keyCode, taken, write, true, m_newRecord ? nullptr : &m_stored);
}

void ServiceRegistry::BtnSalva_Click()
{
    if (!checkTypedNumbers(this, m_newRecord ? nullptr : &m_stored, {{"Prezzo", "Costo orario €"}},
                           QStringLiteral("Brontesa 2")))
        return;
    // A refused or failed save keeps the edit open with what was typed.
    if (!saveCard())
        return;
    setEditButtons(false);
    ignoreErrors([&] { LockText(); });
    ignoreErrors([&] { AggiornaListini(); });
    ignoreErrors([&] { selectTab(1); });
    if (listView()->itemCount() > 0)
        listView()->selectIndex(1);
    // The service just saved stays in view, the card read again as stored.
    showRecord(text(QStringLiteral("Codice")));
}

void ServiceRegistry::BtnAnnulla_Click()
{
    ignoreErrors([&] { setEditButtons(false); });
    ignoreErrors([&] { LockText(); });
    // The row as stored again; unread, no card at all rather than the edit.
    ignoreErrors([&] { showCardOrClear(); });
}

void ServiceRegistry::BtnElimina_Click()
{
    deleteShown(QStringLiteral("prestazioni"));
}

} // namespace BRT2Base
