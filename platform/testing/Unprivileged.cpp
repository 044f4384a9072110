#include "platform/testing/Unprivileged.h"

#include "platform/testing/TestFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ftw.h>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace plat::testing {

namespace {

// Set in the program that runs one case again to become the user.
const char kOwnRun[] = "BRONTESA_UNPRIVILEGED_CASE";

uid_t g_uid = 65534;
gid_t g_gid = 65534;

int giveTo(const char* path, const struct stat*, int, FTW*)
{
    return ::lchown(path, g_uid, g_gid) == 0 ? 0 : 1;
}

void findUser()
{
    if (const passwd* nobody = ::getpwnam("nobody"))
        g_uid = nobody->pw_uid;
    if (const group* nogroup = ::getgrnam("nogroup"))
        g_gid = nogroup->gr_gid;
}

// This program, run again for the current case alone, its exit status
// (-1 when it could not start or did not end by itself).
int runCaseAgain()
{
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    QByteArray which = QTest::currentTestFunction();
    if (const char* tag = QTest::currentDataTag(); tag && *tag)
        which += QByteArray(":") + tag;
    std::vector<char*> argv{const_cast<char*>(program.constData()), which.data(), nullptr};
    QByteArray mark = QByteArray(kOwnRun) + "=1";
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, kOwnRun, sizeof kOwnRun - 1) != 0)
            env.push_back(*e);
    env.push_back(mark.data());
    env.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = 0;
    if (::posix_spawn(&child, program.constData(), nullptr, nullptr, argv.data(), env.data()) != 0)
        return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The copies made for the unprivileged user: the folder, and each
// program's copy by its path in the build tree.
struct Copies {
    std::unique_ptr<QTemporaryDir> folder;
    QHash<QString, QString> programs;
};
Copies& copies()
{
    static Copies c;
    return c;
}

bool inBuildTree(const QString& path)
{
    static const QString build = QFileInfo(QStringLiteral(BRONTESA_BUILD_DIR)).canonicalFilePath() + QLatin1Char('/');
    return QFileInfo(path).canonicalFilePath().startsWith(build);
}

// The build's libraries the loader gives program (ldd), by path; empty
// with why set when it cannot tell.
QStringList buildLibrariesOf(const QString& program, QString* why)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    if (!ldd.waitForFinished(-1) || ldd.exitStatus() != QProcess::NormalExit || ldd.exitCode() != 0) {
        *why = QStringLiteral("ldd %1 did not tell its libraries: %2%3")
                   .arg(program, ldd.errorString(), QString::fromLocal8Bit(ldd.readAllStandardError()));
        return {};
    }
    QStringList found;
    for (const QString& line : QString::fromLocal8Bit(ldd.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // "\tlibDatovia.so => /.../program/libDatovia.so (0x...)"
        const QString path = line.section(QStringLiteral(" => "), 1).section(QStringLiteral(" ("), 0, 0).trimmed();
        if (line.contains(QStringLiteral("not found"))) {
            *why = QStringLiteral("ldd %1: %2").arg(program, line.trimmed());
            return {};
        }
        if (!path.isEmpty() && inBuildTree(path))
            found << path;
    }
    return found;
}

// file under its own name in folder, readable and runnable by everyone:
// a second name where the file already is that and the disk allows it
// (its mode and owner stay the build's), else a copy.
bool placeIn(const QString& folder, const QString& file, QString* why)
{
    const QString to = QDir(folder).filePath(QFileInfo(file).fileName());
    if (QFileInfo::exists(to))
        return true;
    const QString real = QFileInfo(file).canonicalFilePath();
    struct stat st {};
    const bool open = ::stat(QFile::encodeName(real).constData(), &st) == 0 && (st.st_mode & 0005) == 0005;
    if (open && ::link(QFile::encodeName(real).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (!copyFile(real, to) || ::chmod(QFile::encodeName(to).constData(), 0755) != 0) {
        *why = QStringLiteral("%1 could not be copied to %2").arg(file, folder);
        return false;
    }
    return true;
}

// Copies programs, the build's libraries they load and the build's
// libraries preloaded into this process (a slow disk's) into a folder of
// their own the user reaches; the programs started from here on, as that
// user, load them from there. Empty, or why it could not.
QString copyForTheUser(const QStringList& programs)
{
    // The loader takes them apart at colons and spaces alike.
    QStringList preloaded = QString::fromLocal8Bit(qgetenv("LD_PRELOAD"))
                                .split(QRegularExpression(QStringLiteral("[ :]")), Qt::SkipEmptyParts);
    const bool preloadsBuild = std::any_of(preloaded.begin(), preloaded.end(), inBuildTree);
    if (programs.isEmpty() && !preloadsBuild)
        return {};
    Copies& made = copies();
    made.folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("brontesa-programmi-XXXXXX")));
    const QString folder = made.folder->path();
    if (!made.folder->isValid() || ::chmod(QFile::encodeName(folder).constData(), 0755) != 0)
        return QStringLiteral("no folder for the programs' copies in %1").arg(QDir::tempPath());
    QString why;
    for (const QString& program : programs) {
        if (!placeIn(folder, program, &why))
            return why;
        const QStringList libraries = buildLibrariesOf(program, &why);
        if (!why.isEmpty())
            return why;
        for (const QString& library : libraries)
            if (!placeIn(folder, library, &why))
                return why;
        made.programs.insert(program, QDir(folder).filePath(QFileInfo(program).fileName()));
    }
    for (QString& library : preloaded) {
        if (!inBuildTree(library))
            continue;
        if (!placeIn(folder, library, &why))
            return why;
        library = QDir(folder).filePath(QFileInfo(library).fileName());
    }
    // The folder the user's, so that it goes with the case's end; the
    // files in it stay as they are.
    if (::chown(QFile::encodeName(folder).constData(), g_uid, g_gid) != 0)
        return QStringLiteral("%1 could not be given to the unprivileged user").arg(folder);
    const QByteArray paths = qgetenv("LD_LIBRARY_PATH");
    qputenv("LD_LIBRARY_PATH", QFile::encodeName(folder) + (paths.isEmpty() ? QByteArray() : ":" + paths));
    qputenv("LD_PRELOAD", QFile::encodeName(preloaded.join(QLatin1Char(':'))));
    return {};
}

} // namespace

bool privileged()
{
    return ::geteuid() == 0;
}

unsigned unprivilegedGroup()
{
    findUser();
    return g_gid;
}

void asUnprivileged(const QStringList& reachable, const std::function<void()>& body, const QStringList& programs)
{
    if (!privileged()) {
        body();
        return;
    }
    findUser();
    if (qEnvironmentVariableIsSet(kOwnRun)) {
        // The case's own program: the user is become for good (every
        // thread with it), and the rest of the case runs as that user.
        for (const QString& folder : reachable)
            QVERIFY2(::nftw(QFile::encodeName(folder).constData(), giveTo, 32, FTW_PHYS) == 0, qPrintable(folder));
        const QString notCopied = copyForTheUser(programs);
        QVERIFY2(notCopied.isEmpty(),
                 qPrintable(QStringLiteral("the programs of the case could not be put where the unprivileged user "
                                           "reaches them: ") +
                            notCopied));
        QVERIFY2(::setgroups(0, nullptr) == 0 && ::setgid(g_gid) == 0 && ::setuid(g_uid) == 0 && !privileged(),
                 "could not become an unprivileged user");
        body();
        return;
    }
    const int status = runCaseAgain();
    QVERIFY2(status >= 0, "the case as an unprivileged user could not run, or ended abnormally");
    QVERIFY2(status == 0, "the case failed as an unprivileged user (above)");
}

bool goOnUnprivileged(const QStringList& reachable, const QStringList& programs)
{
    bool here = false;
    asUnprivileged(reachable, [&] { here = true; }, programs);
    return here;
}

QString runnable(const QString& path)
{
    if (qEnvironmentVariableIsSet(kOwnRun) && !privileged() && !copies().programs.contains(path))
        qWarning("%s is started from the build tree as the unprivileged user, which may not reach it: name it "
                 "among the programs the case runs as that user",
                 qPrintable(path));
    return copies().programs.value(path, path);
}

} // namespace plat::testing
