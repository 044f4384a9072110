#pragma once
// Message boxes in the runtime's terms: buttons and icon as one style
// number, the pressed button as the result. Production shows a
// QMessageBox; tests install a handler that records and answers.
#include <QList>
#include <QString>
#include <functional>

class QMessageBox;

namespace plat {

enum MsgBoxStyle {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3,
    vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton2 = 256, vbDefaultButton3 = 512
};

enum MsgBoxResult { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

struct MsgBoxCall {
    QString prompt;
    int style = vbOKOnly;
    QString title;

    int buttons() const { return style & 7; }
    int icon() const { return style & 0x70; }
};

using MsgBoxHandler = std::function<int(const MsgBoxCall&)>;

// Shows a box and returns the button pressed (vbOK, vbYes, ...).
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = {});

// Replaces the handler (empty: the real dialog); returns the previous one.
MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler);

namespace detail {
// Sets up the real box for a call (title, text, icon, buttons with the
// Italian captions the system shows, default button); returns the
// runtime's results of the buttons in the order the call names them. Each
// button carries its result in the property "vbResult".
QList<int> prepareMessageBox(QMessageBox& box, const MsgBoxCall& call);
} // namespace detail

} // namespace plat
