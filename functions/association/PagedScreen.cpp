#include "functions/association/PagedScreen.h"

#include "base/shared/IdList.h"
#include "base/shared/ScreenBuilder.h"
#include "framework/access/DataAccess.h"
#include "platform/work/BusyWait.h"
#include "platform/work/Guard.h"
#include "platform/controls/ListView.h"
#include "platform/core/RuntimeError.h"

#include <QCloseEvent>

namespace BRT2Funzioni {

PagedScreen::PagedScreen(const QString& name, const QString& title, const QList<BRT2Base::ControlSpec>& layout,
                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    setWindowFlags(Qt::FramelessWindowHint);
    BRT2Base::buildScreen(this, layout, 11940, 7950);
    setOn("Command1", false);
    BRT2Base::onClick(this, "Command1", [this] {
        m_pendingId = -1;
        turnPage(std::max(1, m_firstRow - kPage));
    });
    BRT2Base::onClick(this, "Command2", [this] {
        m_pendingId = -1;
        turnPage(m_firstRow + kPage);
    });
    // After a stored write whose reads were refused, and once the database
    // is free after a page was refused: the page shown, again, its row
    // chosen still chosen. An open edit keeps its card.
    plat::offerRefresh(this, [this] {
        plat::guard([&] {
            if (editing())
                return;
            if (m_pendingId >= 0) {
                const QString sql = m_pendingSql; // changes as it is shown
                showSaved(sql, m_pendingId);
                return;
            }
            // Read as a page turned to: refused, the page shown stays.
            const qint64 chosen = BRT2Base::rowId(list(), list()->selectedIndex());
            if (!turnPage(m_firstRow))
                return;
            for (int i = 2; chosen >= 0 && i <= list()->itemCount(); ++i)
                if (BRT2Base::rowId(list(), i) == chosen) {
                    list()->selectIndex(i);
                    rowChosenAgain();
                    break;
                }
        });
    });
}

PagedScreen::~PagedScreen() = default;

QWidget* PagedScreen::ctl(const char* name) const
{
    return m_controls.find(QLatin1String(name));
}

plat::ListView* PagedScreen::list() const
{
    return findChild<plat::ListView*>(QStringLiteral("ListView1"));
}

QString PagedScreen::text(const char* name) const
{
    return BRT2Base::controlText(ctl(name));
}

void PagedScreen::setText(const char* name, const QString& value)
{
    BRT2Base::setControlText(ctl(name), value);
}

void PagedScreen::setOn(const char* name, bool on)
{
    if (QWidget* w = ctl(name))
        w->setEnabled(on);
}

bool PagedScreen::isOn(const char* name) const
{
    const QWidget* w = ctl(name);
    return w && w->isEnabled();
}

bool PagedScreen::readList(int start)
{
    return plat::readListOrTell(windowTitle(), [&] {
        QVariant from = start, length = kPage;
        GetList(from, length);
    });
}

void PagedScreen::showPage(int start)
{
    m_pendingId = -1;
    pageAt(start);
}

bool PagedScreen::pageAt(int start)
{
    m_firstRow = start;
    // A page that cannot be read (another workstation holding the
    // database) is told, and nothing is listed: never an empty list that
    // reads as no rows, nor the rows of another source or filter.
    if (readList(start))
        return true;
    list()->clearItems();
    plat::readAgainOnceFree(list());
    setOn("Command1", false);
    setOn("Command2", false);
    unread();
    return false;
}

void PagedScreen::showSaved(const QString& sql, qint64 id)
{
    m_pendingSql = sql;
    m_pendingId = id;
    const qint64 n = BRT2Base::rowNumberOf(*m_db, sql, id);
    if (!pageAt(n > 0 ? int((n - 1) / kPage) * kPage + 1 : 1))
        return;
    m_pendingId = -1;
    plat::ListView* rows = list();
    for (int i = 1; n > 0 && i <= rows->itemCount(); ++i)
        if (BRT2Base::rowId(rows, i) == id) {
            rows->selectIndex(i);
            rows->scrollToItemIndex(i);
            rowChosenAgain();
            break;
        }
}

bool PagedScreen::turnPage(int start)
{
    plat::ListView* rows = list();
    const int was = m_firstRow;
    const bool back = isOn("Command1");
    const bool next = isOn("Command2");
    const int count = rows->itemCount();
    const QString first = count > 0 ? rows->itemText(1) : QString();
    m_firstRow = start;
    if (readList(start))
        return true;
    // Refused before the list was touched: the page shown stays, with the
    // buttons that turn it again, so the same click can be retried.
    if (rows->itemCount() == count && (count == 0 || rows->itemText(1) == first)) {
        m_firstRow = was;
        setOn("Command1", back);
        setOn("Command2", next);
        return false;
    }
    rows->clearItems();
    setOn("Command1", false);
    setOn("Command2", false);
    unread();
    return false;
}

void PagedScreen::updatePaging(qint64 rows)
{
    setOn("Command2", m_firstRow + kPage - 1 < rows);
    setOn("Command1", m_firstRow > 1);
}

void PagedScreen::startLook(QWidget* column)
{
    m_column = column;
    m_look.readSettings(ctl("Image1"), column ? ctl("Image2") : nullptr);
    m_look.startScaling(this);
}

void PagedScreen::closeEvent(QCloseEvent* event)
{
    event->accept();
    plat::ignoreErrors([&] {
        if (m_db)
            m_db->Disconnect();
    });
    emit unloaded();
}

void PagedScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_look.started() && !m_look.admitResize(size()))
        return;
    m_look.resize({this}, m_column, [this] { sizeColumns(); });
}

} // namespace BRT2Funzioni
