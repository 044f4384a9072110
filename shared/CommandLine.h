#pragma once
// The report programs' command line: parts each preceded by "-". Given as
// one argument, the line is split at every "-" (a part cannot hold one);
// given as several arguments, each argument is one part and only its
// leading "-" is dropped, so folders with a dash in their name work.
#include <QString>
#include <QStringList>

namespace report {

// Part n of one command-line text: the text between the (n+1)-th "-" and
// the next one; empty when there is no such part.
QString commandPart(const QString& line, int n);

// Part n of the program's arguments (without the program name).
QString GetCommandPart(const QStringList& arguments, int n);

} // namespace report
