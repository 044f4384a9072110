// A copy of the database under way (BusyWait.h), as the waits of the
// other workstations see it.
#include "platform/work/BusyWait.h"

#include "platform/files/DataFiles.h"
#include "platform/files/SideFiles.h"

#include <fcntl.h>
#include <unistd.h>

namespace plat {

QString copyUnderWayFile(const QString& database)
{
    // Named as the side file is: from the checked folder and name.
    return besideName(database, QStringLiteral(".copia-in-corso"));
}

CopyUnderWay::CopyUnderWay(const QString& database)
    : m_path(copyUnderWayFile(database))
{
    // Said on the database file itself, which every name of it meets...
    lockDatabase(database, DatabaseByte::Copy, false, m_byte);
    // ...and through the notice, never through a link put in its place.
    const SideFile notice = openSideFile(m_path, true);
    m_fd = notice.fd;
    if (m_fd < 0)
        return;
    if (notice.made)
        shareLike(m_fd, fileNamed(database));
    // Shared: two copies at once (a scheduled one and the user's) both say so.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(m_fd, F_SETLK, &lock) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CopyUnderWay::~CopyUnderWay()
{
    // The file stays, unlocked: removing it could hide another copy's lock.
    if (m_fd >= 0)
        ::close(m_fd);
    unlockDatabase(m_byte);
}

bool copyUnderWay(const QString& database)
{
    if (databaseLocked(database, DatabaseByte::Copy))
        return true;
    // A copy by an earlier build says so through the notice only.
    const SideFile notice = openSideFile(copyUnderWayFile(database), false);
    if (notice.fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool held = ::fcntl(notice.fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(notice.fd);
    return held;
}

CopyStep::CopyStep(const QString& database)
{
    if (!database.isEmpty())
        lockDatabase(database, DatabaseByte::CopyStep, false, m_byte);
}

CopyStep::~CopyStep()
{
    unlockDatabase(m_byte);
}

bool copyStepUnderWay(const QString& database)
{
    return databaseLocked(database, DatabaseByte::CopyStep);
}

} // namespace plat
