// kind: qdir_list
#include <QDirIterator>
// The loop ends only because next() moves the iterator on; a folder with no entries gives 0.
int planted(const QString& folder) { int n = 0; for (QDirIterator it(folder); it.hasNext(); it.next()) ++n; return n; }
