/*
 * Opens the screen, pages its list and fills its card. A list page runs from listStatement, which
 * adds m_tail to the configured columns, into showSortedPage. A card runs from the selected row's
 * code through GetRecord into the controls and into m_stored, the copy of the row that a later
 * update takes its unchanged values from. Form_Load must come first, since it creates the
 * connection and the recordset that the other methods use.
 */
#include "base/registries/PersonRegistry.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/IdList.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/stretch/FormStretch.h"
#include "platform/work/Guard.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/Settings.h"

#include <QCloseEvent>
#include <QEvent>

namespace BRT2Base {

using plat::ignoreErrors;

// The configuration is kept by reference, so it must outlive the screen.
PersonRegistry::PersonRegistry(const PersonRegistryConfig& config, QWidget* parent)
    : RegistryScreen(config.screenName, config.title, parent), m_cfg(config)
{
    build();
}

// Defined here because the header only declares DbRecordset, and unique_ptr needs the full type to
// delete it.
PersonRegistry::~PersonRegistry() = default;

QString PersonRegistry::fieldText(const QString& control) const
{
    return text(control);
}

void PersonRegistry::Form_Load()
{
    // Steps before the first page fail the load.
    setPageOffset(0);
    // Must be set before listPage, whose statement already contains the tail.
    m_tail = m_cfg.firstTail;
    m_db = std::make_unique<Datovia::DataAccess>();
    m_work = std::make_unique<Datovia::DbRecordset>();
    m_db->Connect();
    QVariant start = 1, length = kPage;
    listPage(start, length);
    m_loaded = true;

    ignoreErrors([&] { LockText(); });
    readPictures();
    if (!m_cfg.groupKind.isEmpty())
        ignoreErrors([&] { clearItems(ctl(QStringLiteral("TxtGruppo"))); });
    // Tab 2 is the card, the same tab that new and edit switch to.
    ignoreErrors([&] { selectTab(2); });
    m_look.startScaling(this);
    // Told when not read: an empty list would read as no category.
    if (!m_cfg.groupKind.isEmpty())
        plat::readOrTell([&] {
            m_db->Execute(QStringLiteral("select * from [categorie soci] where ClienteFornitore='%1';")
                              .arg(m_cfg.groupKind),
                          true);
            QVariant from = 1, count = m_db->RecordsCount();
            m_db->GetData(*m_work, from, count);
            for (int r = 0; r < m_work->RecordsCount(); ++r)
                addItem(ctl(QStringLiteral("TxtGruppo")), m_work->GetFieldValue(r, QStringLiteral("Descrizione")));
        });
    ignoreErrors([&] { Datovia::Application().SetHelp(helpAddress(m_cfg.helpPage)); });
}

void PersonRegistry::GetList(QVariant& Start, QVariant& Length)
{
    // Form_Load calls listPage directly so that its failure leaves the load; later paging goes
    // through readPage instead.
    readPage([&] { listPage(Start, Length); });
}

void PersonRegistry::listPage(QVariant& Start, QVariant& Length)
{
    showSortedPage(listStatement(), Start, Length, m_cfg.listHeaders);
}

void PersonRegistry::sizeColumns()
{
    fitCodeColumns(listView());
}

void PersonRegistry::GetRecord(const QVariant& IDCodice)
{
    QString code = IDCodice.toString();
    // ToSql changes its argument in place, so only this copy goes into the statement and m_stored
    // gets the code as passed in.
    m_db->ToSql(code);
    m_db->Execute(QStringLiteral("select * from %1 where Codice='%2';").arg(m_cfg.table, code), true);
    Datovia::DbRecordset row;
    QVariant from = 1, length = kPage;
    m_db->GetData(row, from, length);
    if (row.RecordsCount() > 0) {
        for (const CardField& f : m_cfg.fields) {
            // Brackets belong to the SQL only: "[Ragione sociale]" is looked up in the row as
            // "Ragione sociale".
            QString column = f.column;
            column.remove(u'[').remove(u']');
            setText(f.control, row.GetFieldValue(0, column));
        }
        setEnabled(QStringLiteral("BtnModifica"), true);
        setEnabled(QStringLiteral("BtnElimina"), true);
        m_stored.take(*m_db, m_cfg.table, QStringLiteral("Codice"), IDCodice.toString());
        // An unchanged save writes back what was stored ('' and Null apart).
        for (const CardField& f : m_cfg.fields) {
            // updateRecord asks m_stored for the same bare name, so both must strip the brackets
            // alike.
            QString column = f.column;
            column.remove(u'[').remove(u']');
            m_stored.keepIn(ctl(f.control), column);
        }
    } else {
        // No such row: the stored copy goes together with the form, so no earlier person's values
        // stay behind a blank card.
        m_stored.clear();
        ClearForm(this);
    }
}

void PersonRegistry::LockText()
{
    setCardLocked(this, true);
}

void PersonRegistry::UnLockText()
{
    setCardLocked(this, false);
}

void PersonRegistry::showCard()
{
    auto* list = findChild<plat::ListView*>(QStringLiteral("ListView1"));
    // List rows count from 1, so 0 or less means nothing is selected.
    if (list->selectedIndex() > 0) {
        GetRecord(list->itemText(list->selectedIndex()));
    } else {
        m_stored.clear();
        ClearForm(this);
    }
}

void PersonRegistry::BtnCerca_Click()
{
    toggleFilter(m_tail, m_cfg.filterFields);
}

void PersonRegistry::BtnChiudi_Click()
{
    close();
}

void PersonRegistry::Cont1_Resize()
{
    ignoreErrors([&] {
        QWidget* page = ctl(QStringLiteral("Cont1"));
        QWidget* note = ctl(QStringLiteral("Note"));
        // The left margin is repeated on the right and below: on a 600 by 400 page, a note at x
        // 10, y 300 becomes 580 by 90.
        note->resize(page->width() - 2 * note->x(), page->height() - note->y() - note->x());
    });
}

} // namespace BRT2Base
