#pragma once
// What the runtime handed to the Windows shell: opening links and starting
// programs. Each is a seam: production uses the desktop and QProcess, tests
// record (platform/testing/DesktopRecorder.h).
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace plat {

// ---- Links -------------------------------------------------------------------
// A stored web page opens only as an http or https address ("http://" is
// added when it has no scheme); an e-mail address opens as an encoded
// mailto address; nothing else reaches the desktop.

// The address a stored web page opens, or nullopt when it is not a web page.
std::optional<QUrl> webPageUrl(const QString& stored);
// The mailto address of an e-mail address, or nullopt when it is not one.
std::optional<QUrl> mailUrl(const QString& address);

// Open a stored web page / write to an e-mail address; false when refused
// or the desktop could not open it.
bool openWebPage(const QString& stored);
bool openMail(const QString& address);

// Opens a file of our own (a help page) with the desktop's viewer, at the
// element whose id is section when one is given; false when it does not
// exist. The URL handler sees it as a file URL (the section its fragment).
bool openLocalFile(const QString& path, const QString& section = {});
// The desktop hands a file to its viewer by path, dropping the section: a
// page of the user's own (in the scratch folder) that leads the viewer on
// to the page's section. Returns its path; empty when it cannot be written.
QString sectionPage(const QUrl& page);

// Hands a URL to the desktop; refuses every scheme but http, https, mailto.
using UrlHandler = std::function<bool(const QUrl&)>;
bool openUrl(const QUrl& url);
UrlHandler setUrlHandler(UrlHandler handler);

// ---- Processes ---------------------------------------------------------------

struct ProcessCall {
    QString program;
    QStringList arguments;
    QString workingDirectory;
};
// Called exactly once when the process ends, however it ends (crashed is
// true when it crashed or could not start; exitCode is then -1).
using ProcessFinished = std::function<void(int exitCode, bool crashed)>;
using ProcessHandler = std::function<bool(const ProcessCall&, ProcessFinished)>;

// Starts a program without waiting for it; false when it could not start
// (onFinished has then already run). The program is not tied to ours: when
// the host closes first it runs on as a program of its own (and onFinished
// is not called).
bool startProcess(const QString& program, const QStringList& arguments = {},
                  ProcessFinished onFinished = {}, const QString& workingDirectory = {});
ProcessHandler setProcessHandler(ProcessHandler handler);

} // namespace plat
