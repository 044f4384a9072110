// Recipient and bank picks, status flags and paid share, the stock update
// and the conversion into another type.
#include "base/documents/DocumentTypes.h"
#include "base/documents/FFatture.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "framework/access/DataAccess.h"
#include "framework/access/Texts.h"
#include "framework/access/DbRecordset.h"
#include "platform/work/Clock.h"
#include "platform/objects/Factory.h"
#include "platform/work/Guard.h"
#include "platform/text/Italian.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/controls/FieldChecks.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/core/RuntimeError.h"

#include <memory>

namespace BRT2Base {

using plat::ignoreErrors;

namespace {

// Creates a picker by name and shows it; nullptr when it cannot be made
// or the user cancelled.
std::unique_ptr<QObject> confirmedPick(const QString& progId)
{
    // A failed creation is swallowed and leaves the pointer null, while an error raised by the
    // dialog itself is not caught here and reaches the caller.
    std::unique_ptr<QObject> picker;
    ignoreErrors([&] { picker.reset(plat::createObject(progId)); });
    if (!picker || !plat::callByName(picker.get(), "ShowSelectDialog").toBool())
        return nullptr;
    // The caller owns the picker and reads its choice after the dialog has returned, so the object
    // must outlive the dialog.
    return picker;
}

// Needs a non-null object: callers test the result of confirmedPick first.
QString prop(const std::unique_ptr<QObject>& o, const char* name)
{
    return plat::getProperty(o.get(), name).toString();
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// Fills the card's boxes and m_recipientCode from the picked party; nothing is written to the
// database here, so the pick lasts only if the card is saved.
void FFatture::FCommand5_Click()
{
    const auto picker = confirmedPick(pickFromSuppliers(documentType()) ? QStringLiteral("BRT2Base.SelezionaFornitori")
                                                                        : QStringLiteral("BRT2Base.SelezionaClienti"));
    if (!picker)
        return;
    const QString company = prop(picker, "RagioneSociale");
    // A company name wins over a personal one: with RagioneSociale empty, Nome "Anna" and Cognome
    // "Neri" give "Anna Neri".
    const QString first = company.isEmpty() ? prop(picker, "Nome") + QLatin1Char(' ') + prop(picker, "Cognome") : company;
    setText(QStringLiteral("TxtDestinatario"), first + kCrLf + prop(picker, "Indirizzo") + kCrLf + prop(picker, "CAP")
                                                   + QLatin1Char(' ') + prop(picker, "Provincia") + QLatin1Char(' ')
                                                   + prop(picker, "Localita"));
    setText(QStringLiteral("TxtCFiscale"), prop(picker, "CodiceFiscale"));
    setText(QStringLiteral("TxtPIva"), prop(picker, "PartitaIva"));
    // The code has no box in this handler, so it travels in the member beside the visible text and
    // must change together with it.
    m_recipientCode = prop(picker, "Codice");
}

void FFatture::FCommand1_Click()
{
    const auto picker = confirmedPick(QStringLiteral("TabelleBRT2.TBanche"));
    if (!picker)
        return;
    const std::pair<const char*, const char*> copies[] = {{"TxtBanca", "Nome"}, {"TxtABI", "Abi"}, {"TxtCAB", "Cab"},
                                                          {"TxtBIC", "BIC"},    {"TxtIBAN", "IBAN"}, {"TxtCC", "CC"}};
    // Each copy has its own guard: a property that fails leaves its box as it was and the
    // remaining boxes are still filled.
    for (const auto& [box, member] : copies)
        ignoreErrors([&] { setText(QLatin1String(box), prop(picker, member)); });
}

// Compares the snapshot with the database when the card holds this document. For another id, or
// with no snapshot taken, there is nothing to compare, so the answer is a refusal either way:
// "changed" if the row exists, "gone" if it does not or the id is negative.
QString FFatture::staleCard(qint64 id)
{
    if (id >= 0 && id == m_docId && m_loaded.isTaken())
        return m_loaded.conflict(*m_db);
    // The card does not hold that document as stored.
    const bool stored =
        id >= 0 && !m_db->ReadValues(QStringLiteral("select ID from fatture where ID=%1;").arg(id)).isEmpty();
    return QString::fromUtf8(stored ? Datovia::kRecordChanged : Datovia::kRecordGone);
}

// Tries the document itself first, then the page it was on, then the first page.
void FFatture::offerStored(qint64 id)
{
    // An open edit keeps what was typed; its save is refused the same way.
    if (editing())
        return;
    plat::reported([&] {
        if (showDocument(id))
            return;
        // Gone: the page it was on, without it.
        GetList(m_listStart, kPage);
        // The vanished document may have been the last one on its page: a page starting at row 501
        // that comes back empty falls back to rows 1 to 500.
        if (m_ids.isEmpty() && m_listStart > 1) {
            m_listStart = 1;
            GetList(1, kPage);
        }
        if (m_ids.isEmpty())
            GetRecord(-1);
    });
}

// Gives true only after the commit. The staleness check runs inside the transaction, before write,
// so that check and write see the same stored state; leaving early for any reason leaves the
// transaction uncommitted.
bool FFatture::writeLoaded(qint64 id, const std::function<bool()>& write)
{
    QString stale;
    bool written = false;
    plat::reported([&] {
        Datovia::Transaction t(*m_db);
        if (t.failed())
            return; // told already: the database is busy or gone
        stale = staleCard(id);
        if (!stale.isEmpty() || !write())
            return;
        // The snapshot is retaken before the commit, while the new values are readable in this
        // transaction. If the commit then fails, the old snapshot comes back, since the database
        // still holds the old values.
        const Datovia::RowSnapshot kept = m_loaded;
        m_loaded.retake(*m_db);
        written = t.commit();
        if (!written)
            m_loaded = kept;
    });
    // Shown once the transaction object is gone, so a message box waiting for the user does not
    // keep the database held.
    if (!stale.isEmpty()) {
        plat::MsgBox(stale, plat::vbCritical, kMsgTitle);
        offerStored(id);
    }
    return written;
}

// Runs after the toggle has changed, so its state is the value to store: pressed writes '1',
// released '0'. With no document selected the write is skipped and the rest still runs.
void FFatture::setFlag(const char* column, const QString& toggle)
{
    // Setting a toggle from code raises this handler too; without the guard, showing a stored
    // state would write it back.
    if (m_statusLoading)
        return;
    const bool pressed = isPressed(ctl(toggle));
    const qint64 id = selectedId();
    if (id >= 0 && !writeLoaded(id, [&] {
            return m_db->ExecuteRecord(QStringLiteral("UPDATE Fatture SET [%1] ='%2' WHERE ID=%3;")
                                           .arg(QLatin1String(column), QLatin1String(pressed ? "1" : "0"))
                                           .arg(id),
                                       kMsgTitle);
        })) {
        // Not written: the toggle shows what is stored again (a reload
        // has set it already; an open edit keeps its card).
        if (editing() || id != m_docId) {
            // The flag goes up around the assignment so that putting the toggle back does not
            // start a second write.
            m_statusLoading = true;
            ctl(toggle)->setProperty("Value", !pressed);
            m_statusLoading = false;
        }
        return;
    }
    // A document marked through this toggle has its share boxes switched off, and releasing it
    // switches them on again.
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
    if (id < 0)
        return;
    const bool written = writeLoaded(id, [&] {
        return m_db->ExecuteRecord(QStringLiteral("UPDATE Fatture SET [Percentuale] =%1 WHERE ID=%2;")
                                       .arg(Datovia::DataAccess::numberLiteral(text(QStringLiteral("QPagata"))))
                                       .arg(id),
                                   kMsgTitle);
    });
    // After a failed or refused write this handler neither touches the button nor reloads the
    // page; writeLoaded has already dealt with a stale card.
    if (!written)
        return;
    setOn(QStringLiteral("FCommand9"), false);
    // The page again, the document just paid still selected.
    GetList(m_listStart, kPage, id);
}

void FFatture::FCommand12_Click()
{
    const int answer = plat::MsgBox(QStringLiteral("Questa operazione renderà definitivo ed immodificabile il documento "
                                                   "selezionato. Aggiornare lo stato del magazzino?"),
                                    plat::vbYesNo | plat::vbQuestion, kMsgTitle);
    // The sign decides the movement: negative takes goods out, positive brings them in, and zero
    // means the type does not move stock, so nothing is written.
    const int direction = stockDirection(documentType());
    const qint64 id = selectedId();
    if (answer == plat::vbYes && direction != 0 && id >= 0) {
        // For type "Fattura" with a negative direction the cause reads "(Scarico) Fattura".
        const QString cause = QLatin1String(direction < 0 ? "(Scarico) " : "(Carico) ") + documentType();
        QString refusal;
        // Applied elsewhere meanwhile: said as such, and the card shows it
        // read-only.
        bool appliedElsewhere = false;
        // Looked up before writeLoaded, which would otherwise report the same situation with its
        // general message about a changed document. A read that fails leaves the flag false and
        // the checks in writeLoaded still apply.
        plat::reported([&] {
            appliedElsewhere = m_db->ReadValue(QStringLiteral("select Scaricato from fatture where ID=%1").arg(id))
                               == QVariant(QStringLiteral("1"));
        });
        if (appliedElsewhere)
            refusal = QStringLiteral("Il documento selezionato è già stato scaricato in magazzino da un'altra "
                                     "postazione: la giacenza non è stata modificata.");
        // All movements, the stock and the flag, or nothing; each from the
        // document as stored, read under the write lock.
        const bool applied = !appliedElsewhere && writeLoaded(id, [&] {
            const QVariantList header = m_db->ReadValues(
                QStringLiteral("select NDOC, data, [Tipo di documento] from fatture where ID=%1").arg(id));
            // Columns used below: 0 article code, 1 description, 3 quantity, 4 price list code.
            Datovia::DbRecordset lines;
            readLines(header.value(0).toString(), storedYear(header.value(1).toString()), header.value(2).toString(),
                      lines);
            // Every quantity must be a number before anything is written.
            for (int r = 0; r < lines.RecordsCount(); ++r) {
                if (lines.GetFieldValue(r, 0).isEmpty() || plat::parseNumber(lines.GetFieldValue(r, 3)))
                    continue;
                refusal = QStringLiteral("La quantità della riga %1 non è valida.\n"
                                         "Correggere la quantità della riga con \"Modifica\", premere \"Salva\" e "
                                         "aggiornare il magazzino di nuovo.")
                              .arg(r + 1);
                return false;
            }
            // A document without a date gives the movement an SQL NULL, unquoted, instead of an
            // empty string.
            const QString day = header.value(1).isNull()
                                    ? QStringLiteral("NULL")
                                    : QLatin1Char('\'') + Datovia::DataAccess::quote(header.value(1).toString()) +
                                          QLatin1Char('\'');
            for (int r = 0; r < lines.RecordsCount(); ++r) {
                const QString code = lines.GetFieldValue(r, 0);
                if (code.isEmpty())
                    continue;
                m_db->Execute(QStringLiteral("select [costo base], [Costo altri elementi], Iva from articoli "
                                             "where codice='%1' order by id;")
                                  .arg(Datovia::DataAccess::quote(code)),
                              true);
                // Where several articles share a code, the costs and rate come from the one with
                // the lowest id.
                Datovia::DbRecordset article;
                m_db->GetData(article, QVariant(1), QVariant(1));
                // A code with no article gets neither a movement nor a stock change, and the other
                // lines go on.
                if (article.RecordsCount() == 0)
                    continue;
                // The two cost parts are added, an unreadable one counting as 0: 10 and 2.5 give
                // 12.5, 10 and an empty cell give 10.
                const double cost = plat::parseNumber(article.GetFieldValue(0, 0)).value_or(0)
                                    + plat::parseNumber(article.GetFieldValue(0, 1)).value_or(0);
                // One literal serves both statements below, so the movement and the stock change
                // by the same amount.
                const QString quantity = Datovia::DataAccess::numberLiteral(lines.GetFieldValue(r, 3));
                // Keep all the values in a single arg call: it substitutes them in one pass,
                // whereas chained calls would take a "%5" inside a description for a placeholder.
                if (!m_db->Execute(
                        QStringLiteral("INSERT into MagazzinoC (data, [causale],codice,descrizione,quantità,"
                                       "[costo di acquisto],imponibile,iva,[codice listino])VALUES "
                                       "(%1,'%2','%3','%4',%5,%6,0,%7,%8);")
                            .arg(day, Datovia::DataAccess::quote(cause), Datovia::DataAccess::quote(code),
                                 Datovia::DataAccess::quote(lines.GetFieldValue(r, 1)), quantity,
                                 Datovia::DataAccess::numberLiteral(plat::formatNumber(cost)),
                                 Datovia::DataAccess::numberLiteral(article.GetFieldValue(0, 2)),
                                 Datovia::DataAccess::numberLiteral(lines.GetFieldValue(r, 4))),
                        false))
                    return false;
                // The stock changes where it is stored: no other
                // workstation's change is lost in between.
                if (!m_db->Execute(
                        QStringLiteral("UPDATE articoli set giacenza=coalesce(giacenza,0)%1(%2) where codice='%3';")
                            .arg(QString(QLatin1Char(direction < 0 ? '-' : '+')), quantity,
                                 Datovia::DataAccess::quote(code)),
                        false))
                    return false;
            }
            // The flag is set last and in the same transaction, so a document is marked as applied
            // only together with its movements.
            return m_db->ExecuteRecord(QStringLiteral("UPDATE fatture SET Scaricato='1' where id=%1").arg(id),
                                       kMsgTitle);
        });
        if (!refusal.isEmpty()) {
            plat::MsgBox(refusal, plat::vbCritical, kMsgTitle);
            // Applied elsewhere: the card shows it read-only.
            plat::reported([&] { GetRecord(id); });
            if (!isOn(QStringLiteral("FCommand12")))
                return;
        }
        // A failed update has been shown and stays to be done; a stale card
        // shows the stored document again.
        if (!applied)
            return;
        // Once the stock has moved, the document can no longer be edited from here, as the
        // question above announced.
        setOn(QStringLiteral("BtnModifica"), false);
    }
    setOn(QStringLiteral("FCommand12"), false);
}

// Turns the loaded card into an unsaved document of another type; nothing is stored until "Salva",
// and the source row is left alone here.
void FFatture::FCommand13_Click()
{
    // The copy starts from the selected document as stored.
    const qint64 id = selectedId();
    if (id < 0)
        return;
    selectTab(2);
    // Checked after the tab change, because the copy is made from what the card holds: it must be
    // the selected document, with a snapshot that the save can compare against.
    if (m_docId != id || !m_loaded.isTaken()) {
        plat::MsgBox(QString::fromUtf8(Datovia::kRecordGone), plat::vbCritical, kMsgTitle);
        offerStored(id);
        return;
    }
    // The button's caption names the conversion, so it is read before the type changes. An empty
    // target ends here with the card still on its old type.
    const QString target = conversionTarget(ctl(QStringLiteral("FCommand13"))->property("Caption").toString());
    if (target.isEmpty())
        return;
    // The type in force is a caption on the card, so it changes before the number is proposed,
    // which is to be one for the new type.
    relabel(target);
    proposeNumber();
    UnLockText();
    setText(QStringLiteral("TxtData"), plat::dateText(plat::today()));
    // The first flag marks the card as a new document, the second makes its save check that the
    // source has not changed since it was copied.
    m_newDocument = true;
    m_converting = true;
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
