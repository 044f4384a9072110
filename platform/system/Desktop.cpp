#include "platform/system/Desktop.h"

#include <QFileInfo>

#include "platform/files/DataFiles.h"
#include "platform/files/ProgramFolder.h"
#include "platform/files/SafeFile.h"
#include "platform/core/Seam.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <string_view>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plat {

namespace {
bool hasBlankOrControl(const QString& s)
{
    for (QChar c : s)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return true;
    return false;
}
} // namespace

std::optional<QUrl> webPageUrl(const QString& stored)
{
    QString text = stored.trimmed();
    if (text.isEmpty() || hasBlankOrControl(text))
        return std::nullopt;
    // A scheme is letters up to a colon that does not start a port number.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d)"));
    const auto m = scheme.match(text);
    if (!m.hasMatch())
        text.prepend(QStringLiteral("http://"));
    else if (m.captured(1).compare(QLatin1String("http"), Qt::CaseInsensitive) != 0
             && m.captured(1).compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> mailUrl(const QString& address)
{
    const QString text = address.trimmed();
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || at == text.size() - 1 || hasBlankOrControl(text))
        return std::nullopt;
    const QString domain = text.mid(at + 1);
    static const QRegularExpression domainRe(QStringLiteral("^[\\w.-]+$"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    if (!domainRe.match(domain).hasMatch())
        return std::nullopt;
    // Everything but the address itself is encoded, so "?", "&" and "%" in
    // the stored text cannot add headers or change the recipient.
    const QByteArray local = QUrl::toPercentEncoding(text.left(at));
    const QByteArray host = QUrl::toPercentEncoding(domain);
    return QUrl::fromEncoded("mailto:" + local + '@' + host, QUrl::StrictMode);
}

bool openUrl(const QUrl& url)
{
    const QString s = url.scheme().toLower();
    if (!url.isValid() || (s != QLatin1String("http") && s != QLatin1String("https") && s != QLatin1String("mailto")))
        return false;
    if (auto& h = detail::seam<UrlHandler>())
        return h(url);
    return QDesktopServices::openUrl(url);
}

bool openLocalFile(const QString& path, const QString& section)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return false;
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (!section.isEmpty())
        url.setFragment(section);
    if (auto& h = detail::seam<UrlHandler>())
        return h(url);
    if (section.isEmpty())
        return QDesktopServices::openUrl(url);
    const QString hop = sectionPage(url);
    return QDesktopServices::openUrl(hop.isEmpty() ? url : QUrl::fromLocalFile(hop));
}

QString sectionPage(const QUrl& page)
{
    const QString folder = scratchFolder();
    if (!makeFolders(folder).isEmpty())
        return {};
    const QString target = page.toString(QUrl::FullyEncoded).toHtmlEscaped();
    const QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"it\"><head><meta charset=\"utf-8\">"
                                        "<meta http-equiv=\"refresh\" content=\"0; url=%1\"><title>Guida</title>"
                                        "</head>\n<body><p><a href=\"%1\">Guida</a></p></body></html>\n")
                             .arg(target);
    const QString hop = QDir(folder).filePath(QStringLiteral("Guida.htm"));
    return writeFile(hop, html.toUtf8()).isEmpty() ? hop : QString();
}

bool openWebPage(const QString& stored)
{
    const auto url = webPageUrl(stored);
    return url && openUrl(*url);
}

bool openMail(const QString& address)
{
    const auto url = mailUrl(address);
    return url && openUrl(*url);
}

UrlHandler setUrlHandler(UrlHandler h) { return detail::replaceSeam(std::move(h)); }

namespace {
// Watches a program startProcess started until it ends, then reaps it and
// says how it ended. The watch belongs to the application object: when the
// host closes it goes, and the program runs on as a program of its own.
class ChildWatch : public QObject {
public:
    ChildWatch(pid_t pid, ProcessFinished finish)
        : QObject(QCoreApplication::instance())
        , m_pid(pid)
        , m_finish(std::move(finish))
    {
#ifdef SYS_pidfd_open
        m_fd = int(::syscall(SYS_pidfd_open, pid, 0));
#endif
        if (m_fd >= 0) {
            m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
            connect(m_notifier, &QSocketNotifier::activated, this, [this] { reap(); });
        } else {
            // A kernel without process descriptors: asked a few times a second.
            auto* poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, [this] { reap(); });
            poll->start(100);
        }
    }
    ~ChildWatch() override
    {
        delete m_notifier;
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    void reap()
    {
        if (!m_finish)
            return;
        int status = 0;
        const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR))
            return;
        // Reaped elsewhere (r < 0) means ended in a way no one can tell.
        const bool exited = r == m_pid && WIFEXITED(status);
        ProcessFinished finish = std::move(m_finish);
        m_finish = nullptr;
        if (m_notifier)
            m_notifier->setEnabled(false);
        deleteLater();
        finish(exited ? WEXITSTATUS(status) : -1, !exited);
    }

    pid_t m_pid;
    ProcessFinished m_finish;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

// Starts program as a child of its own session (a terminal's hang-up or
// Ctrl+C meant for the host does not reach it), input and output on the
// null device, no descriptor of ours open in it. Its id, or -1.
pid_t spawn(const QString& program, const QStringList& arguments, const QString& workingDirectory)
{
    // A path is the caller's, not one under the new working directory.
    const bool path = program.contains(QLatin1Char('/'));
    const QByteArray file = QFile::encodeName(path ? QFileInfo(program).absoluteFilePath() : program);
    std::vector<QByteArray> args{file};
    for (const QString& a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray folder = QFile::encodeName(workingDirectory);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
    // A script's orders (a picture, then the end; screens to open) are for
    // the program it started, never for one that program starts.
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const bool scripted = entry.starts_with("BRONTESA_SCREENSHOT=") || entry.starts_with("BRONTESA_SCREENSHOTS=") ||
                              entry.starts_with("BRONTESA_COMMANDS=") || entry.starts_with("BRONTESA_OPEN=") ||
                              entry.starts_with("BRONTESA_CLICK=");
        if (!scripted)
            env.push_back(*e);
    }
    env.push_back(nullptr);
    pid_t pid = -1;
    const int failed = path ? posix_spawn(&pid, file.constData(), &actions, &attr, argv.data(), env.data())
                            : posix_spawnp(&pid, file.constData(), &actions, &attr, argv.data(), env.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}
} // namespace

bool startProcess(const QString& program, const QStringList& arguments, ProcessFinished onFinished,
                  const QString& workingDirectory)
{
    // The callback runs once, whichever way the end is seen first.
    auto once = std::make_shared<ProcessFinished>(std::move(onFinished));
    auto finish = [once](int code, bool crashed) {
        if (*once) {
            ProcessFinished f = std::move(*once);
            *once = nullptr;
            f(code, crashed);
        }
    };
    const ProcessCall call{program, arguments, workingDirectory};
    if (auto& h = detail::seam<ProcessHandler>())
        return h(call, finish);

    const pid_t pid = spawn(program, arguments, workingDirectory);
    if (pid < 0) {
        finish(-1, true);
        return false;
    }
    new ChildWatch(pid, finish);
    return true;
}

ProcessHandler setProcessHandler(ProcessHandler h) { return detail::replaceSeam(std::move(h)); }

} // namespace plat
