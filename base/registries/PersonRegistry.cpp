#include "base/registries/PersonRegistry.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "framework/Application.h"
#include "framework/DataAccess.h"
#include "framework/DbRecordset.h"
#include "framework/FormStretch.h"
#include "platform/ListView.h"
#include "platform/MsgBox.h"
#include "platform/RuntimeError.h"
#include "platform/Settings.h"

#include <QCloseEvent>
#include <QEvent>

namespace BRT2Base {

using plat::ignoreErrors;

PersonRegistry::PersonRegistry(const PersonRegistryConfig& config, QWidget* parent)
    : RegistryScreen(parent), m_cfg(config)
{
    setObjectName(m_cfg.screenName);
    setWindowTitle(m_cfg.title);
    setWindowFlags(Qt::FramelessWindowHint);
    build();
}

PersonRegistry::~PersonRegistry() = default;

bool PersonRegistry::editing() const
{
    return isOn(QStringLiteral("BtnSalva"));
}

void PersonRegistry::Form_Load()
{
    // Steps before the first page fail the load.
    m_paging = {0, m_cfg.firstTail};
    m_db = std::make_unique<Datovia::DataAccess>();
    m_work = std::make_unique<Datovia::DbRecordset>();
    m_db->Connect();
    QVariant start = 1, length = kPage;
    listPage(start, length);
    m_loaded = true;

    ignoreErrors([&] { LockText(); });
    ignoreErrors([&] {
        m_tile = readAppearance(ctl(QStringLiteral("Image2")), ctl(QStringLiteral("Image1")));
    });
    if (!m_cfg.groupKind.isEmpty())
        ignoreErrors([&] { clearItems(ctl(QStringLiteral("TxtGruppo"))); });
    ignoreErrors([&] { selectTab(2); });
    ignoreErrors([&] {
        m_stretch = std::make_unique<Datovia::FormStretch>();
        m_stretch->Start(this);
    });
    if (!m_cfg.groupKind.isEmpty())
        ignoreErrors([&] { fillGroups(*m_db, *m_work, QStringLiteral("TxtGruppo"), m_cfg.groupKind); });
    ignoreErrors([&] { Datovia::Application().SetHelp(helpAddress(m_cfg.helpPage)); });
}

void PersonRegistry::GetList(QVariant& Start, QVariant& Length)
{
    // A refused query leaves the list and the paging as they were.
    ignoreErrors([&] { listPage(Start, Length); });
}

void PersonRegistry::listPage(QVariant& Start, QVariant& Length)
{
    auto* list = findChild<plat::ListView*>(QStringLiteral("ListView1"));
    const qint64 rows = fillListPage(*m_db, list, m_cfg.listColumns + m_paging.tail, Start, Length, m_paging.offset,
                                     ctl(QStringLiteral("Command1")), ctl(QStringLiteral("Command2")),
                                     [this] { sizeColumns(); });
    if (rows == 0) {
        setEnabled(QStringLiteral("BtnModifica"), false);
        setEnabled(QStringLiteral("BtnElimina"), false);
        ClearForm(this);
    }
}

void PersonRegistry::sizeColumns()
{
    auto* list = findChild<plat::ListView*>(QStringLiteral("ListView1"));
    const int n = list->columnHeaderCount();
    if (n == 0)
        return;
    list->setColumnHeaderWidth(0, 100);
    for (int c = 1; c < n; ++c)
        list->setColumnHeaderWidth(c, int((list->width() - 100) / 3.1));
}

void PersonRegistry::GetRecord(const QVariant& IDCodice)
{
    QString code = IDCodice.toString();
    m_db->ToSql(code);
    m_db->Execute(QStringLiteral("select * from %1 where Codice='%2';").arg(m_cfg.table, code), true);
    Datovia::DbRecordset row;
    QVariant from = 1, length = kPage;
    m_db->GetData(row, from, length);
    if (row.RecordsCount() > 0) {
        for (const CardField& f : m_cfg.fields) {
            QString column = f.column;
            column.remove(u'[').remove(u']');
            setText(f.control, row.GetFieldValue(0, column));
        }
        setEnabled(QStringLiteral("BtnModifica"), true);
        setEnabled(QStringLiteral("BtnElimina"), true);
    } else {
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

void PersonRegistry::showSelectedCard()
{
    auto* list = findChild<plat::ListView*>(QStringLiteral("ListView1"));
    if (list->selectedIndex() > 0)
        GetRecord(list->itemText(list->selectedIndex()));
    else
        ClearForm(this);
}

void PersonRegistry::TabStrip1_Click()
{
    ignoreErrors([&] {
        ctl(QStringLiteral("Cont1"))->setVisible(false);
        ctl(QStringLiteral("Cont2"))->setVisible(false);
    });
    if (selectedTab() == 1) {
        ignoreErrors([&] {
            ctl(QStringLiteral("Cont2"))->setVisible(true);
            m_paging.offset = 0;
            QVariant start = 1, length = kPage;
            GetList(start, length);
        });
    } else {
        ignoreErrors([&] {
            ctl(QStringLiteral("Cont1"))->setVisible(true);
            showSelectedCard();
        });
    }
}

void PersonRegistry::Command2_Click()
{
    turnPage(true);
}

void PersonRegistry::Command1_Click()
{
    turnPage(false);
}

void PersonRegistry::ListView1_DblClick()
{
    listDoubleClicked();
}

void PersonRegistry::ListView1_ColumnClick(int column)
{
    sortListBy(column);
}

void PersonRegistry::BtnCerca_Click()
{
    m_paging.tail = filterButtonTail(m_cfg.filterFields);
    ignoreErrors([&] { selectTab(1); });
    showFilterState();
}

void PersonRegistry::BtnChiudi_Click()
{
    close();
}

void PersonRegistry::closeEvent(QCloseEvent* event)
{
    if (!unload(event, m_db.get()))
        return;
    emit unloaded();
}

void PersonRegistry::Cont1_Resize()
{
    ignoreErrors([&] {
        QWidget* page = ctl(QStringLiteral("Cont1"));
        QWidget* note = ctl(QStringLiteral("Note"));
        note->resize(page->width() - 2 * note->x(), page->height() - note->y() - note->x());
    });
}

void PersonRegistry::Cont2_Resize()
{
    ignoreErrors([&] {
        QWidget* page = ctl(QStringLiteral("Cont2"));
        QWidget* list = ctl(QStringLiteral("ListView1"));
        list->resize(page->width() + 4 - 2 * list->x(), page->height() - 20 - list->y());
        for (const char* b : {"Command1", "Command2"}) {
            QWidget* button = ctl(QLatin1String(b));
            button->move(button->x(), page->height() - button->height());
        }
    });
}

void PersonRegistry::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_stretch)
        return;
    ignoreErrors([&] { m_stretch->Resize(this); });
    // The pages' own layout wins over the proportional one.
    Cont1_Resize();
    Cont2_Resize();
    ignoreErrors([&] { sizeColumns(); });
    ignoreErrors([&] { paintPictures(); });
    ignoreErrors([&] { m_stretch->PaintAllTransparent(this); });
}

bool PersonRegistry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* list = findChild<plat::ListView*>(QStringLiteral("ListView1"));
        if (list && watched == list->viewport())
            ListView1_DblClick();
    } else if (event->type() == QEvent::Resize) {
        if (watched->objectName() == QLatin1String("Cont1"))
            Cont1_Resize();
        else if (watched->objectName() == QLatin1String("Cont2"))
            Cont2_Resize();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace BRT2Base
