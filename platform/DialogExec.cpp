#include "platform/DialogExec.h"

#include "platform/Dialogs.h"

namespace plat {

int execDialog(QDialog& dialog) { return showModal(&dialog); }

DialogHandler setDialogHandler(DialogHandler h)
{
    static DialogHandler current;
    DialogHandler old = std::move(current);
    current = h;
    if (!h) {
        setModalHandler({});
        return old;
    }
    setModalHandler([h](QWidget* w) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog) {
            w->close();
            return 0;
        }
        // Shown for real (offscreen in tests) so paint and focus behave as
        // they do for the user; only the modal loop is left out.
        dialog->setResult(QDialog::Rejected);
        dialog->show();
        const int result = h(*dialog);
        // A handler that leaves the dialog open closes it with its answer.
        if (dialog->isVisible())
            dialog->done(result);
        return result;
    });
    return old;
}

} // namespace plat
