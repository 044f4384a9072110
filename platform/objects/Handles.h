#pragma once
// Window handles behind Main(FormHandle): a screen's handle is a number
// that maps back to its widget, so the host can embed it.
#include <QWidget>

namespace plat {

// The widget's handle: stable while the widget lives, never reused,
// forgotten when it is destroyed. 0 for null.
qint64 handleFor(QWidget* widget);
// The widget of a handle, or nullptr when unknown or destroyed.
QWidget* widgetFor(qint64 handle);

} // namespace plat
