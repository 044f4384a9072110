/*
 * Builds a fixed-design dialog around one list of layout names read from table stampa. The
 * constructor only creates the widgets; Form_Load must follow before the dialog is shown, since it
 * reads the appearance, starts the scaling and fills the list. From then on resizeEvent repaints
 * the background through the m_tile and m_stretch that Form_Load set. Derived dialogs add their
 * own buttons and read the choice through selectedName.
 */
#include "base/printing/LayoutListDialog.h"

#include "base/shared/BaseLibrary.h"
#include "framework/access/DataAccess.h"
#include "framework/stretch/FormStretch.h"
#include "platform/controls/Controls.h"
#include "platform/work/Guard.h"
#include "platform/controls/ListView.h"
#include "platform/controls/PictureBox.h"
#include "platform/core/RuntimeError.h"

#include <QKeyEvent>

namespace BRT2Base {

LayoutListDialog::LayoutListDialog(Design design, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_design(std::move(design))
{
    setObjectName(m_design.formName);
    setWindowTitle(m_design.caption);
    setFont(plat::controlFont());
    resize(m_design.width, m_design.height);
    auto* background = new Image(this);
    background->setObjectName(QStringLiteral("Image1"));
    // Image1 stays hidden: it only holds the background picture that resizeEvent paints onto the
    // dialog.
    background->hide();
    auto* names = new plat::ListView(this);
    names->setObjectName(QStringLiteral("ListView1"));
    // Leaves 48 pixels under the list for the buttons: at a height of 246 the list ends at 8 + 190
    // = 198, and the letterhead dialog's buttons start at 206.
    names->setGeometry(8, 8, m_design.width - 16, m_design.height - 56);
}

// Defined here because the header only forward-declares FormStretch, and unique_ptr needs the
// complete type to delete it.
LayoutListDialog::~LayoutListDialog() = default;

plat::ListView* LayoutListDialog::list() const { return findChild<plat::ListView*>(QStringLiteral("ListView1")); }

QString LayoutListDialog::selectedName() const
{
    const plat::ListView* names = list();
    const int index = names ? names->selectedIndex() : 0;
    // Indexes count from 1, so 0 stands for no selection.
    return index > 0 ? names->itemText(index) : QString();
}

bool LayoutListDialog::Form_Load()
{
    using plat::ignoreErrors;
    ignoreErrors([&] { m_tile = readAppearance(findChild<QWidget*>(QStringLiteral("Image1")), nullptr); });
    m_stretch = std::make_unique<Datovia::FormStretch>();
    // Start runs while the dialog still has its designed size; Resize follows once sizeToScreen
    // has changed it.
    ignoreErrors([&] { m_stretch->Start(this); });
    sizeToScreen(this, QSize(m_design.width, m_design.height), QSize(800, 600));
    ignoreErrors([&] { m_stretch->Resize(this); });
    // Names that cannot be read (another workstation holding the database)
    // are told: never an empty list that reads as none saved.
    return plat::readOrTell([&] { fillList(); });
}

void LayoutListDialog::fillList()
{
    plat::ListView* names = list();
    Datovia::DataAccess db;
    db.Connect();
    // A layout has one row for each element it places, so distinct is what lists its name once.
    db.Execute(QStringLiteral("Select distinct Descrizione from stampa where documento='%1';")
                   .arg(Datovia::DataAccess::quote(m_design.document)),
               true);
    db.RetriveData(names, QVariant(1), QVariant(double(db.ResultRows())));
    if (names->columnHeaderCount() > 0)
        names->setColumnHeaderWidth(0, names->width() / 2);
    db.Disconnect();
}

void LayoutListDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    plat::ignoreErrors([&] { paintHolder(findChild<QWidget*>(QStringLiteral("Image1")), this, m_tile); });
    plat::ignoreErrors([&] {
        // Null until Form_Load has run, and a resize can arrive before that.
        if (m_stretch)
            m_stretch->PaintAllTransparent(this);
    });
}

// The dialog closes only through its buttons.
void LayoutListDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace BRT2Base
