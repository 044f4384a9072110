#pragma once
// The build's tool run as a plain child process on a test's program
// folder, its output kept in files (a case run as another user can write
// them too), and what the tests of names in the data folder share.
#include "framework/app/Application.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Unprivileged.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>

namespace toolruns {

struct Run {
    int exit = -1;
    QString out, err;
};

inline QString quoted(const QString& text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

inline QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// The build's tool, by its path in the build tree (a case run as another
// user names it among the programs it runs).
inline QString toolProgram()
{
    return QStringLiteral(BUILD_DIR "/program/brontesa-dati");
}

// What a database's header asks for (its bytes 18 and 19): "rollback"
// (1 1), "wal" (2 2), "missing", or the bytes as they are.
inline QByteArray journalMode(const QString& database)
{
    QFile f(database);
    if (!f.open(QIODevice::ReadOnly))
        return "missing";
    const QByteArray bytes = f.read(20).mid(18, 2);
    if (bytes == QByteArray("\1\1", 2))
        return "rollback";
    if (bytes == QByteArray("\2\2", 2))
        return "wal";
    return bytes.toHex();
}

// killAfter > 0: a run that hangs is killed then (exit 137).
inline Run tool(const QStringList& args, const QString& outputs, int killAfter = 0)
{
    QString command = killAfter > 0 ? QStringLiteral("timeout -s KILL %1 ").arg(killAfter) : QString();
    command += quoted(plat::testing::runnable(toolProgram()));
    for (const QString& a : args)
        command += QLatin1Char(' ') + quoted(a);
    const QString out = QDir(outputs).filePath(QStringLiteral("out.txt"));
    const QString err = QDir(outputs).filePath(QStringLiteral("err.txt"));
    command += QStringLiteral(" >%1 2>%2 </dev/null").arg(quoted(out), quoted(err));
    const int status = std::system(QFile::encodeName(command).constData());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(out), readText(err)};
}

// A backup of the program folder's database made by the tool into to: the
// first of a test's run, whose program folders all start alike; each later
// one is a copy of that backup's bytes (a run of the tool less a case).
inline void backupOfAFreshFolder(const QString& to, const QString& outputs)
{
    static QByteArray made;
    if (made.isEmpty()) {
        const Run backup = tool({QStringLiteral("backup"), to}, outputs);
        if (backup.exit != 0) {
            qWarning("%s", qPrintable(backup.err));
            return;
        }
        QFile copy(to);
        if (copy.open(QIODevice::ReadOnly))
            made = copy.readAll();
        return;
    }
    QFile copy(to);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) || copy.write(made) != made.size())
        qWarning("%s: %s", qPrintable(to), qPrintable(copy.errorString()));
}

inline QByteArray hashOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A test's program folder (its data folder too), with a backup copy of
// its database in a folder outside it, and a folder for the tool's
// outputs, which whoever runs a case can write.
struct Lab {
    plat::testing::TestFolder folder;
    QTemporaryDir elsewhere;
    QTemporaryDir outputs;
    QString copy = elsewhere.filePath(QStringLiteral("copia.db"));

    Lab()
    {
        ::chmod(QFile::encodeName(outputs.path()).constData(), 0777);
        backupOfAFreshFolder(copy, outputs.path());
    }
};

// ConnStr.INI names database (a shared folder's, as connessione writes it).
inline void nameInConnStr(const QString& database)
{
    Datovia::Application app;
    QString text = Datovia::Application::connectionStringFor(database);
    app.CriptPwD(text);
    app.SaveConnStr(Datovia::Application::connStrFile(), text);
}

// The suite started as a user starts it, driven from its standard input
// as a script's run drives it: what it showed (its boxes) until it was
// ready, then ended; killed past boundSeconds.
inline QString hostStart(int boundSeconds)
{
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRONTESA_COMMANDS"), QStringLiteral("1"));
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(QStringLiteral(BUILD_DIR "/program/Brontesa2"), QStringList{});
    QString shown;
    while (!shown.contains(QStringLiteral("pronto\n")) && host.waitForReadyRead(boundSeconds * 1000))
        shown += QString::fromUtf8(host.readAllStandardOutput());
    host.write("fine\n");
    host.closeWriteChannel();
    if (!host.waitForFinished(boundSeconds * 1000))
        host.kill();
    host.waitForFinished();
    return shown + QString::fromUtf8(host.readAllStandardOutput());
}

// The program itself, started as a user starts it and driven line by line
// (BRONTESA_COMMANDS); what it showed, with the boxes it raised before each
// answer. Each answer is awaited at most boundSeconds (a guard against a
// hang, never a measure).
class DrivenHost {
public:
    explicit DrivenHost(int boundSeconds)
        : m_bound(boundSeconds)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRONTESA_COMMANDS"), QStringLiteral("1"));
        m_host.setProcessEnvironment(env);
        m_host.setProcessChannelMode(QProcess::MergedChannels);
        m_host.start(QStringLiteral(BUILD_DIR "/program/Brontesa2"), QStringList{});
    }
    ~DrivenHost()
    {
        m_host.closeWriteChannel();
        if (!m_host.waitForFinished(m_bound * 1000))
            m_host.kill();
        m_host.waitForFinished();
    }
    DrivenHost(const DrivenHost&) = delete;
    DrivenHost& operator=(const DrivenHost&) = delete;
    // Whether the program answered line after what it had shown from.
    bool answered(const QString& line, qsizetype from = 0)
    {
        while (shown.indexOf(line + QLatin1Char('\n'), from) < 0) {
            if (!m_host.waitForReadyRead(m_bound * 1000))
                return false;
            shown += QString::fromUtf8(m_host.readAllStandardOutput());
        }
        return true;
    }
    bool command(const QString& line)
    {
        const qsizetype from = shown.size();
        m_host.write(line.toUtf8() + '\n');
        return answered(QStringLiteral("fatto ") + line, from);
    }
    // What the program showed for command.
    QString told(const QString& line)
    {
        const qsizetype from = shown.size();
        return command(line) ? shown.mid(from) : QStringLiteral("(nessuna risposta a %1) ").arg(line) + shown;
    }
    bool finish()
    {
        m_host.write("fine\n");
        return m_host.waitForFinished(m_bound * 1000);
    }
    QString shown;

private:
    int m_bound;
    QProcess m_host;
};

} // namespace toolruns
