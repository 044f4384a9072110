#pragma once
// A test's own writes that set its scene: no sync for any of them. On a
// slow disk a sync for each would spend the test's time, while the
// program's own syncs stay what they are.
#include <QByteArray>
#include <QString>

namespace plat::testing {

// Runs SQL straight on a database file (fixtures), failing the test on
// error. Returns the first column of the first row, if any.
QString sceneSql(const QString& database, const QString& statement);
// Writes a file whole: whether it did.
bool writeSceneFile(const QString& path, const QByteArray& content);

} // namespace plat::testing
