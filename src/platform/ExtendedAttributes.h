// ExtendedAttributes: an item's extended attributes by their macOS name ("com.apple.FinderInfo"),
// kept on Linux as the "user." attribute of that name. Stateless; any thread.
// Absent (ENODATA) is a value, not an error; ENOTSUP and EPERM are errors.
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

class ExtendedAttributes {
public:
    enum class Links { follow, describe };

    /// The Linux name for a macOS attribute name: "user." + name.
    static std::string linuxName(std::string_view name);

    /// The value's bytes; none when the item has no such attribute.
    static Result<std::optional<QByteArray>> get(const QByteArray& path, std::string_view name,
                                                 Links links = Links::follow);
    /// The value's length in bytes without reading it; none when absent.
    static Result<std::optional<std::int64_t>> length(const QByteArray& path, std::string_view name,
                                                      Links links = Links::follow);
    /// Creates the attribute or replaces its whole value.
    static Status set(const QByteArray& path, std::string_view name, const QByteArray& bytes,
                      Links links = Links::follow);
    /// Removes the attribute; ENODATA when it was not there.
    static Status remove(const QByteArray& path, std::string_view name, Links links = Links::follow);
    /// The macOS names of the item's "user." attributes.
    static Result<QList<QByteArray>> names(const QByteArray& path, Links links = Links::follow);
};

} // namespace quorvel
