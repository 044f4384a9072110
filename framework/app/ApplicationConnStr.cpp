// Application's connection-string members: the file itself is read and
// written beside the connection.
#include "framework/app/Application.h"

#include "framework/access/ConnStrFile.h"
#include "platform/core/RuntimeError.h"

namespace Datovia {

// Keeps no state of its own; a parent, when given, deletes the object as Qt does for its children.
Application::Application(QObject* parent)
    : QObject(parent)
{
}

QByteArray Application::toAnsi(const QString& text) { return connstr::toAnsi(text); }
QString Application::fromAnsi(const QByteArray& bytes) { return connstr::fromAnsi(bytes); }
QByteArray Application::scramble(const QByteArray& bytes) { return connstr::scramble(bytes); }

void Application::CriptPwD(QString& Password) { connstr::cript(Password); }

// Both ways of failing are dropped here: an error raised and the reason returned as text. A caller
// that must know whether the file was written uses writeConnStr.
void Application::SaveConnStr(const QVariant& FileName, const QVariant& ConnString)
{
    // Reports nothing, as the interface says; writeConnStr says why.
    plat::ignoreErrors([&] { connstr::writeConnStr(FileName.toString(), ConnString.toString()); });
}

void Application::LoadConnStr(const QVariant& FileName, QVariant& ConnString)
{
    // The file is loaded before the assignment, so when load raises an error ConnString keeps the
    // value it came with.
    ConnString = connstr::load(FileName.toString());
}

QString Application::writeConnStr(const QString& path, const QString& scrambled)
{
    // Failure comes back as a non-empty text, so the caller has to test the result.
    return connstr::writeConnStr(path, scrambled);
}

QStringList Application::takeOverOlderInstall() { return connstr::takeOverOlderInstall(); }
QString Application::defaultConnectionString() { return connstr::defaultConnectionString(); }
QString Application::connectionStringFor(const QString& path) { return connstr::connectionStringFor(path); }
QString Application::connStrFile() { return connstr::connStrFile(); }
QString Application::connStrTarget() { return connstr::connStrTarget(); }

} // namespace Datovia
