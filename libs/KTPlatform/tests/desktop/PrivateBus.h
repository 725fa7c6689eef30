#pragma once

#include <QByteArray>
#include <QProcess>

namespace Testing {

/// A message bus daemon of the test's own, which nothing else on the machine talks to. It stops when this goes, so
/// disconnect from it first.
class PrivateBus {
public:
    PrivateBus() {
        m_daemon.start("dbus-daemon", {"--nofork", "--print-address", "--config-file", TEST_BUS_CONFIGURATION});
        if (m_daemon.waitForReadyRead()) {
            m_address = m_daemon.readLine().trimmed();
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    ~PrivateBus() {
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    /// Empty when the daemon could not be started.
    const QByteArray& address() const { return m_address; }

private:
    QProcess m_daemon;
    QByteArray m_address;
};

} // namespace Testing
