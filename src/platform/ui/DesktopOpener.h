// DesktopOpener: opens items with the desktop's default application (QDesktopServices), handing it
// the raw-byte file URL's percent-encoded text, so that a name that is not UTF-8 reaches the
// launcher byte for byte. GUI thread only (QDesktopServices belongs to the GUI).
#pragma once

#include "platform/FileUrl.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace quorvel {

class DesktopOpener {
public:
    DesktopOpener() = delete;

    /// The URL as Qt takes it, parsed from the encoded text, never from a decoded path.
    static QUrl qtUrl(const FileUrl& url);
    /// Opens the item (a missing one is an error, not a launch); the reason on failure.
    static std::optional<QString> open(const FileUrl& url);
    /// Opens the item with the named application, the URL given as its argument.
    static std::optional<QString> open(const FileUrl& url, const QString& application);
};

} // namespace quorvel
