#pragma once
// What input given is and where it lands: a click or a key, the widget
// under a point of a window, the box a click or Tab gives the focus to,
// whether a box takes typing and what it shows. Asked when the aim is
// taken and again when it is checked.
#include <QString>
#include <optional>

class QEvent;
class QObject;
class QPoint;
class QWidget;
class QWindow;

namespace plat::held {

// Whether object is a widget's, or one of its children's, other than long
// work's bar.
bool ofAScreen(const QObject* object);
bool inBar(const QWidget* w);

bool isClick(const QEvent* event);
bool isKey(const QEvent* event);
bool isEscape(const QEvent* event);
QPoint clickAt(const QEvent* event);

// The top-level widget of a window, and the widget under a point of it
// (the window's own when none).
QWidget* topOf(QWindow* window);
QWidget* underClick(QWindow* window, const QPoint& at);

// Whether input the window system gives to a window is meant for a
// screen: not for long work's bar, and not Esc, which stops the wait.
bool forAScreen(QWindow* window, QEvent* event);

// The widget a click on w gives the focus to, if any; the focus given so.
QWidget* clickFocusOf(QWidget* w);
void focusAsClicked(QWidget* w);
// The control Tab (or Shift+Tab) from w reaches.
QWidget* tabFrom(QWidget* w, bool back);

// Whether a box takes typing now: not locked, not read-only.
bool editableNow(const QWidget* w);
// The text a box shows; none for what is not a box.
std::optional<QString> boxText(const QWidget* w);

} // namespace plat::held
