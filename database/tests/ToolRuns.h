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
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// What a thread of the process pid waits in when it waits on a pipe (to
// be opened, read or written), or nothing: the tool uses none, so a run
// found there is hung on a pipe someone put under a name it uses, and is
// known so at once, not by waiting out a bound.
inline QString waitingOnAPipe(pid_t pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString in = readText(tasks + QLatin1Char('/') + task + QStringLiteral("/wchan"));
        if (in == QLatin1String("wait_for_partner") || in == QLatin1String("fifo_open") ||
            in == QLatin1String("pipe_read") || in == QLatin1String("pipe_write"))
            return in;
    }
    return {};
}

// killAfter > 0: a run that hangs is killed then, or as soon as it waits
// on a pipe (exit 137, its output saying which).
inline Run tool(const QStringList& args, const QString& outputs, int killAfter = 0)
{
    const QByteArray program = QFile::encodeName(plat::testing::runnable(toolProgram()));
    QList<QByteArray> words{program};
    for (const QString& a : args)
        words << QFile::encodeName(a);
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const QByteArray out = QFile::encodeName(QDir(outputs).filePath(QStringLiteral("out.txt")));
    const QByteArray err = QFile::encodeName(QDir(outputs).filePath(QStringLiteral("err.txt")));
    // A plain fork: a case run as another user calls this from a process
    // forked off the test, where the toolkit's process machinery is not.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int o = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0)
        return {-1, {}, QStringLiteral("fork: ") + QString::fromLocal8Bit(std::strerror(errno))};
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(killAfter);
    QString hung;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (killAfter > 0) {
            hung = waitingOnAPipe(pid);
            if (hung.isEmpty() && std::chrono::steady_clock::now() > bound)
                hung = QStringLiteral("still running after %1 s").arg(killAfter);
            if (!hung.isEmpty()) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
        }
        ::usleep(20000);
    }
    Run run{WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1,
            readText(QFile::decodeName(out)), readText(QFile::decodeName(err))};
    if (!hung.isEmpty())
        run.out = QStringLiteral("[killed: %1] ").arg(hung) + run.out;
    return run;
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
