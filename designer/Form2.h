#pragma once
// The property window: one property-grid group per field of the open
// template, written back into the record and the box on every change.
#include "propgrid/Quadrel.h"

#include <QWidget>

namespace formaro {

class Form1;

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(Form1* owner);

    quadrel::Quadrel* grid() const { return m_grid; }
    // Adds the group of the record being loaded.
    void AddProperty();
    // A click on box i: its position into the grid and the record.
    void boxClicked(int i);
    // Lets the owner close the window for good.
    void closeForGood();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void onChange(const QString& group, const QString& item, quadrel::ItemType type);
    void onSelectGroup(const QString& group);
    void geometryChange(int i, const QString& item);

    Form1* m_owner;
    quadrel::Quadrel* m_grid;
    bool m_closing = false;
};

} // namespace formaro
