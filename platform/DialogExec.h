#pragma once
// Modal dialogs through one seam: production runs QDialog::exec; a test
// installs a handler that gets the dialog (already shown, not modal),
// drives its controls and returns the dialog's result.
#include <QDialog>
#include <functional>

namespace plat {

using DialogHandler = std::function<int(QDialog&)>;

// Shows the dialog modally and returns its result (QDialog::Accepted/Rejected).
int execDialog(QDialog& dialog);

// Replaces the handler (empty: the real modal loop); returns the previous one.
DialogHandler setDialogHandler(DialogHandler handler);

} // namespace plat
