#include "platform/DesktopFileManager.h"

#include "platform/StringTables.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

namespace quorvel {

namespace {

std::optional<QString> call(const char* method, const QStringList& uris)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return localized(QStringLiteral("There is no session bus to reach the file manager (%1)."))
            .arg(bus.lastError().message());
    QDBusMessage message = QDBusMessage::createMethodCall(QLatin1String(DesktopFileManager::service),
                                                          QLatin1String(DesktopFileManager::objectPath),
                                                          QLatin1String(DesktopFileManager::service),
                                                          QLatin1String(method));
    message << uris << QString(); // the second argument is the start-up notification id
    const QDBusMessage reply = bus.call(message, QDBus::Block, DesktopFileManager::timeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QString detail = reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
        static const QStringList absent = { QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
            QStringLiteral("org.freedesktop.DBus.Error.NoReply"), QStringLiteral("org.freedesktop.DBus.Error.Timeout"),
            QStringLiteral("org.freedesktop.DBus.Error.TimedOut"), QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner") };
        if (absent.contains(reply.errorName()))
            return localized(QStringLiteral("No file manager answered on the session bus (%1).")).arg(detail);
        return detail;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> DesktopFileManager::showItemProperties(const QStringList& uris)
{
    return call("ShowItemProperties", uris);
}

std::optional<QString> DesktopFileManager::showItems(const QStringList& uris)
{
    return call("ShowItems", uris);
}

} // namespace quorvel
