#pragma once
// Who runs the program: the suite keeps no accounts of its own, so a user
// is the system's.
#include <QString>

namespace plat {

// The login name of the user the program runs as (their number when the
// system has no name for it).
QString loginName();

} // namespace plat
