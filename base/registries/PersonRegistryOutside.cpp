// What the registry hands to the world outside its table: the printed
// list, the label sheets, the e-mail and web links and the picture.
#include "base/registries/PersonRegistry.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/PictureFiles.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "platform/work/Guard.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/core/RuntimeError.h"

namespace BRT2Base {

using plat::ignoreErrors;

void PersonRegistry::Command3_Click()
{
    // A list that cannot be read or written for the print (a full disk)
    // is told, never shown empty or as an earlier print left it.
    const bool read = plat::reported([&] {
        m_db->Execute(QStringLiteral("Select * from %1;").arg(m_cfg.table), true);
        QVariant from = 1, length = kPage;
        m_work->ClearRecords();
        m_work->ClearFields();
        m_db->GetData(*m_work, from, length);
    });
    ignoreErrors([&] { m_db->ClearReportTable(); });
    if (!read || !plat::reported([&] { m_db->CreateReportTable(*m_work); }))
        return;
    ignoreErrors([&] { showPersonList(this, m_cfg.reportTitle); });
}

void PersonRegistry::Command4_Click()
{
    // The labels read the card: only as stored, outside an edit.
    if (!cardAsStored(m_cfg.table))
        return;
    showLabels(this, m_cfg.labelKind);
}

void PersonRegistry::Label14_Click()
{
    ignoreErrors([&] { openMail(this, text(QStringLiteral("EMail"))); });
}

void PersonRegistry::Label15_Click()
{
    const QString page = text(QStringLiteral("PaginaWeb"));
    if (page.isEmpty())
        return;
    ignoreErrors([&] { openWebPage(this, page); });
}

void PersonRegistry::BtnImg_Click()
{
    ignoreErrors([&] {
        const QString file = chooseImage(this, QStringLiteral("Selezionare un'immagine"));
        if (!file.isEmpty())
            setText(QStringLiteral("Immagine"), file);
    });
}

void PersonRegistry::FCommand1_Click()
{
    QString problem;
    if (!showPicture(this, text(QStringLiteral("Immagine")), &problem))
        warnPicture(QStringLiteral("Immagine non valida.\n") + problem, QStringLiteral("Con \"Modifica\" scegliere l'immagine con il pulsante \"...\" "
                                            "accanto al campo \"Immagine:\", poi premere \"Salva\"."));
}

} // namespace BRT2Base
