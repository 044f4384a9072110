#include "platform/testing/Ui.h"

#include "platform/ListView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

namespace plat::testing {

bool hasControl(QWidget* root, const QString& name)
{
    return root && (root->objectName() == name || root->findChild<QWidget*>(name));
}

QWidget* control(QWidget* root, const QString& name)
{
    if (!root) {
        QTest::qFail("no screen", __FILE__, __LINE__);
        return nullptr;
    }
    if (root->objectName() == name)
        return root;
    QWidget* w = root->findChild<QWidget*>(name);
    if (!w)
        qWarning("control not found: %s", qPrintable(name));
    return w;
}

void click(QWidget* root, const QString& name)
{
    QWidget* w = control(root, name);
    if (!w)
        return;
    // A shown control is clicked where it is drawn: a control that lies
    // under another one cannot be pressed, and the test says so.
    if (w->isVisible() && w->width() > 0 && w->height() > 0) {
        QWidget* window = w->window();
        const QPoint centre = w->mapTo(window, w->rect().center());
        QWidget* target = window->childAt(centre);
        if (!target)
            target = window;
        bool reaches = false;
        for (QWidget* p = target; p; p = p->parentWidget())
            reaches = reaches || p == w;
        if (!reaches) {
            QTest::qFail(qPrintable(QStringLiteral("%1 lies under %2").arg(name, target->objectName())), __FILE__,
                         __LINE__);
            return;
        }
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, centre));
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->click();
    } else {
        QTest::mouseClick(w, Qt::LeftButton);
    }
    settle();
}

void clickWhereDrawn(QWidget* window, QWidget* control, QPoint inside)
{
    if (inside.x() < 0)
        inside = control->rect().center();
    const QPoint at = control->mapTo(window, inside);
    QWidget* hit = window->childAt(at);
    QVERIFY2(hit == control || control->isAncestorOf(hit),
             qPrintable(QStringLiteral("%1 lies under %2").arg(control->objectName(),
                                                              hit ? hit->objectName() : QStringLiteral("nothing"))));
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window, at));
}

void type(QWidget* root, const QString& name, const QString& value)
{
    QWidget* w = control(root, name);
    if (!w)
        return;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setFocus();
        e->selectAll();
        if (value.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, value);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        t->setFocus();
        t->selectAll();
        t->insertPlainText(value);
    } else if (auto* t2 = qobject_cast<QTextEdit*>(w)) {
        t2->setFocus();
        t2->selectAll();
        t2->insertPlainText(value);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable())
            c->setEditText(value);
        else
            c->setCurrentIndex(c->findText(value));
    } else {
        w->setProperty("Text", value);
    }
    // Leaving the box runs its validation.
    w->clearFocus();
    settle();
}

QString text(QWidget* root, const QString& name)
{
    QWidget* w = control(root, name);
    if (!w)
        return {};
    const QVariant v = w->property("Text");
    if (v.isValid())
        return v.toString();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        return t->toPlainText();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    return w->property("text").toString();
}

bool isEnabled(QWidget* root, const QString& name)
{
    QWidget* w = control(root, name);
    return w && w->isEnabled();
}

void scrollToLastRow(ListView* list)
{
    for (int tries = 0; list->hasMoreRows() && tries < 10000; ++tries) {
        list->scrollToBottom();
        QCoreApplication::processEvents();
    }
    list->scrollToBottom();
}

void pickRow(ListView* list, int index)
{
    QTreeWidgetItem* it = list->topLevelItem(index - 1);
    if (!it) {
        qWarning("no row %d", index);
        return;
    }
    list->scrollToItem(it);
    const QRect r = list->visualItemRect(it);
    if (r.isEmpty() || !list->isVisible()) {
        // A hidden list cannot take a real click: select as a click would.
        list->setCurrentItem(it);
        emit list->itemClicked(it, 0);
    } else {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    settle();
}

void doubleClickRow(ListView* list, int index)
{
    QTreeWidgetItem* it = list->topLevelItem(index - 1);
    if (!it)
        return;
    pickRow(list, index);
    const QRect r = list->visualItemRect(it);
    if (r.isEmpty() || !list->isVisible())
        emit list->itemDoubleClicked(it, 0);
    else
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    settle();
}

QList<QStringList> rows(const ListView* list)
{
    QList<QStringList> out;
    for (int i = 1; i <= list->itemCount(); ++i)
        out << list->rowTexts(i);
    return out;
}

QStringList column(const ListView* list, int col)
{
    QStringList out;
    for (int i = 1; i <= list->itemCount(); ++i)
        out << list->itemText(i, col);
    return out;
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace plat::testing
