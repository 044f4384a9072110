// kind: print_file
#include <QTextDocument>
#include <QTextDocumentWriter>
// The suffix of path chooses the format, as none is set; doc is only read.
bool planted(const QTextDocument& doc, const QString& path) { QTextDocumentWriter w(path); return w.write(&doc); }
