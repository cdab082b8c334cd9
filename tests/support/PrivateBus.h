// PrivateBus: a dbus-daemon of the test executable's own, made the session bus before anything
// connects to it; one per process, shared by every test that needs a bus. Empty address when
// dbus-daemon is missing.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace quorvel::test {

class PrivateBus {
public:
    PrivateBus()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return;
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            return;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    }
    ~PrivateBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(2000);
    }
    const QString& address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

inline PrivateBus& bus()
{
    static PrivateBus instance;
    return instance;
}

} // namespace quorvel::test
