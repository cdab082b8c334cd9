#include "platform/ExtendedAttributes.h"

#include "platform/Errors.h"

#include <sys/xattr.h>

namespace quorvel {

namespace {

constexpr std::string_view userPrefix = "user.";

ssize_t getRaw(const QByteArray& path, const std::string& name, void* buf, size_t size,
               ExtendedAttributes::Links links)
{
    return errors::retryingEintr([&] {
        return links == ExtendedAttributes::Links::follow
                   ? ::getxattr(path.constData(), name.c_str(), buf, size)
                   : ::lgetxattr(path.constData(), name.c_str(), buf, size);
    });
}

ssize_t listRaw(const QByteArray& path, char* buf, size_t size, ExtendedAttributes::Links links)
{
    return errors::retryingEintr([&] {
        return links == ExtendedAttributes::Links::follow ? ::listxattr(path.constData(), buf, size)
                                                          : ::llistxattr(path.constData(), buf, size);
    });
}

// Asks for the size, then reads; when the value grew in between (ERANGE), asks again.
template <class Read>
Result<std::optional<QByteArray>> readSized(Read&& read)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return errors::isNoAttribute(errno) ? Result<std::optional<QByteArray>>(std::nullopt)
                                                : Result<std::optional<QByteArray>>(lastError());
        QByteArray buf(static_cast<qsizetype>(size), '\0');
        const ssize_t got = read(buf.data(), buf.size());
        if (got >= 0) {
            buf.resize(static_cast<qsizetype>(got)); // what the read returned, not what was asked
            return std::optional<QByteArray>(std::move(buf));
        }
        if (errno != ERANGE)
            return errors::isNoAttribute(errno) ? Result<std::optional<QByteArray>>(std::nullopt)
                                                : Result<std::optional<QByteArray>>(lastError());
    }
    return lastError(ERANGE);
}

} // namespace

std::string ExtendedAttributes::linuxName(std::string_view name)
{
    std::string full(userPrefix);
    full.append(name);
    return full;
}

Result<std::optional<QByteArray>> ExtendedAttributes::get(const QByteArray& path, std::string_view name,
                                                          Links links)
{
    const std::string full = linuxName(name);
    return readSized([&](char* buf, qsizetype size) {
        return getRaw(path, full, buf, static_cast<size_t>(size), links);
    });
}

Result<std::optional<std::int64_t>> ExtendedAttributes::length(const QByteArray& path, std::string_view name,
                                                               Links links)
{
    const ssize_t size = getRaw(path, linuxName(name), nullptr, 0, links);
    if (size >= 0)
        return std::optional<std::int64_t>(size);
    if (errors::isNoAttribute(errno))
        return std::optional<std::int64_t>();
    return lastError();
}

Status ExtendedAttributes::set(const QByteArray& path, std::string_view name, const QByteArray& bytes,
                               Links links)
{
    const std::string full = linuxName(name);
    const int r = errors::retryingEintr([&] {
        const auto size = static_cast<size_t>(bytes.size());
        return links == Links::follow ? ::setxattr(path.constData(), full.c_str(), bytes.constData(), size, 0)
                                      : ::lsetxattr(path.constData(), full.c_str(), bytes.constData(), size, 0);
    });
    return r == 0 ? Status() : Status(lastError());
}

Status ExtendedAttributes::remove(const QByteArray& path, std::string_view name, Links links)
{
    const std::string full = linuxName(name);
    const int r = errors::retryingEintr([&] {
        return links == Links::follow ? ::removexattr(path.constData(), full.c_str())
                                      : ::lremovexattr(path.constData(), full.c_str());
    });
    return r == 0 ? Status() : Status(lastError());
}

Result<QList<QByteArray>> ExtendedAttributes::names(const QByteArray& path, Links links)
{
    auto raw = readSized([&](char* buf, qsizetype size) {
        return listRaw(path, buf, static_cast<size_t>(size), links);
    });
    if (!raw)
        return raw.error();
    QList<QByteArray> result;
    if (!raw.value())
        return result;
    for (const QByteArray& entry : raw.value()->split('\0')) {
        if (entry.startsWith(userPrefix.data()) && entry.size() > static_cast<qsizetype>(userPrefix.size()))
            result.append(entry.mid(static_cast<qsizetype>(userPrefix.size())));
    }
    return result;
}

} // namespace quorvel
