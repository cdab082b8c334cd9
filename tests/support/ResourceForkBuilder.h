// ResourceForkBuilder: writes classic resource forks for tests (header, data area, map with type
// list, reference lists and name list), and says where each field landed so that a test can break
// exactly one of them. Test thread only.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace quorvel::test {

struct ForkResource {
    QByteArray type; // four bytes
    std::int16_t id = 128;
    QByteArray data;
    std::optional<QByteArray> name; // Mac OS Roman bytes, at most 255
    std::uint8_t attributes = 0;
};

/// A written fork and the positions of its fields, all from the start of the fork.
struct BuiltFork {
    QByteArray bytes;
    std::int64_t dataOffset = 0;
    std::int64_t mapOffset = 0;
    std::int64_t mapSize = 0;
    std::int64_t typeList = 0; // its count field
    std::int64_t nameList = 0;
    std::vector<std::int64_t> typeEntries; // each type's code, in type-list order
    std::vector<std::vector<std::int64_t>> references; // [type][j]: the reference entry
    std::vector<std::int64_t> dataLengths; // [resource in add order]: its length field
    std::vector<std::int64_t> nameLengths; // [name in add order]: its length byte

    // Header fields.
    static constexpr std::int64_t dataOffsetField = 0;
    static constexpr std::int64_t mapOffsetField = 4;
    static constexpr std::int64_t dataSizeField = 8;
    static constexpr std::int64_t mapSizeField = 12;
    // Map fields.
    std::int64_t typeListOffsetField() const { return mapOffset + 24; }
    std::int64_t nameListOffsetField() const { return mapOffset + 26; }
    std::int64_t resourceCountField(int type) const { return typeEntries.at(type) + 4; }
    std::int64_t referenceListOffsetField(int type) const { return typeEntries.at(type) + 6; }
    std::int64_t nameOffsetField(int type, int j) const { return references.at(type).at(j) + 2; }
    std::int64_t attributesField(int type, int j) const { return references.at(type).at(j) + 4; }
    std::int64_t dataOffsetFieldOf(int type, int j) const { return references.at(type).at(j) + 5; }
    /// Offsets as the map stores them: of the name list from the map, of a reference list from the type list.
    std::int64_t nameListFromMap() const { return nameList - mapOffset; }
    std::int64_t typeListFromMap() const { return typeList - mapOffset; }

    std::int64_t size() const { return bytes.size(); }

    BuiltFork& put8(std::int64_t at, std::uint8_t value) { return put(at, value, 1); }
    BuiltFork& put16(std::int64_t at, std::int64_t value) { return put(at, value, 2); }
    BuiltFork& put24(std::int64_t at, std::int64_t value) { return put(at, value, 3); }
    BuiltFork& put32(std::int64_t at, std::int64_t value) { return put(at, value, 4); }
    BuiltFork& truncate(std::int64_t to)
    {
        bytes.truncate(qsizetype(to));
        return *this;
    }

private:
    BuiltFork& put(std::int64_t at, std::int64_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            bytes[qsizetype(at + i)] = char((std::uint64_t(value) >> (8 * (width - 1 - i))) & 0xFF);
        return *this;
    }
};

class ResourceForkBuilder {
public:
    ResourceForkBuilder& add(ForkResource resource)
    {
        m_resources.push_back(std::move(resource));
        return *this;
    }
    ResourceForkBuilder& add(QByteArray type, std::int16_t id, QByteArray data,
        std::optional<QByteArray> name = std::nullopt, std::uint8_t attributes = 0)
    {
        return add(ForkResource { std::move(type), id, std::move(data), std::move(name), attributes });
    }

    /// Types in the order of their first resource, each type's resources in the order added; the
    /// data area starts at 256, as the system writes forks, and the map follows it.
    BuiltFork build() const
    {
        BuiltFork fork;
        fork.dataOffset = 256;
        QByteArray data;
        std::vector<std::int64_t> dataPositions; // from the data area
        for (const auto& r : m_resources) {
            dataPositions.push_back(data.size());
            fork.dataLengths.push_back(fork.dataOffset + data.size());
            append(data, r.data.size(), 4);
            data += r.data;
        }

        std::vector<QByteArray> typeOrder;
        std::map<QByteArray, std::vector<std::size_t>> byType;
        for (std::size_t k = 0; k < m_resources.size(); ++k) {
            auto& list = byType[m_resources[k].type];
            if (list.empty())
                typeOrder.push_back(m_resources[k].type);
            list.push_back(k);
        }

        QByteArray names;
        std::vector<std::int64_t> nameOffsets(m_resources.size(), -1);
        for (std::size_t k = 0; k < m_resources.size(); ++k) {
            if (const auto& name = m_resources[k].name) {
                nameOffsets[k] = names.size();
                names += char(name->size());
                names += *name;
            }
        }

        const std::int64_t typeListFromMap = 28;
        const std::int64_t typeListSize = 2 + 8 * std::int64_t(typeOrder.size());
        QByteArray types;
        QByteArray references;
        append(types, std::int64_t(typeOrder.size()) - 1, 2);
        for (const auto& type : typeOrder) {
            const auto& members = byType[type];
            types += type.left(4).leftJustified(4, ' ');
            append(types, std::int64_t(members.size()) - 1, 2);
            append(types, typeListSize + references.size(), 2);
            for (std::size_t k : members) {
                append(references, m_resources[k].id, 2);
                append(references, nameOffsets[k], 2);
                append(references, m_resources[k].attributes, 1);
                append(references, dataPositions[k], 3);
                append(references, 0, 4);
            }
        }

        fork.mapOffset = fork.dataOffset + data.size();
        const std::int64_t nameListFromMap = typeListFromMap + typeListSize + references.size();
        QByteArray map(24, '\0');
        append(map, typeListFromMap, 2);
        append(map, nameListFromMap, 2);
        map += types + references + names;
        fork.mapSize = map.size();

        QByteArray header;
        append(header, fork.dataOffset, 4);
        append(header, fork.mapOffset, 4);
        append(header, data.size(), 4);
        append(header, fork.mapSize, 4);
        map.replace(0, 16, header); // the map begins with a copy of the header, as on a Mac

        fork.bytes = header + QByteArray(int(fork.dataOffset - 16), '\0') + data + map;
        fork.typeList = fork.mapOffset + typeListFromMap;
        fork.nameList = fork.mapOffset + nameListFromMap;
        std::int64_t reference = fork.typeList + typeListSize;
        for (std::size_t i = 0; i < typeOrder.size(); ++i) {
            fork.typeEntries.push_back(fork.typeList + 2 + 8 * std::int64_t(i));
            fork.references.emplace_back();
            for (std::size_t n = byType[typeOrder[i]].size(); n > 0; --n, reference += 12)
                fork.references.back().push_back(reference);
        }
        for (std::size_t k = 0; k < m_resources.size(); ++k)
            if (nameOffsets[k] >= 0)
                fork.nameLengths.push_back(fork.nameList + nameOffsets[k]);
        return fork;
    }

private:
    static void append(QByteArray& to, std::int64_t value, int width)
    {
        for (int i = width - 1; i >= 0; --i)
            to += char((std::uint64_t(value) >> (8 * i)) & 0xFF);
    }

    std::vector<ForkResource> m_resources;
};

/// The bytes of a "vers" resource: version 1.0 final, then the short and the long version strings.
inline QByteArray versResource(const QByteArray& shortVersion, const QByteArray& longVersion = {})
{
    return QByteArray("\x01\x00\x80\x00\x00\x00", 6) + char(shortVersion.size()) + shortVersion
        + char(longVersion.size()) + longVersion;
}

} // namespace quorvel::test
