// The reader in three steps: the 16-byte header (once, at creation), the map (its type list and
// name list, once, at the first lookup that finds it well formed), then per lookup the type's
// reference entries and each resource's data, read from the bytes of that lookup.
//
// Every position is computed in 64 bits and every read goes through the bounds-checked readers, so
// no field can point a read outside the buffer. A fork that breaks the layout anywhere a lookup
// looks gives that lookup nothing at all rather than a partial answer.
#include "utilities/HfsResourceFork.h"

#include "log/AppLog.h"
#include "platform/MacRoman.h"
#include "utilities/BinaryIntegers.h"
#include "utilities/UrlExtendedAttributes.h"

#include <utility>

namespace quorvel {

namespace {

constexpr std::int64_t headerSize = 16;
constexpr std::int64_t mapHeaderSize = 28; // up to and including the name list offset
constexpr std::int64_t typeEntrySize = 8;
constexpr std::int64_t referenceEntrySize = 12;

std::optional<std::int64_t> signed32(const QByteArray& bytes, std::int64_t at)
{
    if (const auto v = readUInt32BE(bytes, at))
        return static_cast<std::int32_t>(*v);
    return std::nullopt;
}

std::optional<std::int64_t> signed16(const QByteArray& bytes, std::int64_t at)
{
    if (const auto v = readUInt16BE(bytes, at))
        return static_cast<std::int16_t>(*v);
    return std::nullopt;
}

// The Pascal string whose length byte is at `at`; none when it runs past the buffer.
std::optional<QString> pascalString(const QByteArray& bytes, std::int64_t at)
{
    const auto length = readUInt8(bytes, at);
    if (!length || at + 1 + *length > bytes.size())
        return std::nullopt;
    return MacRoman::decode(bytes.mid(qsizetype(at + 1), qsizetype(*length)));
}

} // namespace

HfsResourceFork::HfsResourceFork(Loader withLoader, QString source)
    : m_loader(std::move(withLoader))
    , m_source(std::move(source))
{
    m_header = readHeader(m_loader());
}

HfsResourceFork::HfsResourceFork(Loader withLoader, QString source, const std::optional<QByteArray>& first)
    : m_loader(std::move(withLoader))
    , m_source(std::move(source))
{
    m_header = readHeader(first);
}

std::shared_ptr<HfsResourceFork> HfsResourceFork::forItem(const FileUrl& url)
{
    // The first read both answers "is there a fork" and gives the header, so the attribute is
    // read once at creation, as with any other loader.
    auto first = extendedAttribute(url, AttributeNames::resourceFork);
    if (!first)
        return nullptr;
    auto loader = [url] { return extendedAttribute(url, AttributeNames::resourceFork); };
    return std::shared_ptr<HfsResourceFork>(new HfsResourceFork(std::move(loader), url.displayPath(), first));
}

void HfsResourceFork::warnMalformed(const char* why) const
{
    APPLOG_WARNING("Malformed resource fork of {}: {}", m_source.toStdString(), why);
}

std::optional<HfsResourceFork::Header> HfsResourceFork::readHeader(const std::optional<QByteArray>& bytes) const
{
    if (!bytes) {
        APPLOG_DEBUG("No resource fork for {}", m_source.toStdString());
        return std::nullopt;
    }
    const QByteArray& fork = *bytes;
    if (fork.size() < headerSize) {
        warnMalformed("shorter than the fork header");
        return std::nullopt;
    }
    // Four in-range reads: the size check above guarantees them.
    Header h;
    h.dataOffset = *signed32(fork, 0);
    h.mapOffset = *signed32(fork, 4);
    h.dataSize = *signed32(fork, 8);
    h.mapSize = *signed32(fork, 12);
    if (h.dataOffset < 0 || h.mapOffset < 0 || h.dataSize < 0 || h.mapSize < 0) {
        warnMalformed("negative offset or length in the fork header");
        return std::nullopt;
    }
    if (h.dataOffset < headerSize || h.mapOffset < headerSize) {
        warnMalformed("data area or map overlaps the fork header");
        return std::nullopt;
    }
    if (h.mapSize < mapHeaderSize) {
        warnMalformed("map too short to hold its list offsets");
        return std::nullopt;
    }
    if (h.mapOffset + h.mapSize > fork.size() || h.dataOffset > fork.size()) {
        warnMalformed("data area or map past the end of the fork");
        return std::nullopt;
    }
    return h;
}

std::optional<HfsResourceFork::ResourceMap> HfsResourceFork::readMap(const QByteArray& fork) const
{
    if (m_header->mapOffset + m_header->mapSize > fork.size()) {
        warnMalformed("map past the end of the fork");
        return std::nullopt;
    }
    const QByteArray map = fork.mid(qsizetype(m_header->mapOffset), qsizetype(m_header->mapSize));
    const std::int64_t typeList = *signed16(map, 24); // the map holds at least mapHeaderSize bytes
    const std::int64_t nameList = *signed16(map, 26);
    if (typeList < 0 || nameList > map.size() || typeList + 2 > nameList) {
        warnMalformed("type list or name list outside the map");
        return std::nullopt;
    }
    const std::int64_t typeCount = *signed16(map, typeList) + 1;
    const std::int64_t typesEnd = typeList + 2 + typeEntrySize * typeCount;
    if (typeCount < 0 || typesEnd > nameList) {
        warnMalformed(typeCount < 0 ? "negative number of types" : "type list runs into the name list");
        return std::nullopt;
    }

    ResourceMap result;
    result.types.reserve(std::size_t(typeCount));
    for (std::int64_t i = 0; i < typeCount; ++i) {
        const std::int64_t entry = typeList + 2 + typeEntrySize * i; // inside [typeList, typesEnd)
        ResourceType type;
        type.code = MacRoman::decode(map.mid(qsizetype(entry), 4));
        type.count = *signed16(map, entry + 4) + 1;
        type.offset = typeList + *signed16(map, entry + 6);
        if (type.count < 0) {
            warnMalformed("negative resource count");
            return std::nullopt;
        }
        // The reference lists sit between the type entries and the name list.
        if (type.count > 0 && (type.offset < typesEnd || type.offset + referenceEntrySize * type.count > nameList)) {
            warnMalformed("reference list outside the type list");
            return std::nullopt;
        }
        result.types.push_back(std::move(type));
    }

    for (std::int64_t at = nameList; at < map.size();) {
        auto name = pascalString(map, at);
        if (!name) {
            warnMalformed("name runs past the end of the map");
            return std::nullopt;
        }
        const std::int64_t next = at + 1 + *readUInt8(map, at);
        result.names.emplace(at - nameList, std::move(*name));
        at = next;
    }
    return result;
}

std::shared_ptr<const HfsResourceFork::ResourceMap> HfsResourceFork::mapFrom(const QByteArray& fork) const
{
    // A failed build keeps no map, so the next lookup tries again with the bytes it gets.
    const std::lock_guard lock(m_mapMutex);
    if (!m_map) {
        if (auto built = readMap(fork))
            m_map = std::make_shared<const ResourceMap>(std::move(*built));
    }
    return m_map;
}

std::optional<std::vector<HfsResourceFork::Resource>> HfsResourceFork::locateResources(
    const ResourceMap& map, const QString& ofType, const QByteArray& fromData) const
{
    const ResourceType* type = nullptr;
    for (const auto& candidate : map.types) {
        if (candidate.code == ofType) {
            type = &candidate;
            break;
        }
    }
    std::vector<Resource> found;
    if (!type)
        return found;
    // The map may have been kept from an earlier, longer fork: each entry is checked again here.
    const std::int64_t list = m_header->mapOffset + type->offset;
    for (std::int64_t j = 0; j < type->count; ++j) {
        const std::int64_t entry = list + referenceEntrySize * j;
        const auto id = signed16(fromData, entry);
        const auto nameOffset = signed16(fromData, entry + 2);
        const auto attributesAndData = readUInt32BE(fromData, entry + 4);
        if (!id || !nameOffset || !attributesAndData) {
            warnMalformed("reference list past the end of the fork");
            return std::nullopt;
        }
        Resource r;
        r.id = std::int16_t(*id);
        if (*nameOffset >= 0)
            r.nameOffset = std::int16_t(*nameOffset);
        r.dataOffset = *attributesAndData & 0x00FFFFFF; // the attributes byte is not ours to read
        found.push_back(r);
    }
    return found;
}

std::optional<QByteArray> HfsResourceFork::dataOf(const Resource& resource, const QByteArray& fork) const
{
    const std::int64_t at = m_header->dataOffset + resource.dataOffset;
    const auto length = signed32(fork, at);
    if (!length) {
        warnMalformed("resource data past the end of the fork");
        return std::nullopt;
    }
    if (*length < 0 || at + 4 + *length > fork.size()) {
        warnMalformed(*length < 0 ? "negative resource length" : "resource data runs past the end of the fork");
        return std::nullopt;
    }
    return fork.mid(qsizetype(at + 4), qsizetype(*length));
}

std::vector<QByteArray> HfsResourceFork::resources(const QString& forType, const std::optional<QString>& withName) const
{
    if (!m_header) // already reported at creation; no lookup can succeed
        return {};
    const auto fork = m_loader();
    if (!fork) {
        APPLOG_DEBUG("The resource fork of {} is gone", m_source.toStdString());
        return {};
    }
    const auto map = mapFrom(*fork);
    if (!map)
        return {};
    const auto located = locateResources(*map, forType, *fork);
    if (!located)
        return {};

    std::vector<QByteArray> result;
    for (const auto& resource : *located) {
        if (withName) {
            if (!resource.nameOffset)
                continue;
            const auto name = map->names.find(*resource.nameOffset);
            if (name == map->names.end() || name->second != *withName)
                continue;
        }
        auto data = dataOf(resource, *fork);
        if (!data)
            return {};
        result.push_back(std::move(*data));
    }
    return result;
}

std::optional<QString> HfsResourceFork::version() const
{
    const auto found = resources(QStringLiteral("vers"));
    if (found.empty())
        return std::nullopt;
    // Bytes 0-5 are the numeric version, region and stage; the short version string follows.
    auto text = pascalString(found.front(), 6);
    if (!text)
        warnMalformed("version resource too short for its version text");
    return text;
}

} // namespace quorvel
