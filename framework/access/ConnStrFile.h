#pragma once
// The connection-string file ConnStr.INI: one little-endian record (tag 8,
// byte count, Windows-1252 bytes of the scrambled text), or nothing. The
// connection reads it here; Application offers the same to the screens.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Datovia::connstr {

// Byte-level forms (the file holds Windows-1252 bytes and the scrambled
// text may hold zero bytes).
QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);
QByteArray scramble(const QByteArray& bytes);
// Scrambles or unscrambles in place (the same call both ways).
void cript(QString& text);

// The file's scrambled text; an absent file gives the default scrambled
// (the file is not created); a damaged or unreadable one is an error
// (error 75), never the default.
QString load(const QString& path);
// The connection the suite uses, in clear: the file it reads, unscrambled.
QString stored();
// Writes the file (readable by every user); the empty text, or why it
// could not be written (the old file stays).
QString writeConnStr(const QString& path, const QString& scrambled);

// The built-in default connection string, and the same form for a
// database file's path.
QString defaultConnectionString();
QString connectionStringFor(const QString& path);
// The file the suite reads (the data folder's; an older install's in the
// program folder while it cannot be taken over) and the one the
// connection command writes (the data folder's).
QString connStrFile();
QString connStrTarget();
// What an older install kept in its program folder taken over into the
// data folder (see Application::takeOverOlderInstall).
QStringList takeOverOlderInstall();

} // namespace Datovia::connstr
