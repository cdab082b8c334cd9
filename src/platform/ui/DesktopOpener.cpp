/*
 * Both open() calls first stat the item, then pass on the percent-encoded URL. A returned text is
 * the reason for a failure; std::nullopt means only that the launch was started, not that the
 * application managed to show the item.
 */
#include "platform/ui/DesktopOpener.h"

#include "platform/StringTables.h"

#include <QDesktopServices>
#include <QProcess>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace quorvel {

namespace {

std::optional<QString> missingReason(const FileUrl& url)
{
    struct stat st;
    // stat follows symbolic links, so a link whose target is gone counts as missing too, with the
    // system's text for ENOENT.
    if (::stat(url.path().constData(), &st) == 0)
        return std::nullopt;
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QUrl DesktopOpener::qtUrl(const FileUrl& url)
{
    return QUrl::fromEncoded(url.toString().toLatin1(), QUrl::StrictMode);
}

std::optional<QString> DesktopOpener::open(const FileUrl& url)
{
    if (auto missing = missingReason(url))
        return missing;
    if (!QDesktopServices::openUrl(qtUrl(url)))
        return localized(QStringLiteral("no application could be started to open it"));
    return std::nullopt;
}

std::optional<QString> DesktopOpener::open(const FileUrl& url, const QString& application)
{
    if (auto missing = missingReason(url))
        return missing;
    if (!QProcess::startDetached(application, {url.toString()}))
        return localized(QStringLiteral("the application \"%1\" could not be started")).arg(application);
    return std::nullopt;
}

} // namespace quorvel
