#include "base/shared/PickerDialog.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/IdList.h"

#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/stretch/FormStretch.h"
#include "platform/work/Clock.h"
#include "platform/controls/Controls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/work/Guard.h"
#include "platform/controls/ListView.h"
#include "platform/controls/PictureBox.h"
#include "platform/core/RuntimeError.h"
#include "platform/held/HoldingScreens.h"
#include "platform/held/ScreenReady.h"
#include "platform/work/Handlers.h"

#include <QKeyEvent>

namespace BRT2Base {

namespace {

// The design the pickers scale from: their size is in proportion to an
// 840 x 640 screen.
constexpr double kDesignScreenWidth = 840.0;
constexpr double kDesignScreenHeight = 640.0;

QWidget* makeControl(const PickerControl& c, QWidget* parent)
{
    using K = PickerControl;
    QWidget* w = nullptr;
    switch (c.kind) {
    case K::Label: {
        auto* l = new ::Label(c.caption, parent);
        l->setAttribute(Qt::WA_TranslucentBackground);
        w = l;
        break;
    }
    case K::Box: {
        auto* t = new FText(parent);
        t->setMaxLength(c.maxLength);
        w = t;
        break;
    }
    case K::Button: {
        auto* b = new FCommand(c.caption, parent);
        b->setAutoDefault(false);
        w = b;
        break;
    }
    case K::Frame:
        w = new FFrame(parent);
        w->setProperty("Caption", c.caption);
        break;
    case K::List:
        w = new plat::ListView(parent);
        break;
    case K::Combo:
        w = new FCombo(parent);
        break;
    }
    w->setObjectName(c.name);
    w->setGeometry(c.geometry);
    QFont font = plat::controlFont();
    if (!c.fontFamily.isEmpty())
        font.setFamily(c.fontFamily);
    w->setFont(font);
    return w;
}

} // namespace

PickerDialog::PickerDialog(const PickerConfig& config, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_cfg(config)
{
    build();
}

PickerDialog::~PickerDialog() = default;

void PickerDialog::build()
{
    setObjectName(m_cfg.formName);
    setWindowTitle(m_cfg.caption);
    resize(m_cfg.design);
    auto* background = new Image(this);
    background->setObjectName(QStringLiteral("Image2"));
    background->hide();
    for (const PickerControl& c : m_cfg.layout) {
        QWidget* parent = c.parent.isEmpty() ? this : findChild<QWidget*>(c.parent);
        makeControl(c, parent ? parent : this);
    }
    auto connectClick = [this](const QString& name, void (PickerDialog::*handler)()) {
        if (auto* b = qobject_cast<FCommand*>(control(name)))
            plat::on(b, &FCommand::Click, this, handler);
    };
    connectClick(m_cfg.selectButton, &PickerDialog::Seleziona_Click);
    connectClick(m_cfg.cancelButton, &PickerDialog::Annulla_Click);
    if (!m_cfg.applyButton.isEmpty())
        connectClick(m_cfg.applyButton, &PickerDialog::ApplyFilter_Click);
    if (plat::ListView* lv = list()) {
        if (!m_cfg.details.isEmpty())
            plat::on(lv, &plat::ListView::itemClick, this, [this](int) { ListView1_ItemClick(); });
        // A double click anywhere on the list, an empty one too.
        if (m_cfg.doubleClickSelects)
            lv->viewport()->installEventFilter(this);
    }
}

QWidget* PickerDialog::control(const QString& name) const
{
    return m_controls.find(name);
}

QString PickerDialog::text(const QString& name) const
{
    const QWidget* c = control(name);
    return c ? c->property("Text").toString() : QString();
}

plat::ListView* PickerDialog::list() const
{
    return findChild<plat::ListView*>(m_cfg.listName);
}

Datovia::DataAccess& PickerDialog::db()
{
    if (!m_db)
        m_db = std::make_unique<Datovia::DataAccess>();
    return *m_db;
}

qint64 PickerDialog::rowId(int index) const
{
    return BRT2Base::rowId(list(), index);
}

bool PickerDialog::pick(const PickerConfig& config)
{
    PickerDialog dialog(config);
    {
        const plat::ScreenOpening opening;
        dialog.Form_Load();
    }
    // Shown as soon as it is loaded: a list the load could not read is
    // told as it failed, without waiting for the database a second time.
    if (!plat::tellFailure(dialog.m_unread)) {
        plat::openingStoppedByTheClose(dialog.windowTitle());
        return false;
    }
    return dialog.showLoaded();
}

bool PickerDialog::showLoaded()
{
    // A list that cannot be read (another workstation holding the
    // database) is told: never an empty picker that reads as no rows. One
    // loaded earlier is read again now, its connection too when that is
    // what failed: a busy database is told as busy, never as one that is
    // not connected.
    if (m_unread) {
        if (!plat::readOrTell([&] { connectAndFill(); })) {
            plat::openingStoppedByTheClose(windowTitle());
            return false;
        }
        m_unread = nullptr;
    }
    plat::showModal(this);
    return m_confirmed;
}

void PickerDialog::connectAndFill()
{
    if (!m_connected) {
        db().Connect();
        m_connected = true;
    }
    fillList({});
}

// Each step is tried in turn; a failing step is skipped.
void PickerDialog::Form_Load()
{
    plat::ListView* lv = list();
    plat::ignoreErrors([&] { Datovia::Application().FlatListView(lv); });
    plat::ignoreErrors([&] { ClearForm(this); });
    // Told when the picker is shown, not while it is made ready.
    m_unread = plat::failureOf([&] { connectAndFill(); });
    if (m_cfg.onLoad)
        plat::ignoreErrors([&] { m_cfg.onLoad(*this); });
    plat::ignoreErrors([&] { m_tile = readAppearance(control(QStringLiteral("Image2")), nullptr); });
    m_stretch = std::make_unique<Datovia::FormStretch>();
    plat::ignoreErrors([&] { m_stretch->Start(this); });
    const QSize screen = plat::screenSize();
    setFixedSize(qRound(m_cfg.design.width() * screen.width() / kDesignScreenWidth),
                 qRound(m_cfg.design.height() * screen.height() / kDesignScreenHeight));
    plat::ignoreErrors([&] { m_stretch->Resize(this); });
    if (m_cfg.disableSelectWhenEmpty && (!lv || lv->itemCount() == 0))
        if (QWidget* b = control(m_cfg.selectButton))
            b->setEnabled(false);
    layoutList();
}

// Fills the list with every row matching condition, each row keeping its
// ID, selects the first row and shows it in the detail pane.
void PickerDialog::fillList(const QString& condition, bool filtered)
{
    plat::ListView* lv = list();
    if (!lv)
        return;
    const QString columns =
        filtered && !m_cfg.filteredListColumns.isEmpty() ? m_cfg.filteredListColumns : m_cfg.listColumns;
    // A page now, the next ones as the user scrolls: a picker over a large
    // register opens at once.
    fillWithIdsByPages(db(), lv,
                       QStringLiteral("select %1, ID from %2%3%4;").arg(columns, m_cfg.table, condition, orderedById(m_cfg.order)));
    for (int c = 0; c < m_cfg.headers.size() && c < lv->columnHeaderCount(); ++c)
        if (!m_cfg.headers.at(c).isEmpty())
            lv->setColumnHeaderText(c, m_cfg.headers.at(c));
    if (lv->itemCount() > 0)
        lv->selectIndex(1);
    if (!m_cfg.details.isEmpty())
        ListView1_ItemClick();
}

QString PickerDialog::filterCondition()
{
    QStringList terms;
    // NULL reads as '': empty boxes list every row.
    for (const PickerFilter& f : m_cfg.filters)
        terms << QStringLiteral("ifnull(%1, '') like '%2%'").arg(f.column, Datovia::DataAccess::quote(text(f.box)));
    return terms.isEmpty() ? QString() : QStringLiteral(" where ") + terms.join(QStringLiteral(" and "));
}

void PickerDialog::ApplyFilter_Click()
{
    if (!plat::readOrTell([&] { fillList(filterCondition(), true); }))
        if (plat::ListView* lv = list())
            lv->clearItems();
    layoutList();
}

void PickerDialog::ListView1_ItemClick()
{
    const plat::ListView* lv = list();
    const int index = lv ? lv->selectedIndex() : 0;
    for (const auto& [box, column] : m_cfg.details) {
        QWidget* c = control(box);
        if (c)
            c->setProperty("Text", index > 0 ? lv->itemText(index, column) : QString());
    }
}

// Copies the chosen row, read again by its ID, into the selection record.
// With no row chosen nothing is copied and the pick counts as cancelled.
void PickerDialog::Seleziona_Click()
{
    const plat::ListView* lv = list();
    const qint64 id = rowId(lv ? lv->selectedIndex() : 0);
    Datovia::DbRecordset row;
    if (id >= 0) {
        plat::ignoreErrors([&] {
            db().Execute(QStringLiteral("select * from %1 where ID=%2;").arg(m_cfg.table).arg(id), true);
            db().GetData(row, QVariant(1), QVariant(1));
        });
    }
    if (row.RecordsCount() > 0) {
        SelectResultRecord& record = SelectResult();
        for (const PickerSlot& s : m_cfg.results) {
            switch (s.source) {
            case PickerSlot::Column:
                record.*s.slot = row.GetFieldValue(QVariant(0), s.name);
                break;
            case PickerSlot::Box:
                record.*s.slot = text(s.name);
                break;
            case PickerSlot::Empty:
                record.*s.slot = QVariant();
                break;
            }
        }
        if (m_cfg.onConfirm)
            m_cfg.onConfirm(*this, row);
        m_confirmed = true;
    } else if (m_cfg.onCancel) {
        m_cfg.onCancel(*this);
    }
    accept();
}

void PickerDialog::Annulla_Click()
{
    if (m_cfg.onCancel)
        m_cfg.onCancel(*this);
    reject();
}

void PickerDialog::layoutList()
{
    plat::ignoreErrors([&] { paintHolder(control(QStringLiteral("Image2")), this, m_tile); });
    plat::ignoreErrors([&] {
        if (m_stretch)
            m_stretch->PaintAllTransparent(this);
    });
    plat::ListView* lv = list();
    if (!lv)
        return;
    lv->beginRefill();
    const int width = lv->width();
    for (int c = 0; c < m_cfg.columnWidths.size() && c < lv->columnHeaderCount(); ++c)
        lv->setColumnHeaderWidth(c, int(width * m_cfg.columnWidths.at(c)));
    lv->endRefill();
}

void PickerDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutList();
}

bool PickerDialog::eventFilter(QObject* watched, QEvent* event)
{
    const plat::ListView* lv = list();
    if (lv && watched == lv->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        plat::raiseEvent(this, [&] { Seleziona_Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The dialog closes only through its buttons.
void PickerDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace BRT2Base
