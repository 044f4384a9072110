/*
 * Shows the rows of the Soci table in a modal list and copies the selected ones into the list
 * passed as target. addTo() runs the whole course: it creates the dialog, has Form_Load() connect
 * and read, and shows it only if that read succeeded. "OK" and "Annulla" end in accept() and
 * reject(), and both lead to done(), which gives up the connection Form_Load() opened.
 */
#include "functions/association/MembersDialog.h"

#include "base/shared/ScreenBuilder.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/work/Guard.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/OwnedWindow.h"
#include "platform/core/RuntimeError.h"

namespace BRT2Funzioni {

namespace {

using K = BRT2Base::ControlSpec;

QList<K> membersLayout()
{
    return {K{K::Label, "Label1", {}, 120, 0, 1500, 240, QStringLiteral("Elenco soci:")},
            K{K::List, "ListView2", {}, 120, 240, 8055, 4455, {}},
            K{K::Button, "FCommand3", {}, 120, 4800, 8055, 255, QStringLiteral("Seleziona tutto")},
            K{K::Button, "FCommand1", {}, 120, 5160, 3975, 255, QStringLiteral("OK")},
            K{K::Button, "FCommand2", {}, 4200, 5160, 3975, 255, QStringLiteral("Annulla")},
            K{K::Holder, "Image1", {}, 0, 0, 0, 0, {}}};
}

} // namespace

MembersDialog::MembersDialog(plat::ListView* target, QWidget* parent)
    : ModalForm(QStringLiteral("Form1"), QStringLiteral("Selezione soci"), membersLayout(), 8295, 5505, parent)
    , m_target(target)
{
    // Extended selection allows several rows at once, with Ctrl and Shift, and FCommand1_Click
    // walks all the rows to find them.
    findChild<plat::ListView*>(QStringLiteral("ListView2"))->setSelectionMode(QAbstractItemView::ExtendedSelection);
    BRT2Base::onClick(this, "FCommand1", [this] { FCommand1_Click(); });
    BRT2Base::onClick(this, "FCommand2", [this] { FCommand2_Click(); });
    BRT2Base::onClick(this, "FCommand3", [this] { FCommand3_Click(); });
}

// Defaulted here and not in the header, where DataAccess is only declared: the unique_ptr needs
// the complete type to delete it.
MembersDialog::~MembersDialog() = default;

void MembersDialog::Form_Load()
{
    auto* members = findChild<plat::ListView*>(QStringLiteral("ListView2"));
    plat::ignoreErrors([&] { Datovia::Application().FlatListView(members); });
    // A list that cannot be read (another workstation holding the
    // database) is told, and the dialog is not shown empty.
    m_listRead = plat::readOrTell([&] {
        m_db = std::make_unique<Datovia::DataAccess>();
        m_db->Connect();
        // The order of the columns matters: FCommand1_Click takes cell 0 as the code and passes
        // cells 1 and 2 on as first name and surname.
        m_db->Execute(QStringLiteral("Select Codice,Nome,Cognome from Soci order by ID;"), true);
        m_db->RetriveData(members, QVariant(1), QVariant(double(m_db->ResultRows())));
    });
    members->clearSelection();
    startLook();
}


void MembersDialog::addTo(plat::ListView* target, QWidget* parent)
{
    plat::OwnedWindow<MembersDialog> dialog(target, parent);
    dialog->Form_Load();
    if (!dialog->m_listRead)
        return;
    plat::showModal(dialog.get());
}

// The connection goes with the dialog, however it closes.
void MembersDialog::done(int result)
{
    plat::ignoreErrors([&] {
        if (m_db)
            m_db->Disconnect();
    });
    // Dropped even when Disconnect() fails, so connected() is false once the dialog is done.
    m_db.reset();
    ModalForm::done(result);
}

void MembersDialog::afterResize()
{
    auto* members = findChild<plat::ListView*>(QStringLiteral("ListView2"));
    const double w = members->width();
    // Shares of the list's width for code, first name and surname: a width of 900 gives 100, 375
    // and 375, which leaves 50 free.
    const double widths[] = {w / 9, w / 2.4, w / 2.4};
    for (int c = 0; c < members->columnHeaderCount() && c < 3; ++c)
        members->setColumnHeaderWidth(c, int(widths[c]));
}

// Selected members in list order; a code already listed (letter case
// counts) keeps its row, amount and presence.
void MembersDialog::FCommand1_Click()
{
    const auto* members = findChild<plat::ListView*>(QStringLiteral("ListView2"));
    // Rows count from 1 and cells from 0. With no target the loop does not run and the dialog just
    // closes.
    for (int i = 1; m_target && i <= members->itemCount(); ++i) {
        if (!members->isItemSelected(i))
            continue;
        const QString code = members->cellText(i, 0);
        bool listed = false;
        // The target's count is read anew for each member, so a code added a moment ago counts as
        // listed too.
        for (int t = 1; t <= m_target->itemCount() && !listed; ++t)
            listed = m_target->itemText(t) == code;
        if (!listed)
            m_target->addRows({{code, members->cellText(i, 1), members->cellText(i, 2), QString(), QStringLiteral("No")}});
    }
    // Set before accept(), because closeEvent() refuses a close while it is false.
    m_closing = true;
    accept();
}

void MembersDialog::FCommand2_Click()
{
    m_closing = true;
    reject();
}

void MembersDialog::FCommand3_Click()
{
    auto* members = findChild<plat::ListView*>(QStringLiteral("ListView2"));
    members->selectAll();
    members->setFocus();
}

} // namespace BRT2Funzioni
