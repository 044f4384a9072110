#pragma once
// Modal dialogs by reference, over the modal-window seam of
// platform/Dialogs.h (showModal / setModalHandler): a test handler gets
// the dialog (already shown, not modal), drives its controls and returns
// the dialog's result.
#include <QDialog>
#include <functional>

namespace plat {

using DialogHandler = std::function<int(QDialog&)>;

// Shows the dialog modally and returns its result (QDialog::Accepted/Rejected).
int execDialog(QDialog& dialog);

// Installs a modal-window handler for dialogs (empty: the real modal
// loop); returns the previous dialog handler.
DialogHandler setDialogHandler(DialogHandler handler);

} // namespace plat
