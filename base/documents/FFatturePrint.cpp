// "Stampa documento" hands the card to the previewer through the report
// data; "Gestione stampa" opens the type's model in the designer.
#include "base/documents/DocumentTypes.h"
#include "base/documents/FFatture.h"
#include "base/documents/ReportData.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "platform/system/Desktop.h"
#include "platform/work/Guard.h"
#include "platform/objects/Handles.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/files/ProgramFolder.h"
#include "platform/core/RuntimeError.h"

#include <QDir>
#include <QListWidget>
#include <QPointer>

namespace BRT2Base {


namespace {

// The report programs, among the program's files.
QString printFolder()
{
    return plat::programFolder() + QStringLiteral("/ComponenteStampa");
}

// The type's templates, among the laboratory's data.
QString templateFolder(const QString& type)
{
    return plat::dataPath(QStringLiteral("ComponenteStampa/Report/") + type);
}

QString entries(const QListWidget* list)
{
    QString text;
    for (int i = 0; list && i < list->count(); ++i)
        text += list->item(i)->text() + QStringLiteral("\r\n");
    return text;
}

} // namespace

QString FFatture::writeReportData(Datovia::DbRecordset& company)
{
    const QString type = documentType();
    QStringList header{company.RecordsCount() ? company.GetFieldValue(0, QStringLiteral("logo aziendale")) : QString(),
                       type, company.RecordsCount() ? FillDatiAzienda(company) : QString()};
    for (const char* c : {"NDoc", "TxtData", "TxtDestinatario", "TxtDestinazione", "TxtCFiscale", "TxtPIva",
                          "TxtMPagamento", "TxtBanca", "TxtCC", "TxtCAB", "TxtABI", "TxtBIC", "TxtIBAN",
                          "TxtImportoTotale", "TxtSBanca", "TxtSpTrasporto", "TxtImponibile", "Annotazione",
                          "AspettoEBeni", "PesoLordo", "Colli", "Porto", "TrasportoACuraDi", "DataInizio", "OraInizio",
                          "Vettore", "Causale", "TxtSconto", "TxtINetto", "TxtTotSpese"})
        header << text(QLatin1String(c));
    header << entries(qobject_cast<QListWidget*>(ctl(QStringLiteral("List1"))))
           << entries(qobject_cast<QListWidget*>(ctl(QStringLiteral("List2")))) << text(QStringLiteral("TxtTotImposta"))
           << text(QStringLiteral("TxtTotale"));
    QString bases;
    for (const QString& base : m_rateBases)
        bases += base + QStringLiteral("\r\n");
    header << bases;
    QList<QStringList> details;
    const auto* lines = list("ListView2");
    for (int i = 1; i <= lines->itemCount(); ++i) {
        QStringList row;
        for (int c = 0; c < 8; ++c)
            row << lines->itemText(i, c);
        details << row;
    }
    return writeReportRows(type, header, details);
}

void FFatture::Command4_Click()
{
    const QString type = documentType();
    if (!isDocumentType(type))
        return;
    // A card being edited prints only what "Salva" would store; outside an
    // edit the document prints as stored, never from a card another
    // workstation has changed since.
    if (editing()) {
        if (!cardReads())
            return;
    } else if (m_docId >= 0) {
        const qint64 id = m_docId;
        QString stale;
        if (!plat::reported([&] { stale = staleCard(id); }))
            return;
        if (!stale.isEmpty()) {
            plat::MsgBox(stale, plat::vbCritical, kMsgTitle);
            offerStored(id);
            return;
        }
        // What was typed into the notes since the load is not stored.
        GetRecord(id);
        // A document prints its figures, never a sign in their place.
        if (const QString tooLarge = tooLargeFigure(); !tooLarge.isEmpty()) {
            plat::MsgBox(tooLarge, plat::vbCritical, kMsgTitle);
            return;
        }
    }
    // No printer test here: the previewer shows and exports the document
    // on A4 without one, and only its "Stampa..." needs a printer.
    // Why the data could not be written (a full disk, a file in use) is
    // what the user needs to act on.
    // A heading that cannot be read (another workstation holding the
    // database) is told: never a document without the company's name.
    Datovia::DbRecordset company;
    if (!plat::readOrTell([&] {
            m_db->Execute(QStringLiteral("select * from azienda;"), true);
            m_db->GetData(company, QVariant(1), QVariant(1));
        }))
        return;
    if (const QString failed = writeReportData(company); !failed.isEmpty()) {
        plat::MsgBox(QStringLiteral("Impossibile preparare i dati di stampa del documento \"%1\".\n").arg(type) + failed,
                     plat::vbCritical, kMsgTitle);
        return;
    }
    // The previewer owns the user until it closes: the screen waits.
    setEnabled(false);
    QPointer<FFatture> self(this);
    const QStringList args{QString::number(plat::handleFor(this)),
                           templateFolder(type) + QLatin1Char('/'), type};
    const bool started = plat::startProcess(
        printFolder() + QStringLiteral("/Stampiro"), args,
        [self](int, bool) {
            if (self)
                self->setEnabled(true);
        },
        printFolder());
    if (!started) {
        clearReportRows(type);
        plat::MsgBox(QStringLiteral("Impossibile avviare l'anteprima di stampa \"%1\".\n"
                                    "Verificare che il programma sia installato e premere di nuovo "
                                    "\"Stampa documento\".")
                         .arg(QDir::toNativeSeparators(printFolder() + QStringLiteral("/Stampiro"))),
                     plat::vbCritical, kMsgTitle);
    }
}

void FFatture::BtnCerca_Click()
{
    const QString type = documentType();
    if (!isDocumentType(type))
        return;
    plat::startProcess(printFolder() + QStringLiteral("/Formaro"),
                       {templateFolder(type), type}, {}, printFolder());
}

} // namespace BRT2Base
