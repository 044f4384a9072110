#pragma once
// Pictures named by a card's field: shown in the library's viewer, or
// refused with a box that names the file and says what to do.
#include <QString>

class QWidget;

namespace BRT2Base {

// Shows a picture file in the viewer; false when it cannot be loaded, with
// what is wrong (the file named) in problem.
bool showPicture(QWidget* owner, const QString& file, QString* problem);
// The box for a picture that cannot be shown: what is wrong with its file,
// then what to do.
void warnPicture(const QString& problem, const QString& action);

} // namespace BRT2Base
