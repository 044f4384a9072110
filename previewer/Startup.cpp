/*
 * Turns the previewer's arguments into start values and opens its window with them.
 * readCommandLine fills every gap with a default, so startPreviewer can hand the result straight
 * to Form1, load it and show it.
 */
#include "previewer/Startup.h"

#include "previewer/Form1.h"
#include "platform/files/ProgramFolder.h"
#include "platform/text/CheckedNumbers.h"
#include "platform/text/StoredNumbers.h"
#include "shared/CommandLine.h"

#include <cmath>

namespace stampiro {

namespace {

QString withSlash(const QString& folder)
{
    // An empty folder would become "/", the root, so callers deal with that case first.
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

} // namespace

// The report data of this user's prints (the document screen writes
// them into the same folder).
QString previewerFolder() { return plat::scratchPath(QStringLiteral("ComponenteStampa")); }

StartValues readCommandLine(const QStringList& arguments, const QString& ownFolder)
{
    StartValues v;
    const QString owner = report::GetCommandPart(arguments, 0).trimmed();
    // A handle past a whole number's reach is no handle.
    if (const auto handle = plat::readCNumber(owner))
        if (const auto whole = plat::wholeNumber(std::nearbyint(*handle)))
            v.OwnerWindow = *whole;
    const QString folder = report::GetCommandPart(arguments, 1);
    // Without a folder the pattern is a bare "*.tvr", relative to the current folder.
    v.TemplatePattern = (folder.isEmpty() ? QString() : withSlash(folder)) + QStringLiteral("*.tvr");
    v.ReportName = report::GetCommandPart(arguments, 2);
    const QString data = report::GetCommandPart(arguments, 3);
    v.DataFolder = withSlash(data.isEmpty() ? ownFolder : data);
    const QString title = report::GetCommandPart(arguments, 4);
    v.ReportTitle = title.isEmpty() ? kPreviewTitle : title;
    // A title "Fattura 12" gives "Fattura 12 - Anteprima di stampa"; without one the program's
    // title stands alone.
    v.Caption = title.isEmpty() ? kPreviewTitle : title + QStringLiteral(" - ") + kPreviewTitle;
    return v;
}

Form1* startPreviewer(const QStringList& arguments)
{
    // An installed program gets its templates on its first start.
    plat::placeDeliveredFiles(QStringLiteral("ComponenteStampa/Report"));
    const StartValues values = readCommandLine(arguments, previewerFolder());
    auto* form = new Form1(values);
    // The window deletes itself once closed, so the caller must not delete it.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->load();
    form->setWindowTitle(values.Caption);
    form->show();
    if (form->startFailed()) {
        // Closing also disposes of the form, so its pointer is not handed out.
        form->close();
        return nullptr;
    }
    return form;
}

} // namespace stampiro
