#pragma once
// How a list view's cells, header and rows are drawn: cell texts laid out
// by their glyphs, the header, the rows' style and the scroll bars' inset.
// Only the list view uses it.
#include <QString>

class QAbstractItemDelegate;
class QFont;
class QFontMetrics;
class QHeaderView;
class QStyle;

namespace plat {

class ListView;

namespace detail {

QAbstractItemDelegate* newCellDelegate(ListView* list);
QHeaderView* newListHeader(ListView* list);
QStyle* listRowsStyle();
// Keeps the scroll bars clear of the header and the frame.
void insetScrollBars(ListView* list);
// A text's width in a cell as the cells draw it (by its glyphs where they
// can), for delegate the list's own.
qreal cellTextWidth(const QAbstractItemDelegate* delegate, const QFontMetrics& fm, const QFont& font,
                    const QString& text);

} // namespace detail

} // namespace plat
