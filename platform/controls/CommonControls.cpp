/*
 * Implements a tab strip that shows the pages attached to its selected tab, and a progress bar
 * without text. A change of the current tab arrives through currentChanged, which refreshes the
 * pages and raises Click unless m_fromCode is set, as it is while code adds, removes or selects
 * tabs. Tab numbers in the strip's own methods count from 1 and Qt's from 0, hence the shifts by
 * one.
 */
#include "platform/controls/CommonControls.h"
#include "platform/work/Guard.h"
#include "platform/controls/Controls.h"
#include "platform/objects/PropertyErrors.h"

#include <QPaintEvent>
#include <QStyle>

// ---- Tab strip -------------------------------------------------------------------

TabStrip::TabStrip(QWidget* parent)
    : QTabBar(parent)
{
    setFont(plat::controlFont());
    setDrawBase(true);
    setExpanding(false);
    connect(this, &QTabBar::currentChanged, this, [this](int) {
        showPages();
        if (!m_fromCode)
            plat::raiseEvent(this, [&] { emit Click(); });
    });
    // A click on the tab already selected is a click too.
    connect(this, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0 && i == currentIndex())
            plat::raiseEvent(this, [&] { emit Click(); });
    });
}

int TabStrip::AddTab(const QString& caption)
{
    m_fromCode = true;
    const int i = addTab(caption);
    m_fromCode = false;
    // The page may have been attached before its tab existed, so visibility is worked out again.
    showPages();
    return i + 1;
}

void TabStrip::Clear()
{
    m_fromCode = true;
    while (count() > 0)
        removeTab(0);
    m_fromCode = false;
}

void TabStrip::paintEvent(QPaintEvent* event)
{
    // The strip draws its tabs along the top and its base line along the
    // bottom, nothing between: a change on a page over it (a list's rows)
    // does not draw it again.
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    QRect top;
    for (int i = 0; i < count(); ++i)
        top |= tabRect(i);
    top.setLeft(0);
    top.setRight(width() - 1);
    top.setBottom(top.bottom() + overlap + 1);
    // With tabs 24 pixels high from the top, an overlap of 2 and a strip 300 high, the bands are
    // rows 0 to 26 and 296 to 299; a repaint of rows 100 to 200 is skipped.
    const QRect bottom(0, height() - overlap - 2, width(), overlap + 2);
    if (!event->region().intersects(top) && !event->region().intersects(bottom))
        return;
    QTabBar::paintEvent(event);
}

void TabStrip::attachPage(int index, QWidget* page)
{
    m_pages.append({index, page});
    showPages();
}

void TabStrip::selectTab(int index)
{
    if (index < 1 || index > count())
        plat::detail::invalidPropertyValue();
    plat::detail::FromCode raised;
    // The flag silences currentChanged, so the Click below is raised once whether or not the tab
    // changes.
    m_fromCode = true;
    setCurrentIndex(index - 1);
    m_fromCode = false;
    showPages();
    plat::raiseEvent(this, [&] { emit Click(); });
    raised.done();
}

void TabStrip::showPages()
{
    for (const auto& [index, page] : std::as_const(m_pages))
        if (page)
            page->setVisible(index == currentIndex() + 1);
}

ProgressBar::ProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
    setFont(plat::controlFont());
    setTextVisible(false);
}
