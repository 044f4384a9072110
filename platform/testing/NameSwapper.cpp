/*
 * Swaps a file name between its real file and a symbolic link, either once (putLinkOver) or over
 * and over in a forked child. The child and the test share one mapped counter; stop() ends the
 * child before it repairs the names.
 */
#include "platform/testing/NameSwapper.h"

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plat::testing {

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

bool putLinkOver(const QString& name, const QString& target, const QString& aside)
{
    const QByteArray link = encoded(name + QStringLiteral(".collegamento"));
    if (!aside.isEmpty())
        ::rename(encoded(name).constData(), encoded(aside).constData());
    ::unlink(link.constData());
    // The link is made under a spare name because symlink fails on an existing one; the rename
    // then replaces the name in one step, never leaving it missing.
    return ::symlink(encoded(target).constData(), link.constData()) == 0 &&
           ::rename(link.constData(), encoded(name).constData()) == 0;
}

NameSwapper::NameSwapper(const QString& name, const QString& target)
    : m_name(name)
    , m_aside(name + QStringLiteral(".vero"))
{
    // Shared memory, so the child's counting is seen here; an ordinary member would be copied by
    // the fork.
    void* shared = ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return;
    m_rounds = new (shared) std::atomic<long>(0);
    const QFileInfo file(name);
    const QByteArray folder = encoded(file.absolutePath()), own = encoded(file.fileName()),
                     aside = encoded(QFileInfo(m_aside).fileName()), link = own + ".collegamento",
                     to = encoded(target);
    // The names are encoded beforehand, so the child's loop makes only system calls and allocates
    // nothing. The child never leaves the constructor.
    m_pid = ::fork();
    if (m_pid != 0)
        return;
    // Never outlives the test.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int at = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    for (;;) {
        ::renameat(at, own.constData(), at, aside.constData());
        ::unlinkat(at, link.constData(), 0);
        ::symlinkat(to.constData(), at, link.constData());
        ::renameat(at, link.constData(), at, own.constData());
        m_rounds->fetch_add(1);
        ::renameat(at, aside.constData(), at, own.constData());
    }
}

NameSwapper::~NameSwapper()
{
    stop();
    if (m_rounds)
        ::munmap(m_rounds, sizeof(std::atomic<long>));
}

long NameSwapper::rounds() const
{
    return m_rounds ? m_rounds->load() : 0;
}

void NameSwapper::stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    // The child is dead and reaped by now, so nothing can swap the name again after the repair
    // below. If it died with the file in place, the rename finds nothing aside and changes
    // nothing. The -1 turns a second stop(), such as the destructor's, into a no-op.
    m_pid = -1;
    ::rename(encoded(m_aside).constData(), encoded(m_name).constData());
    ::unlink(encoded(m_name + QStringLiteral(".collegamento")).constData());
}

} // namespace plat::testing
