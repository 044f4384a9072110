#pragma once
// A main window's menus as a user opens them.
#include <QString>

class QMenuBar;

namespace plat::testing {

// The menu of the bar captioned group, then its entry, each clicked where
// it is drawn (captions read without their "&"); fails the test when the
// menu or an enabled entry is missing.
void chooseMenuEntry(QMenuBar* bar, const QString& group, const QString& entry);

} // namespace plat::testing
