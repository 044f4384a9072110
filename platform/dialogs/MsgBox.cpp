/*
 * Turns a style number into a message box and the pressed button into a result number. MsgBox
 * settles the title, then passes the call to the installed handler or, without one, to a real
 * QMessageBox. Titles are kept as a property on widgets and looked up from the focus widget
 * through its parents, with the guard title as the last resort.
 */
#include "platform/dialogs/MsgBox.h"

#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/OwnedWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace plat {

namespace {
MsgBoxHandler& handler()
{
    // Built on first use, so it exists however early a handler is set.
    static MsgBoxHandler h;
    return h;
}

int showReal(const MsgBoxCall& call)
{
    OwnedWindow<QMessageBox> box(QApplication::activeWindow());
    // Kept outside the box, which may be gone after exec(). With no button pressed, a Yes/No box
    // falls back to its last result, vbNo.
    const QList<int> results = detail::prepareMessageBox(*box, call);
    box->exec();
    if (QAbstractButton* pressed = box ? box->clickedButton() : nullptr;
        pressed && pressed->property("vbResult").isValid())
        return pressed->property("vbResult").toInt();
    // Closed without a button (or gone with its window): the runtime
    // answers Cancel where there is one.
    return results.contains(vbCancel) ? vbCancel : results.last();
}
} // namespace

int MsgBox(const QString& prompt, int style, const QString& title)
{
    // A box is never untitled: without a title of its own it carries the
    // screen's the user works in (the program's outside any screen).
    const MsgBoxCall call{prompt, style, title.isEmpty() ? messageTitle() : title};
    if (handler())
        return handler()(call);
    return showReal(call);
}

namespace {
const char* const kTitleProperty = "brontesaMessageTitle";

QString& titleSlot()
{
    static QString t = QStringLiteral("Brontesa 2");
    return t;
}
}

void setGuardTitle(const QString& title) { titleSlot() = title; }
QString guardTitle() { return titleSlot(); }

QString messageTitle()
{
    QWidget* from = QApplication::focusWidget();
    if (!from)
        from = QApplication::activeWindow();
    // The nearest title wins. Parents lead from a dialog to the window that owns it, so a dialog
    // without a title takes its owner's.
    for (QWidget* w = from; w; w = w->parentWidget())
        if (const QVariant title = w->property(kTitleProperty); title.isValid())
            return title.toString();
    return guardTitle();
}

void setMessageTitle(QWidget* screen, const QString& title)
{
    if (screen)
        screen->setProperty(kTitleProperty, title);
}

MsgBoxHandler setMsgBoxHandler(MsgBoxHandler h)
{
    // Handed back so that the caller can restore it later.
    MsgBoxHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

namespace detail {

QList<int> prepareMessageBox(QMessageBox& box, const MsgBoxCall& call)
{
    box.setWindowTitle(call.title);
    box.setText(call.prompt);
    // The style packs its parts in separate bits: vbYesNo | vbQuestion is 36, which gives buttons
    // 4 and icon 32. Icons are compared as whole values, since 48 contains the bits of both 16 and
    // 32.
    switch (call.icon()) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct B { QMessageBox::StandardButton button; int result; const char* caption; };
    QList<B> buttons;
    // The captions an Italian desktop shows, whatever Qt's own language.
    const B ok{QMessageBox::Ok, vbOK, "OK"};
    const B cancel{QMessageBox::Cancel, vbCancel, "Annulla"};
    const B yes{QMessageBox::Yes, vbYes, "S\u00ec"};
    const B no{QMessageBox::No, vbNo, "No"};
    const B retry{QMessageBox::Retry, vbRetry, "Riprova"};
    switch (call.buttons()) {
    case vbOKCancel: buttons = {ok, cancel}; break;
    case vbAbortRetryIgnore:
        buttons = {{QMessageBox::Abort, vbAbort, "Interrompi"}, retry, {QMessageBox::Ignore, vbIgnore, "Ignora"}};
        break;
    case vbYesNoCancel: buttons = {yes, no, cancel}; break;
    case vbYesNo: buttons = {yes, no}; break;
    case vbRetryCancel: buttons = {retry, cancel}; break;
    default: buttons = {ok}; break;
    }
    QList<int> results;
    for (const B& b : buttons) {
        QPushButton* button = box.addButton(b.button);
        // Replaces the caption Qt has just given the standard button.
        button->setText(QString::fromUtf8(b.caption));
        button->setProperty("vbResult", b.result);
        results.append(b.result);
    }
    // vbDefaultButton3 outranks vbDefaultButton2; vbYesNo | vbDefaultButton2 gives index 1, the No
    // button.
    const int def = (call.style & vbDefaultButton3) ? 2 : (call.style & vbDefaultButton2) ? 1 : 0;
    // A third default on a box of two buttons is ignored, and Qt picks the default.
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].button);
    return results;
}

} // namespace detail

} // namespace plat
