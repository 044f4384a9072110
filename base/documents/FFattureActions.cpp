// Recipient and bank picks, status flags and paid share, the stock update
// and the conversion into another type.
#include "base/documents/DocumentTypes.h"
#include "base/documents/FFatture.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "framework/DataAccess.h"
#include "framework/DbRecordset.h"
#include "platform/Clock.h"
#include "platform/Factory.h"
#include "platform/Guard.h"
#include "platform/Italian.h"
#include "platform/LateBinding.h"
#include "platform/ListView.h"
#include "platform/Numbers.h"
#include "platform/MsgBox.h"
#include "platform/RuntimeError.h"

#include <memory>

namespace BRT2Base {

using plat::ignoreErrors;

namespace {

// Creates a picker by name and shows it; nullptr when it cannot be made
// or the user cancelled.
std::unique_ptr<QObject> confirmedPick(const QString& progId)
{
    std::unique_ptr<QObject> picker;
    ignoreErrors([&] { picker.reset(plat::createObject(progId)); });
    if (!picker || !plat::callByName(picker.get(), "ShowSelectDialog").toBool())
        return nullptr;
    return picker;
}

QString prop(const std::unique_ptr<QObject>& o, const char* name)
{
    return plat::getProperty(o.get(), name).toString();
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

void FFatture::FCommand5_Click()
{
    const auto picker = confirmedPick(pickFromSuppliers(documentType()) ? QStringLiteral("BRT2Base.SelezionaFornitori")
                                                                        : QStringLiteral("BRT2Base.SelezionaClienti"));
    if (!picker)
        return;
    const QString company = prop(picker, "RagioneSociale");
    const QString first = company.isEmpty() ? prop(picker, "Nome") + QLatin1Char(' ') + prop(picker, "Cognome") : company;
    setText(QStringLiteral("TxtDestinatario"), first + kCrLf + prop(picker, "Indirizzo") + kCrLf + prop(picker, "CAP")
                                                   + QLatin1Char(' ') + prop(picker, "Provincia") + QLatin1Char(' ')
                                                   + prop(picker, "Localita"));
    setText(QStringLiteral("TxtCFiscale"), prop(picker, "CodiceFiscale"));
    setText(QStringLiteral("TxtPIva"), prop(picker, "PartitaIva"));
    m_recipientCode = prop(picker, "Codice");
}

void FFatture::FCommand1_Click()
{
    const auto picker = confirmedPick(QStringLiteral("TabelleBRT2.TBanche"));
    if (!picker)
        return;
    const std::pair<const char*, const char*> copies[] = {{"TxtBanca", "Nome"}, {"TxtABI", "Abi"}, {"TxtCAB", "Cab"},
                                                          {"TxtBIC", "BIC"},    {"TxtIBAN", "IBAN"}, {"TxtCC", "CC"}};
    for (const auto& [box, member] : copies)
        ignoreErrors([&] { setText(QLatin1String(box), prop(picker, member)); });
}

void FFatture::ownWrite(const std::function<void()>& write)
{
    // A snapshot that was current stays current; a stale one stays stale.
    const bool current = m_loaded.isTaken() && m_loaded.unchanged(*m_db);
    write();
    if (current)
        m_loaded.retake(*m_db);
}

void FFatture::setFlag(const char* column, const QString& toggle)
{
    if (m_statusLoading)
        return;
    const bool pressed = isPressed(ctl(toggle));
    const qint64 id = selectedId();
    if (id >= 0)
        ownWrite([&] {
            m_db->ExecuteRecord(QStringLiteral("UPDATE Fatture SET [%1] ='%2' WHERE ID=%3;")
                                    .arg(QLatin1String(column), QLatin1String(pressed ? "1" : "0"))
                                    .arg(id),
                                kMsgTitle);
        });
    if (toggle == QLatin1String("FCommand8")) {
        setOn(QStringLiteral("QPagata"), !pressed);
        setOn(QStringLiteral("Qpagatal"), !pressed);
    }
}

void FFatture::FCommand9_Click()
{
    // Told in words before anything is written, never by the engine's check.
    if (!plat::checkNumber(ctl(QStringLiteral("QPagata")), QStringLiteral("Quota pagata"), plat::NumberRule::amount(),
                           kMsgTitle))
        return;
    const qint64 id = selectedId();
    bool written = true;
    if (id >= 0)
        ownWrite([&] {
            written = m_db->ExecuteRecord(QStringLiteral("UPDATE Fatture SET [Percentuale] =%1 WHERE ID=%2;")
                                              .arg(Datovia::DataAccess::numberLiteral(text(QStringLiteral("QPagata"))))
                                              .arg(id),
                                          kMsgTitle);
        });
    if (!written)
        return;
    setOn(QStringLiteral("FCommand9"), false);
    GetList(m_listStart, kPage);
}

void FFatture::FCommand12_Click()
{
    const int answer = plat::MsgBox(QStringLiteral("Questa operazione renderà definitivo ed immodificabile il documento "
                                                   "selezionato. Aggiornare lo stato del magazzino?"),
                                    plat::vbYesNo | plat::vbQuestion, kMsgTitle);
    const int direction = stockDirection(documentType());
    const qint64 id = selectedId();
    if (answer == plat::vbYes && direction != 0 && id >= 0) {
        auto* lines = list("ListView2");
        // Every quantity must be a number before anything is written.
        for (int i = 1; i <= lines->itemCount(); ++i) {
            if (lines->itemText(i, 0).isEmpty() || plat::parseNumber(lines->itemText(i, 3)))
                continue;
            plat::MsgBox(QStringLiteral("La quantità della riga %1 non è valida.").arg(i), plat::vbCritical, kMsgTitle);
            return;
        }
        const auto date = plat::storedDate(text(QStringLiteral("TxtData")));
        const QString day = date && !date->isNull() ? QLatin1Char('\'') + date->toString() + QLatin1Char('\'')
                                                    : QStringLiteral("NULL");
        const QString cause = QLatin1String(direction < 0 ? "(Scarico) " : "(Carico) ") + documentType();
        bool applied = false;
        QString refusal;
        plat::reported([&] {
            // All movements, the stock and the flag, or nothing.
            Datovia::Transaction t(*m_db);
            // Read again under the write lock: another workstation may have
            // applied this document since it was loaded here.
            Datovia::DbRecordset flag;
            m_db->Execute(QStringLiteral("select Scaricato from fatture where id=%1;").arg(id), true);
            m_db->GetData(flag, QVariant(1), QVariant(1));
            if (flag.RecordsCount() == 0) {
                refusal = QStringLiteral("Il documento selezionato non esiste più: è stato eliminato da un'altra "
                                         "postazione.");
                return;
            }
            if (flag.GetFieldValue(0, 0) == QLatin1String("1")) {
                refusal = QStringLiteral("Il documento selezionato è già stato scaricato in magazzino da un'altra "
                                         "postazione: la giacenza non è stata modificata.");
                return;
            }
            for (int i = 1; i <= lines->itemCount(); ++i) {
                QString code = lines->itemText(i, 0);
                if (code.isEmpty())
                    continue;
                m_db->Execute(QStringLiteral("select [costo base], [Costo altri elementi], Iva from articoli "
                                             "where codice='%1' order by id;")
                                  .arg(m_db->ToSql(code)),
                              true);
                Datovia::DbRecordset article;
                m_db->GetData(article, QVariant(1), QVariant(1));
                if (article.RecordsCount() == 0)
                    continue;
                const double cost = plat::parseNumber(article.GetFieldValue(0, 0)).value_or(0)
                                    + plat::parseNumber(article.GetFieldValue(0, 1)).value_or(0);
                const QString quantity = Datovia::DataAccess::numberLiteral(lines->itemText(i, 3));
                m_db->Execute(
                    QStringLiteral("INSERT into MagazzinoC (data, [causale],codice,descrizione,quantità,"
                                   "[costo di acquisto],imponibile,iva,[codice listino])VALUES "
                                   "(%1,'%2','%3','%4',%5,%6,0,%7,%8);")
                        .arg(day, Datovia::DataAccess::quote(cause), Datovia::DataAccess::quote(code),
                             Datovia::DataAccess::quote(lines->itemText(i, 1)), quantity,
                             Datovia::DataAccess::numberLiteral(plat::formatNumber(cost)),
                             Datovia::DataAccess::numberLiteral(article.GetFieldValue(0, 2)),
                             Datovia::DataAccess::numberLiteral(lines->itemText(i, 4))),
                    false);
                // The stock changes where it is stored: no other
                // workstation's change is lost in between.
                m_db->Execute(QStringLiteral("UPDATE articoli set giacenza=coalesce(giacenza,0)%1(%2) where codice='%3';")
                                  .arg(QString(QLatin1Char(direction < 0 ? '-' : '+')), quantity, m_db->ToSql(code)),
                              false);
            }
            m_db->ExecuteRecord(QStringLiteral("UPDATE fatture SET Scaricato='1' where id=%1").arg(id), kMsgTitle);
            applied = t.commit();
        });
        if (!refusal.isEmpty())
            plat::MsgBox(refusal, plat::vbCritical, kMsgTitle);
        // A failed update has been shown and stays to be done.
        if (!applied && refusal.isEmpty())
            return;
        setOn(QStringLiteral("BtnModifica"), false);
    }
    setOn(QStringLiteral("FCommand12"), false);
}

void FFatture::FCommand13_Click()
{
    selectTab(2);
    const QString target = conversionTarget(ctl(QStringLiteral("FCommand13"))->property("Caption").toString());
    if (target.isEmpty())
        return;
    relabel(target);
    ignoreErrors([&] { setText(QStringLiteral("NDoc"), nextNumber()); });
    UnLockText();
    setText(QStringLiteral("TxtData"), plat::dateText(plat::today()));
    m_newDocument = true;
    setOn(QStringLiteral("BtnSalva"), true);
    setOn(QStringLiteral("BtnAnnulla"), true);
    setOn(QStringLiteral("BtnElimina"), false);
    setOn(QStringLiteral("BtnModifica"), false);
    // The copy is the same recipient's document: it keeps the code, so
    // the customer's statistics find it.
    m_recipientCode = m_loadedRecipient.isEmpty() ? QStringLiteral("0") : m_loadedRecipient;
    setShown(QStringLiteral("FCommand13"), false);
    if (target == QLatin1String("Fattura"))
        setShown(QStringLiteral("FCommand12"), true);
}

} // namespace BRT2Base
