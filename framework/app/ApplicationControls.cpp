// Application: helpers over a list view and over a screen's edit controls.
#include "framework/app/Application.h"
#include "framework/stretch/FormStretch.h"
#include "framework/stretch/FormStretchPrivate.h"

#include "platform/core/RuntimeError.h"

#include <QWidget>

namespace Datovia {

namespace {

enum class Kind { Other, Text, Check, Combo };

// Controls are told apart by their exact class name.
Kind kindOf(const QWidget* w)
{
    const QByteArray name = w->metaObject()->className();
    if (name == "FText" || name == "TextBox")
        return Kind::Text;
    if (name == "FCheck" || name == "FOption")
        return Kind::Check;
    if (name == "ComboBox")
        return Kind::Combo;
    return Kind::Other;
}

// The runtime's property name, or Qt's own where the control has only that.
void write(QWidget* w, const char* name, const char* qtName, const QVariant& value)
{
    detail::writeProperty(w, detail::hasProperty(w, name) ? name : qtName, value);
}

} // namespace

void Application::FlatListView(QObject* ListView)
{
    if (!ListView)
        plat::raise(plat::ErrNoObject);
    if (!ListView->isWidgetType())
        plat::raise(plat::ErrNotSupported); // no window to speak of
    // Only a list view with column headers has the look to toggle.
    const QVariant flat = ListView->property("FlatHeaders");
    if (flat.isValid())
        ListView->setProperty("FlatHeaders", !flat.toBool());
}

void Application::ClearText(QWidget* Form)
{
    for (QWidget* c : FormStretch::Controls(Form)) {
        switch (kindOf(c)) {
        case Kind::Text: write(c, "Text", "text", QString()); break;
        case Kind::Check: write(c, "Value", "checked", 0); break;
        default: break;
        }
    }
}

void Application::LockText(QWidget* Form, bool Mode)
{
    for (QWidget* c : FormStretch::Controls(Form)) {
        switch (kindOf(c)) {
        case Kind::Text: write(c, "Locked", "readOnly", Mode); break;
        case Kind::Check:
        case Kind::Combo: write(c, "Enabled", "enabled", !Mode); break;
        default: break;
        }
    }
}

} // namespace Datovia
