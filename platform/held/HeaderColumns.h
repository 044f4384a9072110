#pragma once
// A click on a list's column header aims at its column, as a click on a
// row aims at its row: the section under the pointer, by its caption, and
// the place within it. A read that widens or narrows the columns moves
// the sections; the click then goes where its column now stands.
#include <QString>

class QPoint;
class QWidget;

namespace plat::held {

struct Column {
    int section = -1; // none: no column under the pointer
    QString caption;
    int within = 0;   // from the section's start
};

// Whether control is a header (the header or its viewport).
bool isHeader(QWidget* control);
// The column at a point of a header's control, and a few words naming it.
Column columnAt(QWidget* control, const QPoint& at, QString* name);
// Where the same place of that column lies now on the control, if it is
// shown there.
bool columnPlace(QWidget* control, const Column& column, QPoint& at);

} // namespace plat::held
