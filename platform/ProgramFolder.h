#pragma once
#include <QString>

namespace plat {

// The program folder: where the libraries, ConnStr.INI, the delivered
// databases and Guida/ live. It is the folder of the installed libraries,
// or $BRONTESA_PROGRAM_DIR when set (each test gets its own).
QString programFolder();

// A path below the program folder ("tessaro.db", "ComponenteStampa/...").
QString programPath(const QString& relative);

} // namespace plat
