#include "platform/testing/Unprivileged.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ftw.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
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

void asUnprivileged(const QStringList& reachable, const std::function<void()>& body)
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
        QVERIFY2(::setgroups(0, nullptr) == 0 && ::setgid(g_gid) == 0 && ::setuid(g_uid) == 0 && !privileged(),
                 "could not become an unprivileged user");
        body();
        return;
    }
    const int status = runCaseAgain();
    QVERIFY2(status >= 0, "the case as an unprivileged user could not run, or ended abnormally");
    QVERIFY2(status == 0, "the case failed as an unprivileged user (above)");
}

bool goOnUnprivileged(const QStringList& reachable)
{
    bool here = false;
    asUnprivileged(reachable, [&] { here = true; });
    return here;
}

} // namespace plat::testing
