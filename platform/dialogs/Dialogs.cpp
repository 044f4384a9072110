/*
 * Shows modal windows and the common dialogs for input, files, printer and font. A request goes to
 * an installed handler first; without one, a headless platform yields the cancelled answer, and
 * otherwise a Qt dialog is built and run. Saving adds two steps after the file dialog: the typed
 * name gets its extension, then the user is asked before a file of that final name is replaced.
 * Printing to a file reuses those two steps. Dialogs are tested again after they run, because
 * their window may be gone by then.
 */
#include "platform/dialogs/Dialogs.h"

#include "platform/dialogs/MsgBox.h"
#include "platform/dialogs/OwnedWindow.h"
#include "platform/core/Seam.h"
#include "platform/files/DataFiles.h"
#include "platform/files/SafeFile.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QInputDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

namespace plat {

namespace {

// Null when no window of the program is active; the dialog then opens without a parent.
QWidget* dialogParent() { return QApplication::activeWindow(); }

// Quits a local loop when the watched window is hidden or destroyed.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* w, QEventLoop* loop)
        : m_loop(loop)
    {
        w->installEventFilter(this);
        // A window deleted outright need not pass a Hide event through the filter, so its
        // destruction ends the loop as well.
        connect(w, &QObject::destroyed, loop, &QEventLoop::quit);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide)
            m_loop->quit();
        // The filter only watches: the window still gets its own event.
        return false;
    }

private:
    QEventLoop* m_loop;
};

// A QDialog brings its own modal loop and result; any other window gets a local loop here that
// lasts until it is hidden or destroyed, and its result is 0.
int showReal(QWidget* window)
{
    if (auto* d = qobject_cast<QDialog*>(window))
        return d->exec();
    // Code run inside the loop may delete the window, so it is followed through a QPointer and
    // tested before each later use.
    QPointer<QWidget> w(window);
    // Set before show(), because a change of modality has no effect on a window already visible.
    w->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(w, &loop);
    w->show();
    // A window that hides itself while being shown has already called quit(), and a quit before
    // exec() is lost. Entering the loop then would wait for a Hide that has already passed.
    if (w && w->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (w)
        w->removeEventFilter(&watcher);
    return 0;
}

} // namespace

bool headless()
{
    // On these platforms nobody can see or close a window, so a modal loop would not end by
    // itself.
    return QGuiApplication::platformName() == QLatin1String("offscreen")
        || QGuiApplication::platformName() == QLatin1String("minimal");
}

// ---- Modal windows -------------------------------------------------------

int showModal(QWidget* window)
{
    if (!window)
        return 0;
    if (auto& h = detail::seam<ModalHandler>())
        return h(window);
    if (headless()) {
        qWarning("modal window %s closed: no test handler answers it", window->metaObject()->className());
        // Stored in the dialog too, for a caller that reads result() afterwards instead of the
        // value returned here.
        if (auto* d = qobject_cast<QDialog*>(window))
            d->setResult(QDialog::Rejected);
        window->hide();
        // The same number as QDialog::Rejected, so callers see a cancelled dialog.
        return 0;
    }
    return showReal(window);
}

ModalHandler setModalHandler(ModalHandler h) { return detail::replaceSeam(std::move(h)); }

// ---- Input box -------------------------------------------------------------

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    const InputBoxCall call{prompt, title, defaultText};
    if (auto& h = detail::seam<InputBoxHandler>())
        return h(call);
    if (headless())
        return {};
    OwnedWindow<QInputDialog> dialog(dialogParent());
    dialog->setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    dialog->setLabelText(prompt);
    dialog->setTextValue(defaultText);
    // The captions an Italian desktop shows, whatever Qt's own language.
    dialog->setOkButtonText(QStringLiteral("OK"));
    dialog->setCancelButtonText(QStringLiteral("Annulla"));
    // exec() must come first: only after it does the test of dialog tell whether the window
    // survived. An OK on an empty field and a cancel both give an empty string, so callers cannot
    // tell them apart.
    return dialog->exec() == QDialog::Accepted && dialog ? dialog->textValue() : QString();
}

InputBoxHandler setInputBoxHandler(InputBoxHandler h) { return detail::replaceSeam(std::move(h)); }

// ---- Open, save, folder --------------------------------------------------

namespace {
struct FilterEntry {
    QString label;
    QStringList patterns;
};

// "Documenti PDF|*.pdf|Tutti i file|*.*" -> {"Documenti PDF", {"*.pdf"}}, {"Tutti i file", {"*.*"}}
QList<FilterEntry> filterEntries(const QString& runtimeFilter)
{
    const QStringList parts = runtimeFilter.split(QLatin1Char('|'));
    QList<FilterEntry> entries;
    // Labels and patterns come in pairs, and a last label without patterns is dropped: "A|*.a|B"
    // splits into three parts, of which only the first two make an entry.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        entries.append({parts[i].trimmed(), patterns});
    }
    return entries;
}
} // namespace

QString qtFileFilter(const QString& runtimeFilter)
{
    // An empty filter has no complete pair and gives an empty string.
    QStringList out;
    for (const FilterEntry& e : filterEntries(runtimeFilter))
        out << QStringLiteral("%1 (%2)").arg(e.label, e.patterns.join(QLatin1Char(' ')));
    return out.join(QStringLiteral(";;"));
}

namespace {
QString fileDialog(const FileDialogCall& call)
{
    if (auto& h = detail::seam<FileDialogHandler>())
        return h(call);
    if (headless())
        return {};
    // Never an untitled window: the desktop's own words where a caller
    // gave none.
    QString title = call.title;
    if (title.isEmpty())
        title = call.kind == FileDialogKind::Open   ? QStringLiteral("Apri")
                : call.kind == FileDialogKind::Save ? QStringLiteral("Salva con nome")
                                                    : QStringLiteral("Seleziona cartella");
    // Folder and proposed name become one starting path: "C:/Dati" and "Bilancio.pdf" give
    // "C:/Dati/Bilancio.pdf". Either may be missing, and the other then stands alone.
    QString start = call.initialDir;
    if (!call.fileName.isEmpty())
        start = start.isEmpty() ? call.fileName : start + QLatin1Char('/') + call.fileName;
    OwnedWindow<QFileDialog> dialog(dialogParent(), title,
                                    call.kind == FileDialogKind::Folder ? call.initialDir : start,
                                    call.kind == FileDialogKind::Folder ? QString() : qtFileFilter(call.filter));
    QStringList filters;
    switch (call.kind) {
    case FileDialogKind::Open:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogKind::Save:
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        if (!call.confirmOverwrite)
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
        // Split back into the same entries, in the same order, as the dialog was given, so that a
        // position here matches filterIndex less one. value() gives an empty string for an index
        // outside the list, and the dialog then keeps its own first choice.
        filters = qtFileFilter(call.filter).split(QStringLiteral(";;"));
        if (const QString selected = filters.value(call.filterIndex - 1); !selected.isEmpty())
            dialog->selectNameFilter(selected);
        break;
    case FileDialogKind::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (dialog->exec() != QDialog::Accepted || !dialog)
        return {};
    // The entry is found again by its text and counted from 1. If the dialog reports a text that
    // is not in the list, the caller's number stays as it was; of two identical entries the first
    // is reported.
    if (call.kind == FileDialogKind::Save && call.chosenFilter && filters.contains(dialog->selectedNameFilter()))
        *call.chosenFilter = int(filters.indexOf(dialog->selectedNameFilter())) + 1;
    return dialog->selectedFiles().value(0);
}
} // namespace

QString GetOpenFileName(const QString& title, const QString& filter, const QString& initialDir,
                        const QString& fileName)
{
    return fileDialog({FileDialogKind::Open, title, filter, initialDir, fileName});
}

QString BrowseForFolder(const QString& title, const QString& initialDir)
{
    return fileDialog({FileDialogKind::Folder, title, {}, initialDir, {}});
}

FileDialogHandler setFileDialogHandler(FileDialogHandler h) { return detail::replaceSeam(std::move(h)); }

// ---- Saving a file the user names ------------------------------------------

QString settledSaveName(const QString& path, const QString& filter, int filterIndex)
{
    // A path that ends in a slash has no file name to extend and goes back unchanged.
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty())
        return path;
    // A name that fits a pattern of any entry is kept, not just one of the chosen entry, and case
    // is ignored: "foto.JPG" fits "*.jpg" even while another entry is selected.
    const QList<FilterEntry> entries = filterEntries(filter);
    for (const FilterEntry& e : entries)
        for (const QString& p : e.patterns)
            if (QRegularExpression::fromWildcard(p, Qt::CaseInsensitive).match(name).hasMatch())
                return path;
    // Matches a pattern that names exactly one plain extension and captures it: "*.pdf" gives
    // "pdf", while "*.*", "*.tar.gz" and "*.jp?g" do not match.
    static const QRegularExpression single(QStringLiteral("^\\*\\.([^*?.\\[\\]]+)$"));
    // The first usable pattern wins: for "*.bmp;*.jpg" the name "foto" becomes "foto.bmp". An
    // index outside the list yields no patterns, and the path stays as typed.
    for (const QString& p : entries.value(filterIndex - 1).patterns) {
        if (const QRegularExpressionMatch m = single.match(p); m.hasMatch()) {
            // "Bilancio." is "Bilancio" with a dot the desktop would drop.
            QString base = path;
            while (base.endsWith(QLatin1Char('.')))
                base.chop(1);
            return base + QLatin1Char('.') + m.captured(1);
        }
    }
    return path;
}

namespace {
// False when a file of that name exists and the user keeps it.
bool mayReplace(const QString& path, const ReplaceQuestion& question)
{
    // Where the save never writes through a link or a pipe (another user
    // of the group may have put it there), what is in the way is told
    // first, instead of a question whose Yes could only fail.
    if (savedInItsFolder(path))
        if (const QString problem = nameProblem(path, false); !problem.isEmpty()) {
            MsgBox(problem, vbExclamation, question.title);
            return false;
        }
    const QFileInfo file(path);
    // exists() follows links, so a link whose target is missing counts as absent; isSymLink()
    // catches it and the question is still asked. A folder of that name is let through without a
    // question, which speaks of replacing a file.
    if ((!file.exists() && !file.isSymLink()) || file.isDir())
        return true;
    // Only an explicit Yes replaces the file. No is the default button, and MsgBox also answers No
    // when the box closes without a button pressed.
    return MsgBox(question.prompt.arg(file.fileName()), vbYesNo | question.icon | vbDefaultButton2, question.title)
           == vbYes;
}
} // namespace

QString chooseSaveFile(const FileDialogCall& call, const ReplaceQuestion& question)
{
    FileDialogCall save = call;
    save.kind = FileDialogKind::Save;
    // One question only, about the name that will be written: the dialog
    // sees the name as typed, before its extension is settled.
    save.confirmOverwrite = false;
    // Starts as the entry asked for, so it still holds a number to settle the name with when
    // neither the dialog nor a handler writes one.
    int chosen = call.filterIndex;
    // Points to the local even when the caller wants no number back, because settling the name
    // below needs the entry.
    save.chosenFilter = &chosen;
    const QString typed = fileDialog(save);
    if (typed.isEmpty())
        return {};
    // Reached only after a name was given: a cancel leaves the caller's number alone, but keeping
    // the existing file at the question below does not undo it.
    if (call.chosenFilter)
        *call.chosenFilter = chosen;
    const QString path = settledSaveName(typed, call.filter, chosen);
    return mayReplace(path, question) ? path : QString();
}

// ---- Printer -----------------------------------------------------------------

namespace {
std::optional<PrinterChoice> printerDialog(const PrinterChoice& initial)
{
    if (auto& h = detail::seam<PrinterDialogHandler>())
        return h(initial);
    if (headless())
        return std::nullopt;
    // Declared before the dialog, which works on this object, so that it is destroyed after it.
    QPrinter printer;
    // An empty name is not passed on, because QPrinter takes it as a request for PDF output rather
    // than for the default printer.
    if (!initial.printerName.isEmpty())
        printer.setPrinterName(initial.printerName);
    printer.setCopyCount(initial.copies);
    OwnedWindow<QPrintDialog> dialog(&printer, dialogParent());
    dialog->setWindowTitle(QStringLiteral("Stampa"));
    if (dialog->exec() != QDialog::Accepted || !dialog)
        return std::nullopt;
    // The dialog writes the user's choices into printer, so they are read from there.
    return PrinterChoice{printer.printerName(), printer.copyCount(), printer.outputFileName()};
}
} // namespace

std::optional<PrinterChoice> ShowPrinterDialog(const PrinterChoice& initial)
{
    std::optional<PrinterChoice> choice = printerDialog(initial);
    if (!choice || choice->outputFileName.isEmpty())
        return choice;
    // Printed to a file: a PDF, named as every save names it. The dialog
    // has asked about the name as typed; a name that gets its extension
    // here is asked about here, once.
    const QString typed = choice->outputFileName;
    choice->outputFileName = settledSaveName(typed, QStringLiteral("Documenti PDF|*.pdf"));
    // Refusing the replacement gives up the whole choice, and the caller sees the same answer as
    // for a cancel.
    if (choice->outputFileName != typed && !mayReplace(choice->outputFileName, {}))
        return std::nullopt;
    return choice;
}

PrinterDialogHandler setPrinterDialogHandler(PrinterDialogHandler h) { return detail::replaceSeam(std::move(h)); }

// ---- Font --------------------------------------------------------------------

namespace {
// Qt's font dialog has no colour: it sits in a dialog of ours beside a
// colour button.
std::optional<FontChoice> fontDialogReal(const FontChoice& initial, const QString& title)
{
    OwnedWindow<QDialog> owned(dialogParent());
    QDialog* dialog = owned.get();
    dialog->setWindowTitle(title.isEmpty() ? QStringLiteral("Carattere") : title);
    auto* fonts = new QFontDialog(dialog);
    // QFontDialog is a window by default; as a plain widget it can sit in the layout.
    fonts->setWindowFlags(Qt::Widget);
    // A native font dialog could not be embedded, and OK and cancel belong to the outer dialog.
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts->setCurrentFont(initial.font);
    // Read back before the user can touch anything, so that changedFont can tell the user's
    // changes from the dialog's own substitutions.
    const QFont shown = fonts->currentFont();
    QColor color = initial.color;
    auto* colorButton = new QPushButton(QStringLiteral("Colore..."), dialog);
    auto paintSwatch = [&] {
        QPixmap swatch(16, 16);
        swatch.fill(color);
        colorButton->setIcon(QIcon(swatch));
    };
    paintSwatch();
    // The lambda refers to locals of this function. That holds because clicks arrive while exec()
    // below keeps this frame alive.
    QObject::connect(colorButton, &QPushButton::clicked, dialog, [&] {
        OwnedWindow<QColorDialog> picker(dialog);
        picker->setWindowTitle(dialog->windowTitle() + QStringLiteral(": colore"));
        picker->setCurrentColor(color);
        if (picker->exec() != QDialog::Accepted || !picker)
            return;
        if (const QColor c = picker->selectedColor(); c.isValid()) {
            // Changes only the local colour; it reaches the caller if the outer dialog is accepted
            // too.
            color = c;
            paintSwatch();
        }
    });
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(colorButton);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(fonts);
    layout->addLayout(bottom);
    // Tests owned, not dialog: the raw pointer would not show that the window was deleted.
    if (dialog->exec() != QDialog::Accepted || !owned)
        return std::nullopt;
    return FontChoice{changedFont(initial.font, shown, fonts->currentFont()), color};
}
} // namespace

QFont changedFont(const QFont& initial, const QFont& shown, const QFont& chosen)
{
    // Starts from the initial font and copies only attributes where chosen differs from shown. If
    // "Foo" 10 is shown as "Arial" 10 and the user just turns on bold, the family matches what was
    // shown, so the result is "Foo" 10 bold.
    QFont out = initial;
    if (chosen.family() != shown.family())
        out.setFamily(chosen.family());
    if (chosen.pointSizeF() != shown.pointSizeF())
        out.setPointSizeF(chosen.pointSizeF());
    // Compared as a yes or no, so an initial weight between the usual ones survives unless the
    // user switches bold.
    if (chosen.bold() != shown.bold())
        out.setBold(chosen.bold());
    if (chosen.italic() != shown.italic())
        out.setItalic(chosen.italic());
    if (chosen.underline() != shown.underline())
        out.setUnderline(chosen.underline());
    if (chosen.strikeOut() != shown.strikeOut())
        out.setStrikeOut(chosen.strikeOut());
    return out;
}

std::optional<FontChoice> ShowFontDialog(const FontChoice& initial, const QString& title)
{
    if (auto& h = detail::seam<FontDialogHandler>())
        return h(initial, title);
    if (headless())
        return std::nullopt;
    return fontDialogReal(initial, title);
}

std::optional<QFont> ShowFontDialog(const QFont& initial, const QString& title)
{
    // Goes through the other overload, so one handler serves both; the colour it returns is
    // dropped.
    const auto choice = ShowFontDialog(FontChoice{initial}, title);
    if (!choice)
        return std::nullopt;
    return choice->font;
}

FontDialogHandler setFontDialogHandler(FontDialogHandler h) { return detail::replaceSeam(std::move(h)); }

} // namespace plat
