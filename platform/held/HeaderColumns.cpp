/*
 * Turns a point on a header into a record of its section (index, caption, distance from the
 * section's start) and later turns that record back into a point. columnAt makes the record and
 * columnPlace reads it. Both work in the viewport's coordinates, where section positions are
 * given, and convert from and to the control, which may be the header or its viewport.
 */
#include "platform/held/HeaderColumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <algorithm>

namespace plat::held {

namespace {

QHeaderView* headerOf(QWidget* control)
{
    if (auto* header = qobject_cast<QHeaderView*>(control))
        return header;
    auto* header = control ? qobject_cast<QHeaderView*>(control->parentWidget()) : nullptr;
    return header && header->viewport() == control ? header : nullptr;
}

QString captionOf(const QHeaderView* header, int section)
{
    return header->model() ? header->model()->headerData(section, header->orientation()).toString() : QString();
}

// A point of from as a point of to, both in one window.
QPoint between(QWidget* from, QWidget* to, const QPoint& at)
{
    return to->mapFrom(to->window(), from->mapTo(from->window(), at));
}

// Along the header: x for columns, y for rows.
int along(const QHeaderView* header, const QPoint& at)
{
    return header->orientation() == Qt::Horizontal ? at.x() : at.y();
}

} // namespace

bool isHeader(QWidget* control)
{
    return headerOf(control) != nullptr;
}

Column columnAt(QWidget* control, const QPoint& at, QString* name)
{
    Column column;
    QHeaderView* header = headerOf(control);
    if (!header)
        return column;
    const QPoint there = between(control, header->viewport(), at);
    // A logical index, so it stays the same when sections are dragged into another order; it is -1
    // where no section lies.
    column.section = header->logicalIndexAt(there);
    if (column.section < 0)
        return column;
    column.caption = captionOf(header, column.section);
    column.within = along(header, there) - header->sectionViewportPosition(column.section);
    if (name)
        *name = QStringLiteral("la colonna \"%1\"").arg(column.caption);
    return column;
}

bool columnPlace(QWidget* control, const Column& column, QPoint& at)
{
    QHeaderView* header = headerOf(control);
    if (!header || column.section < 0)
        return false;
    // The same section if it still bears its caption, else the one that
    // bears it now.
    int section = column.section < header->count() && captionOf(header, column.section) == column.caption
                      ? column.section
                      : -1;
    // Runs only when the recorded index no longer fits; the first section bearing the caption wins
    // if several do.
    for (int s = 0; section < 0 && s < header->count(); ++s)
        if (captionOf(header, s) == column.caption)
            section = s;
    if (section < 0 || header->isSectionHidden(section) || header->sectionSize(section) <= 0)
        return false;
    // Kept inside a section that has narrowed: 90 within, in a section now 60 wide starting at
    // 200, gives 200 + 59 = 259.
    const int to =
        header->sectionViewportPosition(section) + std::clamp(column.within, 0, header->sectionSize(section) - 1);
    QPoint there = between(control, header->viewport(), at);
    (header->orientation() == Qt::Horizontal ? there.rx() : there.ry()) = to;
    const QPoint now = between(header->viewport(), control, there);
    // A place scrolled out of view counts as not shown, and at keeps the value it came with.
    if (!control->rect().contains(now))
        return false;
    at = now;
    return true;
}

} // namespace plat::held
