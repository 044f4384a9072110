#pragma once
// What the lists tell of their rows, for the aim of held input: they
// stand above this layer (controls/ListView.cpp), and register each list
// as it is made and as it goes, so that nothing here searches a widget
// tree.
#include <QPointer>
#include <QStringList>
#include <vector>

class QPoint;
class QString;
class QVariant;
class QWidget;

namespace plat {

struct ListRows {
    // The list a control is (the list or its viewport), or null.
    QWidget* (*listOf)(QWidget* control) = nullptr;
    // The key of the list's chosen row; null when none is chosen.
    QVariant (*chosen)(QWidget* list) = nullptr;
    // The key of the row at a point of the control (null: no row), and a
    // few words naming it for the user.
    QVariant (*rowAt)(QWidget* control, const QPoint& at, QString* name) = nullptr;
    // Where the point at of the row with key lies now on the control
    // (the same place within the row), if the row is shown.
    bool (*rowPlace)(QWidget* control, const QVariant& key, QPoint& at) = nullptr;
};
void setListRows(const ListRows& rows);
void listMade(QWidget* list);
void listGone(QWidget* list);

// The screen a control lies in: the nearest widget with a title.
QWidget* screenOf(QWidget* control);

// For tests: what the gate still keeps of a widget being destroyed or
// already gone (a list that went without listGone), in a few words each;
// empty when nothing. Nothing held may outlive what it refers to.
QStringList keptOfGoneWidgets();

namespace held {
// What the lists registered: how to ask them, and every list made and not
// gone.
const ListRows& listRows();
// Each goes out as it goes; one that never said so is passed over, never
// reached through.
const std::vector<QPointer<QWidget>>& lists();
} // namespace held

} // namespace plat
