// kind: qtemporary
#include <QTemporaryFile>
// The unique name is made by open(); the file is removed when f is destroyed.
bool planted(const QString& pattern) { QTemporaryFile f(pattern); return f.open(); }
