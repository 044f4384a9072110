/*
 * Works out from the command line, the environment and brief connection attempts whether Qt could
 * open windows here, and words an Italian message when it could not. The platforms Qt would try
 * are listed first, then lacking tests one entry at a time, and an empty string means that entry
 * is usable. One usable entry settles the matter; otherwise the message is built around the first
 * reason found. Nothing is kept between calls, so each one reads the arguments and the environment
 * afresh.
 */
#include "platform/system/Display.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace plat {

namespace {

// The value of a toolkit option ("-platform offscreen"), else fallback.
QString option(int argc, char** argv, const char* name, const QString& fallback)
{
    const QByteArray single = QByteArray("-") + name, twin = QByteArray("--") + name;
    // The loop stops one short of the end because the value is the next argument: with argc 3,
    // "-platform offscreen" is found at i = 1, while a trailing "-platform" without a value is
    // ignored. The first match wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (single == argv[i] || twin == argv[i])
            return QString::fromLocal8Bit(argv[i + 1]);
    return fallback;
}

// Whether the X display answers, asked through the same library the
// toolkit's xcb platform uses; the library's absence is said apart.
enum class XAnswer { Yes, No, NoLibrary };
XAnswer xDisplayAnswers(const QByteArray& name)
{
    // Loaded at run time rather than linked, so a system without the library gets a message
    // instead of a program that cannot start.
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb)
        return XAnswer::NoLibrary;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    // Stays so when one of the three functions is not found: a library that cannot be asked counts
    // as absent.
    XAnswer answer = XAnswer::NoLibrary;
    if (connect && hasError && disconnect) {
        void* c = connect(name.constData(), nullptr);
        // xcb_connect returns an object even when the connection failed, so the error check
        // decides, and the object has to be released in both cases.
        answer = c && hasError(c) == 0 ? XAnswer::Yes : XAnswer::No;
        if (c)
            disconnect(c);
    }
    dlclose(xcb);
    return answer;
}

// Whether the toolkit has a platform module whose file starts with
// "libq" + prefix, where it looks for them.
bool hasPlatformModule(const QString& prefix)
{
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")};
    for (const QString& f : qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << f;
    // QT_PLUGIN_PATH names plugin roots, hence the added subfolder; QT_QPA_PLATFORM_PLUGIN_PATH
    // above names the folder of the platform modules itself.
    for (const QString& f : qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << f + QStringLiteral("/platforms");
    for (const QString& folder : folders)
        if (!QDir(folder).entryList({QStringLiteral("libq") + prefix + QStringLiteral("*.so")}, QDir::Files).isEmpty())
            return true;
    return false;
}

// Whether a Wayland compositor listens on the socket named (a name in
// $XDG_RUNTIME_DIR, or a path), as the client library finds it.
bool waylandAnswers(const QString& name)
{
    const QString path = QDir::isAbsolutePath(name)
                             ? name
                             : QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(name);
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    // Without the runtime folder a bare name would resolve against the current directory, so only
    // an absolute path goes on.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && !QDir::isAbsolutePath(name))
        return false;
    // An equal length is refused too: the zeroed address must keep one byte after the copied path
    // as its terminator.
    if (encoded.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Connecting is the whole test; nothing is sent, and the descriptor is closed whatever the
    // outcome.
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return answered;
}

// What the platform named lacks; empty when it can open windows.
QString lacking(const QString& platform, int argc, char** argv)
{
    // An entry may carry options after a colon: "offscreen:size" is judged as "offscreen".
    const QString name = platform.section(QLatin1Char(':'), 0, 0).trimmed();
    if (name == QLatin1String("xcb")) {
        const QString display = option(argc, argv, "display", qEnvironmentVariable("DISPLAY"));
        if (display.isEmpty())
            return QStringLiteral("nessuno schermo grafico disponibile (la variabile DISPLAY è vuota: il programma "
                                  "non è stato avviato da una sessione grafica).");
        switch (xDisplayAnswers(display.toLocal8Bit())) {
        case XAnswer::Yes:
            return {};
        case XAnswer::NoLibrary:
            return QStringLiteral("manca la libreria libxcb.so.1, necessaria per aprire le finestre: installarla "
                                  "con scripts/install-deps.sh.");
        case XAnswer::No:
            return QStringLiteral("lo schermo grafico %1 (variabile DISPLAY) non risponde: la sessione grafica è "
                                  "chiusa o non concede l'accesso a questo utente.")
                .arg(display);
        }
    }
    // A prefix test, so variants such as "wayland-egl" take the same checks.
    if (name.startsWith(QLatin1String("wayland"))) {
        // The toolkit would end the program in English on each of these.
        if (!hasPlatformModule(QStringLiteral("wayland")))
            return QStringLiteral("manca il modulo Wayland delle librerie Qt (pacchetto qt6-wayland): installarlo con "
                                  "sudo apt-get install qt6-wayland, oppure avviare il programma con "
                                  "QT_QPA_PLATFORM=xcb.");
        // WAYLAND_SOCKET hands over a connection already open, so there is no socket name to try.
        if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
            return {};
        const QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
        if (display.isEmpty())
            return QStringLiteral("nessuno schermo Wayland disponibile (la variabile WAYLAND_DISPLAY è vuota).");
        if (!waylandAnswers(display))
            return QStringLiteral("lo schermo Wayland %1 (variabile WAYLAND_DISPLAY) non risponde: la sessione grafica "
                                  "è chiusa o non è di questo utente.")
                .arg(display);
    }
    // offscreen, minimal, vnc, the framebuffer: they need no session.
    return {};
}

} // namespace

namespace {

// The toolkit tries each platform listed in turn; xcb when none is.
QStringList platformsTried(int argc, char** argv)
{
    // The command line wins over the environment. "wayland;xcb" gives two entries; an empty value,
    // or ";" alone, gives the single entry xcb, so the list is never empty and firstPlatform can
    // take its first element.
    const QString platforms = option(argc, argv, "platform", qEnvironmentVariable("QT_QPA_PLATFORM"));
    const QStringList listed = platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return listed.isEmpty() ? QStringList{QStringLiteral("xcb")} : listed;
}

} // namespace

QString firstPlatform(int argc, char** argv)
{
    return platformsTried(argc, argv).constFirst().section(QLatin1Char(':'), 0, 0).trimmed();
}

QString missingDisplay(int argc, char** argv, const QString& program)
{
    QString first;
    for (const QString& platform : platformsTried(argc, argv)) {
        const QString missing = lacking(platform, argc, argv);
        if (missing.isEmpty())
            return {};
        // With "wayland;xcb" and both failing, the message explains Wayland, the platform listed
        // first.
        if (first.isEmpty())
            first = missing;
    }
    if (first.isEmpty())
        return {};
    // The program as it was started, wherever it is (installed or built).
    QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    // The link reads empty where /proc is not available; then the path comes from argv[0], or from
    // the program's name when there are no arguments.
    if (self.isEmpty())
        self = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath() : program;
    // Quoted so that the commands suggested below can be pasted into a shell as they are.
    if (self.contains(QLatin1Char(' ')) || self.contains(QLatin1Char('\'')))
        self = QLatin1Char('"') + self + QLatin1Char('"');
    // The three values go in with one arg call, so a "%1" inside a path is not itself replaced.
    return QStringLiteral("%1 non può aprire le sue finestre: %2\n"
                          "Avviarlo dal desktop di una sessione grafica. Senza schermo (un server, una prova "
                          "automatica) avviarlo su uno schermo virtuale con xvfb-run -a %3 (pacchetto xvfb), "
                          "oppure con QT_QPA_PLATFORM=offscreen %3 (le finestre non si vedono).")
        .arg(program, first, self);
}

// True means that no listed platform is usable and the reason has gone to standard error; false
// means nothing was printed.
bool reportMissingDisplay(int argc, char** argv, const QString& program)
{
    const QString text = missingDisplay(argc, argv, program);
    if (text.isEmpty())
        return false;
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    return true;
}

} // namespace plat
