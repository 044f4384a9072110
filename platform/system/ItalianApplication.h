#pragma once
// Every program of the suite (the host and the two report programs) runs
// in Italian whatever the machine's language: the default locale, and
// Qt's own dialogs (files, printer, fonts) translated.
class QCoreApplication;

namespace plat {

void runInItalian(QCoreApplication& app);

} // namespace plat
