// HfsResourceFork: a read-only reader of a classic Mac resource fork (the bytes of
// "com.apple.ResourceFork"): resources by type and name, and the version text. Held by shared_ptr;
// any thread, lookups from several threads at once included. The bytes come from outside: a fork
// that breaks the layout gives no resources and one warning line, never a read out of bounds.
#pragma once

#include "platform/FileUrl.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quorvel {

class HfsResourceFork {
public:
    /// The fork's bytes as they are now; none when the fork is gone. Called on the thread of each
    /// lookup, possibly on several at once.
    using Loader = std::function<std::optional<QByteArray>()>;

    /// Calls the loader once and reads the header from its bytes. `source` names the fork in log
    /// lines (an item's path).
    explicit HfsResourceFork(Loader withLoader, QString source = QStringLiteral("unnamed fork"));

    /// The reader of an item's fork, reading the item's attribute anew for each lookup (links are
    /// followed); none when the item has no fork attribute. An empty attribute is a fork that
    /// breaks the layout: its reader finds nothing.
    static std::shared_ptr<HfsResourceFork> forItem(const FileUrl& url);

    /// The bytes of each resource of a four-character type (Mac OS Roman text), in the order of the
    /// type's reference list; with a name, only the resources that carry exactly that name. Empty
    /// when the type is absent or the fork is malformed.
    std::vector<QByteArray> resources(
        const QString& forType, const std::optional<QString>& withName = std::nullopt) const;

    /// The short version string of the first "vers" resource in reference-list order; none when
    /// the fork has no "vers" resource or that resource is malformed.
    std::optional<QString> version() const;

private:
    struct Header {
        std::int64_t dataOffset = 0;
        std::int64_t dataSize = 0;
        std::int64_t mapOffset = 0;
        std::int64_t mapSize = 0;
    };
    struct ResourceType {
        QString code;
        std::int64_t count = 0;
        std::int64_t offset = 0; // of the reference list, from the start of the map
    };
    struct ResourceMap {
        std::vector<ResourceType> types;
        std::unordered_map<std::int64_t, QString> names; // by offset from the name list
    };
    struct Resource {
        std::int16_t id = 0;
        std::optional<std::int16_t> nameOffset;
        std::int64_t dataOffset = 0; // from the start of the data area
    };

    HfsResourceFork(Loader withLoader, QString source, const std::optional<QByteArray>& first);

    std::optional<Header> readHeader(const std::optional<QByteArray>& bytes) const;
    std::optional<ResourceMap> readMap(const QByteArray& fork) const;
    std::shared_ptr<const ResourceMap> mapFrom(const QByteArray& fork) const;
    std::optional<std::vector<Resource>> locateResources(
        const ResourceMap& map, const QString& ofType, const QByteArray& fromData) const;
    std::optional<QByteArray> dataOf(const Resource& resource, const QByteArray& fork) const;
    void warnMalformed(const char* why) const;

    Loader m_loader;
    QString m_source;
    std::optional<Header> m_header; // none when the fork broke the layout at creation
    mutable std::mutex m_mapMutex; // guards m_map only; held while a map is built, never longer
    mutable std::shared_ptr<const ResourceMap> m_map;
};

} // namespace quorvel
