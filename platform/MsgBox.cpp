/*
 * Asks the user a question in a message box and returns the vb code of the answer. MsgBox packs
 * its arguments into a MsgBoxCall and gives it to the installed handler, or else to showReal,
 * which maps the style onto a QMessageBox and the pressed button back to a code.
 */
#include "platform/MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace plat {

namespace {
MsgBoxHandler& handler()
{
    static MsgBoxHandler h;
    return h;
}

int showReal(const MsgBoxCall& call)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(call.title.isEmpty() ? QApplication::applicationName() : call.title);
    box.setText(call.prompt);
    switch (call.icon()) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Pairs Qt's button with the code to return. The order of each list matters: the default
    // button is picked by position, and the last entry is the final fallback.
    struct B { QMessageBox::StandardButton button; int result; };
    QList<B> buttons;
    switch (call.buttons()) {
    case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore:
        buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
        break;
    case vbYesNoCancel:
        buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
        break;
    case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: buttons = {{QMessageBox::Ok, vbOK}}; break;
    }
    for (const B& b : buttons)
        box.addButton(b.button);
    const int def = (call.style & vbDefaultButton3) ? 2 : (call.style & vbDefaultButton2) ? 1 : 0;
    // vbYesNo with vbDefaultButton2 gives index 1, No. An index past the list, such as
    // vbDefaultButton3 with two buttons, sets no default here.
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].button);
    box.exec();
    const auto pressed = box.standardButton(box.clickedButton());
    for (const B& b : buttons)
        if (b.button == pressed)
            return b.result;
    // Closed without a button: the runtime answers Cancel where there is one.
    for (const B& b : buttons)
        if (b.result == vbCancel)
            return vbCancel;
    // Reached only without a Cancel button; for vbYesNo the answer is No.
    return buttons.last().result;
}
} // namespace

int MsgBox(const QString& prompt, int style, const QString& title)
{
    const MsgBoxCall call{prompt, style, title};
    if (handler())
        return handler()(call);
    return showReal(call);
}

MsgBoxHandler setMsgBoxHandler(MsgBoxHandler h)
{
    // An empty handler brings the real box back; passing in the returned one restores the former
    // state.
    MsgBoxHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

} // namespace plat
