#include "platform/testing/VirtualDisplay.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace plat::testing {

VirtualDisplay::VirtualDisplay()
{
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (server.isEmpty()) {
        m_error = QStringLiteral("Xvfb is not installed (scripts/install-deps.sh installs it)");
        return;
    }
    // The server is no program under test: whatever a test preloads into
    // those (a system that refuses threads) stays out of it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LD_PRELOAD"));
    m_server.setProcessEnvironment(env);
    // -displayfd: the server takes a free number and writes it once it
    // listens.
    m_server.start(server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1280x1024x24")});
    QByteArray said;
    // Only a guard against a server that never answers.
    const QDeadlineTimer guard(60000 * std::max(1, qEnvironmentVariableIntValue("BRONTESA_TEST_TIME_SCALE")));
    while (!said.contains('\n') && m_server.state() != QProcess::NotRunning && !guard.hasExpired())
        if (m_server.waitForReadyRead(int(std::max<qint64>(1, guard.remainingTime()))))
            said += m_server.readAllStandardOutput();
    bool number = false;
    const int display = said.trimmed().toInt(&number);
    if (!number) {
        m_error = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        return;
    }
    m_name = QStringLiteral(":%1").arg(display);
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(10000)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}

} // namespace plat::testing
