#pragma once
// Whether a widget is on its way out: its destructor (or a destructor of
// a widget it sits in) has begun, or it is going (deleteWhenDone, in
// work/Guard.h, marks it so and deletes it once its handlers return).
// Nothing held or let through reaches such a widget.
class QObject;
class QWidget;

namespace plat {

// Whether w or a widget it sits in is being destroyed.
bool isBeingDestroyed(const QWidget* w);

// Whether object was marked as going.
bool isGoing(const QObject* object);
void markGoing(QObject* object);

} // namespace plat
