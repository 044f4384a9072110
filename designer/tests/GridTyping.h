#pragma once
// The property window's value box for a field's item, opened as a user
// opens it: the window shown, the field's box clicked where it is drawn
// on the sheet, the item's row clicked in the grid.
#include "designer/FieldBox.h"
#include "designer/Form1.h"
#include "designer/Form2.h"

#include "platform/testing/Ui.h"

#include <QLineEdit>
#include <QTest>

namespace designer_testing {

// Null (and the test failed) when the row or its box is not there.
inline QLineEdit* openValuePad(formaro::Form1* form, int box, const QString& item)
{
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        return nullptr;
    plat::testing::clickWhereDrawn(form, form->box(box));
    plat::testing::settle();
    formaro::Form2* props = form->propertyWindow();
    quadrel::Quadrel* grid = props->grid();
    int row = 0;
    while (row < grid->rowCount() && grid->row(row).name != item)
        ++row;
    if (row >= grid->rowCount()) {
        QTest::qFail(qPrintable(QStringLiteral("no row ") + item), __FILE__, __LINE__);
        return nullptr;
    }
    auto* area = grid->findChild<QWidget*>(QStringLiteral("Picture2"));
    props->activateWindow();
    if (!QTest::qWaitForWindowActive(props))
        return nullptr;
    plat::testing::clickWhereDrawn(props, area, area->contentsRect().topLeft() + grid->row(row).nameRect.center());
    plat::testing::settle();
    auto* pad = grid->findChild<QLineEdit*>(QStringLiteral("ValuePad"));
    if (!pad || !pad->isVisible()) {
        QTest::qFail("the value box did not open", __FILE__, __LINE__);
        return nullptr;
    }
    return pad;
}

// A value typed over the item's value: Ctrl+A, the keys, Enter.
inline bool enterValue(formaro::Form1* form, int box, const QString& item, const QString& text)
{
    QLineEdit* pad = openValuePad(form, box, item);
    if (!pad)
        return false;
    QTest::keyClick(pad, Qt::Key_A, Qt::ControlModifier);
    plat::testing::keyStrokes(pad, text);
    QTest::keyClick(pad, Qt::Key_Return);
    plat::testing::settle();
    return true;
}

} // namespace designer_testing
