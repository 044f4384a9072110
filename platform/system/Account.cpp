/*
 * Names the effective user from the password database, falling back to the numeric user id.
 */
#include "platform/system/Account.h"

#include <pwd.h>
#include <unistd.h>

namespace plat {

QString loginName()
{
    if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_name)
        return QString::fromLocal8Bit(user->pw_name);
    return QString::number(::geteuid());
}

} // namespace plat
