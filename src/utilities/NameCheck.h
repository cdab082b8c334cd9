// The check every rename makes of a new name before it is used (the Info Window, the Rename dialog's
// preview, the batch rename). Pure functions of the bytes; any thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvel {

/// Why a name cannot be given to an item (empty, ".", "..", a "/" or NUL, over 255 bytes, or a
/// leading "._", which marks Mac metadata); none when it can.
std::optional<QString> refusedNameReason(const QByteArray& name);

/// Why a name that can be given may still surprise: one that begins with "." (an empty base name,
/// as in ".jpg") hides the item on Linux. None when the old name was hidden already, or when
/// there is nothing to say.
std::optional<QString> nameWarningReason(const QByteArray& name, const QByteArray& oldName = {});

} // namespace quorvel
