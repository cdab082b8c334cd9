/*
 * Reads, writes and removes an item's extended attributes by turning its URL into a path for the
 * platform layer.
 */
#include "utilities/UrlExtendedAttributes.h"

#include "platform/ExtendedAttributes.h"

#include <string>

namespace quorvel {

std::optional<QByteArray> extendedAttribute(const FileUrl& url, std::string_view forName)
{
    auto value = ExtendedAttributes::get(url.path(), forName);
    return value ? value.value() : std::nullopt;
}

void setExtendedAttribute(const FileUrl& url, const QByteArray& data, std::string_view forName)
{
    // The std::string copy supplies the terminating NUL that c_str() needs, and it lives until the
    // whole statement has ended.
    ExtendedAttributes::set(url.path(), forName, data).throwIfFailed(std::string(forName).c_str());
}

void removeExtendedAttribute(const FileUrl& url, std::string_view forName)
{
    ExtendedAttributes::remove(url.path(), forName).throwIfFailed(std::string(forName).c_str());
}

} // namespace quorvel
