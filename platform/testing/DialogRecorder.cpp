/*
 * Stands in for the user in front of modal windows and the standard dialogs. One class really
 * shows each window and runs the next queued action on it; the other opens nothing, records the
 * request and gives the next queued answer. Both put the previous handlers back when they go, so
 * they must be destroyed in the reverse order of their making.
 */
#include "platform/testing/DialogRecorder.h"

#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QPointer>

namespace plat::testing {

ModalDriver::ModalDriver()
{
    m_previous = setModalHandler([this](QWidget* w) { return show(w); });
}

ModalDriver::~ModalDriver() { setModalHandler(std::move(m_previous)); }

QStringList ModalDriver::classNames() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        out << s.className;
    return out;
}

int ModalDriver::show(QWidget* w)
{
    QPointer<QWidget> window(w);
    m_shown.append({QString::fromLatin1(w->metaObject()->className()), w->objectName(), w->windowTitle()});
    auto* dialog = qobject_cast<QDialog*>(w);
    // Unlike exec(), show() does not reset the result: a dialog accepted earlier and shown again
    // would still report that.
    if (dialog)
        dialog->setResult(QDialog::Rejected);
    w->show();
    if (!m_actions.isEmpty()) {
        // The user acts inside the window's own loop, as with a real modal
        // window: what a click there raises is handled there, not by the
        // handler that opened the window.
        const Action action = m_actions.takeFirst();
        QEventLoop loop;
        // Queued before the loop starts, so it runs inside it; the loop quits once the action
        // returns, even if the window is still open.
        QTimer::singleShot(0, &loop, [&] {
            if (window)
                action(window);
            loop.quit();
        });
        loop.exec(QEventLoop::DialogExec);
    }
    // The action may have deleted the window, and dialog would then dangle; the guarded pointer
    // tells.
    if (!window)
        return 0;
    // A window left open, or one with no action queued, is dismissed here, so the caller is never
    // kept waiting; a dialog then returns Rejected.
    if (window->isVisible()) {
        if (dialog)
            dialog->reject();
        else
            window->close();
    }
    return dialog ? dialog->result() : 0;
}

DialogRecorder::DialogRecorder()
{
    m_prevInput = setInputBoxHandler([this](const InputBoxCall& c) {
        m_calls.append({Input, c.title, c.prompt, {}, {}, c.defaultText, {}});
        const Answer a = next();
        return std::holds_alternative<QString>(a) ? std::get<QString>(a) : QString();
    });
    m_prevFile = setFileDialogHandler([this](const FileDialogCall& c) {
        const Kind k = c.kind == FileDialogKind::Open ? Open : c.kind == FileDialogKind::Save ? Save : Folder;
        m_calls.append({k, c.title, {}, c.filter, c.initialDir, c.fileName, {}, c.filterIndex, c.confirmOverwrite});
        const Answer a = next();
        // A SaveAnswer also reports the filter chosen, if the caller asked for it; a plain string
        // gives only the path, and any other answer an empty one, as a cancelled dialog.
        if (std::holds_alternative<SaveAnswer>(a)) {
            const SaveAnswer& s = std::get<SaveAnswer>(a);
            if (c.chosenFilter)
                *c.chosenFilter = s.filterIndex;
            return s.path;
        }
        return std::holds_alternative<QString>(a) ? std::get<QString>(a) : QString();
    });
    m_prevPrinter = setPrinterDialogHandler([this](const PrinterChoice& initial) -> std::optional<PrinterChoice> {
        m_calls.append({Printer, {}, {}, {}, {}, initial.printerName, {}});
        const Answer a = next();
        if (std::holds_alternative<PrinterChoice>(a))
            return std::get<PrinterChoice>(a);
        return std::nullopt;
    });
    m_prevFont = setFontDialogHandler([this](const FontChoice& initial, const QString& title) -> std::optional<FontChoice> {
        m_calls.append({Font, title, {}, {}, {}, initial.font.family(), initial});
        const Answer a = next();
        if (!std::holds_alternative<FontAnswer>(a))
            return std::nullopt;
        const FontAnswer& f = std::get<FontAnswer>(a);
        // An answer without a valid colour keeps the one the dialog was opened with.
        return FontChoice{f.font, f.color.isValid() ? f.color : initial.color};
    });
}

DialogRecorder::~DialogRecorder()
{
    setInputBoxHandler(std::move(m_prevInput));
    setFileDialogHandler(std::move(m_prevFile));
    setPrinterDialogHandler(std::move(m_prevPrinter));
    setFontDialogHandler(std::move(m_prevFont));
}

// Answers are used in the order queued, whatever dialog asks; one of the wrong type is used up too
// and counts as a cancel, as does an empty queue.
DialogRecorder::Answer DialogRecorder::next()
{
    if (m_answers.isEmpty())
        return std::monostate{};
    return m_answers.takeFirst();
}

} // namespace plat::testing
