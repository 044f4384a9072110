#pragma once
// Test doubles of the dialog seams (platform/dialogs/Dialogs.h). Each records
// what was asked while it lives and gives scripted answers; without a
// script every dialog is cancelled, so no test waits on a window.
#include "platform/dialogs/Dialogs.h"

#include <QList>
#include <QStringList>
#include <variant>

namespace plat::testing {

// Answers modal windows: the next scripted action receives the shown
// window (drive its controls, press its buttons); whatever is still open
// afterwards is closed (a dialog is rejected).
class ModalDriver {
public:
    using Action = std::function<void(QWidget*)>;
    struct Shown {
        QString className;
        QString objectName;
        QString title;
    };

    ModalDriver();
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    void onNext(Action action) { m_actions.append(std::move(action)); }
    const QList<Shown>& shown() const { return m_shown; }
    int count() const { return int(m_shown.size()); }
    QStringList classNames() const;

private:
    int show(QWidget* w);
    QList<Action> m_actions;
    QList<Shown> m_shown;
    ModalHandler m_previous;
};

// Records and answers input boxes and the common dialogs.
class DialogRecorder {
public:
    enum Kind { Input, Open, Save, Folder, Printer, Font };
    struct Call {
        Kind kind;
        QString title;
        QString prompt;      // input box
        QString filter;      // open / save, the runtime's form
        QString initialDir;
        QString defaultText; // input box default, proposed file name
        FontChoice font;     // font dialog: the preset font and colour
        int filterIndex = 1; // save dialog: the filter entry offered first
        bool confirmOverwrite = true; // save dialog: asks before replacing a file
    };

    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    // Scripted answers, taken in order by whichever dialog comes next.
    void answerText(const QString& text) { m_answers.append(text); }   // input, open, save, folder
    void answerPrinter(const PrinterChoice& c) { m_answers.append(c); }
    // A save dialog's path with the filter entry (from 1) the user chose.
    void answerSave(const QString& path, int filterIndex) { m_answers.append(SaveAnswer{path, filterIndex}); }
    // The font chosen; without a colour the preset colour stays.
    void answerFont(const QFont& f, const QColor& color = {}) { m_answers.append(FontAnswer{f, color}); }
    void cancelNext() { m_answers.append(std::monostate{}); }

    const QList<Call>& calls() const { return m_calls; }
    int count() const { return int(m_calls.size()); }
    const Call& last() const { return m_calls.last(); }

private:
    struct FontAnswer {
        QFont font;
        QColor color;
    };
    struct SaveAnswer {
        QString path;
        int filterIndex;
    };
    using Answer = std::variant<std::monostate, QString, PrinterChoice, FontAnswer, SaveAnswer>;
    Answer next();
    QList<Call> m_calls;
    QList<Answer> m_answers;
    InputBoxHandler m_prevInput;
    FileDialogHandler m_prevFile;
    PrinterDialogHandler m_prevPrinter;
    FontDialogHandler m_prevFont;
};

} // namespace plat::testing
