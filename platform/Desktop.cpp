/*
 * Turns stored text into web and mail URLs and hands these, local files and programs to the
 * desktop. webPageUrl and mailUrl yield nothing for text they cannot use; openWebPage and openMail
 * pass what is left to openUrl, which checks the scheme once more. Before QDesktopServices or
 * QProcess is reached, a handler held in a seam is looked up, and if one is installed it takes the
 * call instead.
 */
#include "platform/Desktop.h"

#include <QFileInfo>

#include "platform/Seam.h"

#include <QDesktopServices>
#include <QProcess>
#include <QRegularExpression>
#include <memory>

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
    // Refuses text without "@" (at is -1), with nothing before it (0) or with nothing after it.
    // The last "@" divides the address, so an earlier one belongs to the local part and is
    // encoded.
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
    // File URLs are refused here, which is why openLocalFile does not go through this function.
    if (!url.isValid() || (s != QLatin1String("http") && s != QLatin1String("https") && s != QLatin1String("mailto")))
        return false;
    if (auto& h = detail::seam<UrlHandler>())
        return h(url);
    return QDesktopServices::openUrl(url);
}

bool openLocalFile(const QString& path)
{
    const QFileInfo info(path);
    // isFile is false for a folder as well as for a missing path, so neither is opened.
    if (path.isEmpty() || !info.isFile())
        return false;
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (auto& h = detail::seam<UrlHandler>())
        return h(url);
    return QDesktopServices::openUrl(url);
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

bool startProcess(const QString& program, const QStringList& arguments, ProcessFinished onFinished,
                  const QString& workingDirectory)
{
    // The callback runs once, whichever of the process's signals comes first.
    auto once = std::make_shared<ProcessFinished>(std::move(onFinished));
    // Both signal handlers and a test handler hold copies of this lambda, but they share one
    // callback through the pointer. It is moved out and cleared before it runs, so a second call,
    // even from inside the callback, finds nothing to do.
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

    auto* p = new QProcess;
    if (!workingDirectory.isEmpty())
        p->setWorkingDirectory(workingDirectory);
    QObject::connect(p, &QProcess::finished, p, [p, finish](int code, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit ? code : -1, status != QProcess::NormalExit);
        p->deleteLater();
    });
    // Only a failed start is handled here, since no finished signal follows it; after a crash
    // finished does come, and reports -1 and true.
    QObject::connect(p, &QProcess::errorOccurred, p, [p, finish](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            finish(-1, true);
            p->deleteLater();
        }
    });
    p->start(program, arguments);
    // Blocks until the program has started or failed to. If errorOccurred has already reported the
    // failure, this finish does nothing.
    if (!p->waitForStarted()) {
        finish(-1, true);
        return false;
    }
    return true;
}

ProcessHandler setProcessHandler(ProcessHandler h) { return detail::replaceSeam(std::move(h)); }

} // namespace plat
