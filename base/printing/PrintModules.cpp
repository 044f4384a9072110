#include "base/printing/PrintModules.h"

#include "base/printing/Letterhead.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/SharedModule.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "platform/controls/Controls.h"
#include "platform/printing/DataReport.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/work/Guard.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/controls/PictureBox.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"

#include <QThread>

namespace BRT2Base {

namespace {

// How often the report's rows are read before the print gives up.
constexpr int kReadAttempts = 3;
constexpr int kRetryPauseMs = 100;

FCommand* button(QWidget* parent, const char* name, const QString& caption, int x, int y)
{
    auto* b = new FCommand(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setGeometry(x, y, 80, 25);
    return b;
}

} // namespace

FCartaIntestata::FCartaIntestata(QWidget* parent)
    : LayoutListDialog({QStringLiteral("FCartaIntestata"), QStringLiteral("Stampa carta intestata"), 3975 / 15,
                        3690 / 15, QStringLiteral("Carta intestata")},
                       parent)
{
    plat::on(button(this, "Command1", QStringLiteral("&OK"), 48, 206), &FCommand::Click, this,
            &FCartaIntestata::Command1_Click);
    plat::on(button(this, "Command2", QStringLiteral("&Annulla"), 136, 206), &FCommand::Click, this,
            &FCartaIntestata::Command2_Click);
}

// Every step runs even when an earlier one failed; only the reading of
// the report's rows decides whether there is anything to show.
void FCartaIntestata::Command1_Click()
{
    using plat::ignoreErrors;
    std::unique_ptr<plat::DataReport> report = letterheadReport();
    report->window = this;
    Datovia::DataAccess db;
    Datovia::DbRecordset company;
    Datovia::DbRecordset layout;
    ignoreErrors([&] {
        report->leftMargin = report->rightMargin = report->topMargin = report->bottomMargin = 0;
        report->reportWidth = kLetterheadWidth - report->leftMargin - report->rightMargin;
    });
    // The company and the layout that cannot be read (another workstation
    // holding the database) are told: never a blank sheet. The connection
    // is part of the read: busy, it is told as busy, never as not connected.
    if (!plat::readOrTell([&] {
            db.Connect();
            db.Execute(QStringLiteral("select * from azienda;"), true);
            db.GetData(company, QVariant(1), QVariant(db.RecordsCount()));
        }))
        return;
    ignoreErrors([&] {
        report->control(QStringLiteral("Logo"))->picture =
            plat::LoadPicture(company.GetFieldValue(QVariant(0), QStringLiteral("Logo aziendale")));
    });
    ignoreErrors([&] { db.ClearReportTable(); });
    // The company's row could not be written for the print (a full disk):
    // the reason is told, not a read that then fails.
    if (company.FieldsCount() > 0 && !plat::reported([&] { db.CreateReportTable(company); }))
        return;
    if (!plat::readOrTell([&] {
            db.Execute(QStringLiteral("select * from stampa where descrizione='%1';")
                           .arg(Datovia::DataAccess::quote(selectedName())),
                       true);
            db.GetData(layout, QVariant(1), QVariant(db.RecordsCount()));
        }))
        return;
    applyLetterheadLayout(*report, company, layout);
    bool ready = false;
    for (int attempt = 0; attempt < kReadAttempts && !ready; ++attempt) {
        if (attempt > 0)
            QThread::msleep(kRetryPauseMs);
        ready = ignoreErrors([&] { report->loadTmp(); });
    }
    if (!ready) {
        plat::MsgBox(QStringLiteral("Impossibile leggere i dati della carta intestata \"%1\" dal database "
                                    "temporaneo del programma.\nAttendere qualche istante e premere di nuovo "
                                    "\"OK\"; se non riesce ancora, chiudere e riaprire il programma.")
                         .arg(selectedName()),
                     plat::vbCritical | plat::vbOKOnly, kMsgTitle);
        return;
    }
    report->show(true);
}

void FCartaIntestata::Command2_Click() { reject(); }

SelezionaStampa::SelezionaStampa(QWidget* parent)
    : LayoutListDialog({QStringLiteral("SelezionaStampa"), QStringLiteral("Modelli di stampa"), 5055 / 15, 3735 / 15,
                        DocumentoStampa()},
                       parent)
{
    plat::on(button(this, "Command1", QStringLiteral("OK"), 128, 209), &FCommand::Click, this, &QDialog::accept);
}

QVariant CartaIntestata::Main(QVariant& FormHandle)
{
    FormHandle = 0;
    FCartaIntestata dialog;
    if (dialog.Form_Load())
        plat::showModal(&dialog);
    return {};
}

QVariant GestioneStampe::Main(QVariant& FormHandle)
{
    FormHandle = 0;
    plat::raise(plat::ErrObjectRequired);
}

} // namespace BRT2Base
