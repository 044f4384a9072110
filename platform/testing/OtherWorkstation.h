#pragma once
// Another workstation on the test's database: a second program that makes
// one change through the suite's screens, as a user makes it, and ends.
// The test runs it and waits; the program answers every question "Sì",
// drives every dialog it opens and prints "done" and the messages it met
// other than questions.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace plat::testing {

// The test's side: runs program with args and waits until its change is
// saved; fails the test unless it ended well and met no message.
void otherWorkstation(const QString& program, const QStringList& args);

// The program's side, its whole main(): argv[1] names the change, argv[2]
// its record's key. change makes it and returns false when it has no such
// change or finds no such record (the program then ends with 3).
int runWorkstation(int argc, char** argv,
                   const std::function<bool(const QByteArray& change, const QString& key)>& change);

// The row of a screen's list whose text in column is text, clicked where
// it is drawn; false when no row shows it.
bool pickRowShowing(QWidget* screen, const QString& list, int column, const QString& text);

} // namespace plat::testing
