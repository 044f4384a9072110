// kind: qlockfile
#include <QLockFile>
// A timeout of 0 does not wait; a lock obtained is released again on return.
bool planted(const QString& path) { QLockFile lock(path); return lock.tryLock(0); }
