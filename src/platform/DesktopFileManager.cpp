/*
 * Both public methods pass their URIs to one helper, which makes a blocking session-bus call and
 * turns a failure into text.
 */
#include "platform/DesktopFileManager.h"

#include "platform/StringTables.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace quorvel {

namespace {

// The result reads inversely: an optional that holds a value means failure, so testing it as a
// bool is true on error.
std::optional<QString> call(const char* method, const QStringList& uris)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return localized(QStringLiteral("no session bus: %1")).arg(bus.lastError().message());
    QDBusMessage message = QDBusMessage::createMethodCall(QLatin1String(DesktopFileManager::service),
                                                          QLatin1String(DesktopFileManager::objectPath),
                                                          QLatin1String(DesktopFileManager::service),
                                                          QLatin1String(method));
    // Order and types form the D-Bus signature "ass": two URIs still travel as one array argument,
    // followed by the string.
    message << uris << QString(); // the second argument is the start-up notification id
    const QDBusMessage reply = bus.call(message, QDBus::Block, DesktopFileManager::timeoutMs);
    // A timeout also arrives here, as an error reply made by Qt.
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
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
