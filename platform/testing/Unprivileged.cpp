#include "platform/testing/Unprivileged.h"

#include <QFile>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <ftw.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plat::testing {

namespace {

uid_t g_uid = 65534;
gid_t g_gid = 65534;

int giveTo(const char* path, const struct stat*, int, FTW*)
{
    return ::lchown(path, g_uid, g_gid) == 0 ? 0 : 1;
}

} // namespace

bool privileged()
{
    return ::geteuid() == 0;
}

namespace {

void findUser()
{
    if (const passwd* nobody = ::getpwnam("nobody"))
        g_uid = nobody->pw_uid;
    if (const group* nogroup = ::getgrnam("nogroup"))
        g_gid = nogroup->gr_gid;
}

} // namespace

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
    for (const QString& folder : reachable)
        QVERIFY2(::nftw(QFile::encodeName(folder).constData(), giveTo, 32, FTW_PHYS) == 0, qPrintable(folder));
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        int code = 3;
        if (::setgroups(0, nullptr) == 0 && ::setgid(g_gid) == 0 && ::setuid(g_uid) == 0 && ::geteuid() != 0) {
            body();
            code = QTest::currentTestFailed() ? 1 : 0;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    QVERIFY2(WIFEXITED(status), "the case as an unprivileged user ended abnormally");
    QVERIFY2(WEXITSTATUS(status) != 3, "could not become an unprivileged user");
    QVERIFY2(WEXITSTATUS(status) == 0, "the case failed as an unprivileged user (above)");
}

} // namespace plat::testing
