#pragma once
// Modal windows and the common dialogs in the runtime's terms. Each is a
// free function that production answers with the Qt dialog, and a
// setXxxHandler that tests use to record the call and give the answer
// (platform/testing/DialogRecorder.h). Under the headless test platform a
// dialog that no handler answers is cancelled at once, so no test can hang.
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace plat {

// True on the headless platform the tests run on.
bool headless();

// ---- Modal windows -------------------------------------------------------

// Shows a window modally ("Show 1") and returns when it is hidden or closed.
// A QDialog runs exec() and its result comes back (QDialog::Accepted or
// Rejected); any other window returns 0.
using ModalHandler = std::function<int(QWidget* window)>;
int showModal(QWidget* window);
ModalHandler setModalHandler(ModalHandler handler);

// ---- Input box -------------------------------------------------------------

struct InputBoxCall {
    QString prompt;
    QString title;
    QString defaultText;
};
// The typed text, or "" when the user cancels (as the runtime's InputBox).
using InputBoxHandler = std::function<QString(const InputBoxCall&)>;
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
InputBoxHandler setInputBoxHandler(InputBoxHandler handler);

// ---- Open, save, folder --------------------------------------------------
// The save dialog is reached only through chooseSaveFile below.

enum class FileDialogKind { Open, Save, Folder };

struct FileDialogCall {
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    QString filter;      // the runtime's form: "Immagini|*.bmp;*.jpg|Tutti i file|*.*"
    QString initialDir;
    QString fileName;    // proposed name (save) or initial selection
    // Save with a filter list: the entry (from 1) offered first; a handler
    // that knows the user's entry writes it here.
    int filterIndex = 1;
    int* chosenFilter = nullptr;
    // Save: whether the dialog itself asks before an existing file is
    // replaced; chooseSaveFile asks instead, about the final name, so its
    // dialog never does.
    bool confirmOverwrite = true;
};
// The chosen path, or "" when the user cancels.
using FileDialogHandler = std::function<QString(const FileDialogCall&)>;
QString GetOpenFileName(const QString& title, const QString& filter, const QString& initialDir = {},
                        const QString& fileName = {});
QString BrowseForFolder(const QString& title, const QString& initialDir = {});
FileDialogHandler setFileDialogHandler(FileDialogHandler handler);

// ---- Saving a file the user names ------------------------------------------

// The question before a file the user named is replaced; %1 is the file's
// name as settled.
struct ReplaceQuestion {
    QString title;  // the saving screen's; empty: the screen the user works in
    QString prompt = QStringLiteral("Il file «%1» esiste già. Sostituirlo?");
    int icon = 32;  // vbQuestion
};

// Every save of the suite asks where through this, so that a file is
// replaced only when the user says so: the save dialog (which asks
// nothing itself), the final name settled (settledSaveName), then, when a
// file of that name exists, the question with Yes and No, No the default.
// Returns the settled path, or "" when the dialog is cancelled or the user
// keeps the file. A call with chosenFilter gets the entry chosen (from 1).
QString chooseSaveFile(const FileDialogCall& call, const ReplaceQuestion& question = {});

// The name a save writes: a name whose extension is none of the filter's
// gets the chosen entry's ("Bilancio" -> "Bilancio.pdf", "Vendite 12.2026"
// -> "Vendite 12.2026.pdf"); an entry of no single extension ("*.*") adds
// none.
QString settledSaveName(const QString& path, const QString& filter, int filterIndex = 1);

// "Immagini|*.bmp;*.jpg|Tutti i file|*.*" -> "Immagini (*.bmp *.jpg);;Tutti i file (*.*)".
QString qtFileFilter(const QString& runtimeFilter);

// ---- Printer -----------------------------------------------------------------

struct PrinterChoice {
    QString printerName;     // empty: the default printer
    int copies = 1;
    QString outputFileName;  // set when the user prints to a file
};
// The user's choice, or nullopt when cancelled.
using PrinterDialogHandler = std::function<std::optional<PrinterChoice>(const PrinterChoice& initial)>;
std::optional<PrinterChoice> ShowPrinterDialog(const PrinterChoice& initial = {});
PrinterDialogHandler setPrinterDialogHandler(PrinterDialogHandler handler);

// ---- Font --------------------------------------------------------------------

// The font dialog offers the effects too (strike-through, underline and
// the colour), as the runtime's common dialog did with its effects flag.
struct FontChoice {
    QFont font;
    QColor color = QColor(Qt::black);
};
// The user's choice, or nullopt when cancelled.
using FontDialogHandler = std::function<std::optional<FontChoice>(const FontChoice& initial, const QString& title)>;
std::optional<FontChoice> ShowFontDialog(const FontChoice& initial, const QString& title = {});
// The font alone; the colour stays the initial one.
std::optional<QFont> ShowFontDialog(const QFont& initial, const QString& title = {});
FontDialogHandler setFontDialogHandler(FontDialogHandler handler);

// What the font dialog gives back: the initial font with only what the
// user changed. The dialog may show a font differently from the one it was
// given (a family that is not installed shown as a substitute, a style it
// cannot match shown as another); shown is the dialog's font before the
// user touched it, chosen its font on OK.
QFont changedFont(const QFont& initial, const QFont& shown, const QFont& chosen);

} // namespace plat
