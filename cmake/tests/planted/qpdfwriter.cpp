// kind: print_file
#include <QPdfWriter>
void planted(const QString& path) { QPdfWriter w(path); }
