#pragma once
// Builds a screen from its layout as drawn (twips / 15 = pixels) and
// reaches its controls by name: text, caption, pressed state, items.
#include "base/registries/PersonRegistryConfig.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>

class QWidget;

namespace BRT2Base {

constexpr int kTwipsPerPixel = 15;

// Creates the controls of a layout on form, sized designWidth x
// designHeight twips.
void buildScreen(QWidget* form, const QList<ControlSpec>& layout, int designWidth, int designHeight);

// Runs handler when the named control is clicked (buttons, link labels).
void onClick(QWidget* form, const char* control, std::function<void()> handler);

// Runs each member handler when its control is clicked.
template <class Form>
void onClicks(Form* form, std::initializer_list<std::pair<const char*, void (Form::*)()>> clicks)
{
    for (const auto& [name, handler] : clicks)
        onClick(form, name, [form, h = handler] { (form->*h)(); });
}

// Text of a box or combo (its edit text).
QString controlText(const QWidget* control);
void setControlText(QWidget* control, const QString& text);
// Caption of a button or label.
void setCaption(QWidget* control, const QString& caption);
// Pressed state of a toggle button.
bool isPressed(const QWidget* control);
// Items of a combo.
void clearItems(QWidget* combo);
void addItem(QWidget* combo, const QString& item);
QStringList items(const QWidget* combo);
// Read-only boxes, disabled combos/checks/options.
void setLocked(QWidget* control, bool locked);
bool isLocked(const QWidget* control);

// Picture of an image control, and its natural size.
void setImage(QWidget* image, const QImage& picture);
QSize imageSize(const QWidget* image);

} // namespace BRT2Base
