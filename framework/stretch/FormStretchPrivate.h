#pragma once
// Small helpers shared by the framework's operations over controls.
#include <QVariant>

class QObject;
class QWidget;

namespace Datovia::detail {

// a / b, with the runtime's division-by-zero error.
double divide(double a, double b);
// CLng: rounded half to even, overflow error beyond 32 bits.
qint32 toLong(double value);
// The object as a widget: error 91 for none, 438 for a non-widget.
QWidget* widgetOf(QObject* object);
// Declared or dynamic property.
bool hasProperty(const QObject* object, const char* name);
// Sets a property the object has; error 438 when it lacks or refuses it.
void writeProperty(QObject* object, const char* name, const QVariant& value);

} // namespace Datovia::detail
