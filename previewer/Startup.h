#pragma once
// What the previewer's command line tells it: owner window, template
// folder, report name, data folder and title (parts 0 to 4).
#include <QString>
#include <QStringList>

namespace stampiro {

inline const QString kProgramTitle = QStringLiteral("Stampiro");
inline const QString kPreviewTitle = QStringLiteral("Anteprima di stampa");

struct StartValues {
    // The caller's window; kept only: on this platform the calling screen
    // disables and enables itself around the previewer's run.
    qint64 OwnerWindow = 0;
    QString TemplatePattern;  // folder + "/*.tvr"
    QString ReportName;
    QString DataFolder;       // ends with "/"
    QString ReportTitle;
    QString Caption;
};

// Arguments without the program name; the program's own folder is the
// data folder when part 3 is empty.
StartValues readCommandLine(const QStringList& arguments, const QString& ownFolder);

// The data folder taken when the command line names none: where the
// document screen writes this user's report data (ComponenteStampa below
// the scratch folder; the program folder's in the build tree).
QString previewerFolder();

// The whole start-up: reads the command line, loads and shows the window;
// returns the window (deleted when closed) or nullptr when the start
// failed (no printer), the window already closed again.
class Form1;
Form1* startPreviewer(const QStringList& arguments);

} // namespace stampiro
