#pragma once
// What a power cut can leave of a file written without syncs, made on
// purpose: its pages zeroed, garbled, cut short inside its first page,
// its first page's schema garbled behind a sound header, or a sound
// database with none of its tables.
#include <QString>
#include <QStringList>

namespace plat::testing {

// The damages below, by name: "zeroed", "garbled", "half a page",
// "schema garbled", "no tables". ("pages garbled", every page but the
// first, is for a file of more than one page.)
QStringList fileDamages();
// Damages the file at path as named; false when it could not.
bool damageFile(const QString& path, const QString& damage);

} // namespace plat::testing
