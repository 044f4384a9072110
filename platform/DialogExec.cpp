#include "platform/DialogExec.h"

namespace plat {

namespace {
DialogHandler& handler()
{
    static DialogHandler h;
    return h;
}
} // namespace

int execDialog(QDialog& dialog)
{
    if (!handler())
        return dialog.exec();
    // Shown for real (offscreen in tests) so paint and focus behave as
    // they do for the user; only the modal loop is left out.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    const int result = handler()(dialog);
    // A handler that leaves the dialog open closes it with its answer.
    if (dialog.isVisible())
        dialog.done(result);
    return result;
}

DialogHandler setDialogHandler(DialogHandler h)
{
    DialogHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

} // namespace plat
