#pragma once
// A virtual X display (Xvfb) of a test's own, for a program that must
// meet a desktop's platform (xcb) and its threads, never the developer's
// display: the server picks a free display number itself, and ends with
// the object.
#include <QProcess>
#include <QString>

namespace plat::testing {

class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N" once the server answers; empty when it could not be started
    // (error() says why).
    QString name() const { return m_name; }
    QString error() const { return m_error; }

private:
    QProcess m_server;
    QString m_name, m_error;
};

} // namespace plat::testing
