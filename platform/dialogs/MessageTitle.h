#pragma once
// The title of the boxes of the screen the user works in: the one set with
// setMessageTitle on the focus widget's screen (or the active window's),
// the program's title otherwise. Boxes that the layers below the screens
// show (a database error) carry it, so the user reads them as the screen's.
#include <QString>

class QWidget;

namespace plat {

QString messageTitle();
void setMessageTitle(QWidget* screen, const QString& title);

// The title of the boxes the guard shows ("Brontesa 2" unless a program
// sets its own).
void setGuardTitle(const QString& title);
QString guardTitle();

} // namespace plat
