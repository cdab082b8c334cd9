// AppleDouble: reads and edits AppleDouble version 2 containers, the form in which macOS keeps an
// item's attributes on volumes without native ones ("._name" beside the item, with the "ATTR" block
// inside the FinderInfo entry), as netatalk does (".AppleDouble/name", "org.netatalk.Metadata").
// A value type; any thread. The bytes come from outside: every offset and length is checked with
// 64-bit arithmetic, and a broken container is a Problem, never a read out of bounds.
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvel {

class AppleDouble {
public:
    static constexpr std::uint32_t resourceForkId = 2;
    static constexpr std::uint32_t finderInfoId = 9;
    static constexpr qsizetype finderInfoSize = 32;
    /// macOS keeps the header, the entry table and the ATTR entries in the first 64 KiB; the
    /// values may lie beyond.
    static constexpr std::int64_t headerLimit = 65536;
    static constexpr std::string_view finderInfoName = "com.apple.FinderInfo";
    static constexpr std::string_view resourceForkName = "com.apple.ResourceFork";

    enum class Problem {
        tooShort,
        appleSingle,
        littleEndian,
        notAppleDouble,
        unsupportedVersion,
        badEntryCount,
        entryOutsideContainer,
        overlappingEntries,
        badAttributeBlock,
    };
    /// A short English description for log lines.
    static const char* describe(Problem problem);

    struct Entry {
        std::uint32_t id = 0;
        std::int64_t offset = 0;
        std::int64_t length = 0;
    };
    struct Attribute {
        QByteArray name; // up to its NUL
        std::uint16_t flags = 0;
        std::int64_t offset = 0; // from the start of the container
        std::int64_t length = 0;
    };
    struct Span {
        std::int64_t offset = 0;
        std::int64_t length = 0;
    };

    /// Reads `length` bytes at `offset` of the container; none when they cannot be read.
    using Reader = std::function<std::optional<QByteArray>(std::int64_t offset, std::int64_t length)>;
    /// A reader over bytes held in memory.
    static Reader readerOver(const QByteArray& container);

    /// The layout of a container `size` bytes long, from its first min(size, headerLimit) bytes
    /// (more are accepted). A broken ATTR block is not a failure: see attributeProblem().
    static std::variant<AppleDouble, Problem> parse(const QByteArray& head, std::int64_t size);

    const std::vector<Entry>& entries() const { return m_entries; }
    /// The first entry with that id; none without one.
    std::optional<Entry> entry(std::uint32_t id) const;
    /// The ATTR block's attributes in the order of its entries; empty without a sound block.
    const std::vector<Attribute>& attributes() const { return m_attributes; }
    bool hasAttributeBlock() const { return m_hasAttributeBlock; }
    /// Set when the ATTR block is there but broken: FinderInfo and fork are still read.
    std::optional<Problem> attributeProblem() const { return m_attributeProblem; }

    /// Where the value macOS shows under `name` lies: the FinderInfo's 32 bytes unless all zero, the
    /// resource fork unless empty or the placeholder macOS writes into new files, an ATTR entry by
    /// exact name. None when macOS shows no such value.
    std::optional<Span> find(std::string_view name, const Reader& read) const;
    /// Every name find() answers: FinderInfo, the fork, then the ATTR entries in order.
    QList<QByteArray> names(const Reader& read) const;

    // ---- Edits: a whole container in, the whole new container out. Every byte of the entries
    // and attributes not being changed stays as it was. Errors: bad_message for a broken container,
    // not_supported for a layout that has no place for the value, invalid_argument for a
    // FinderInfo that is not 32 bytes, no_space when the ATTR entries outgrow 64 KiB,
    // no_message_available (ENODATA) when removing what is not there.

    /// The empty container macOS creates (4096 bytes: zero FinderInfo, an empty ATTR block, the
    /// placeholder fork). `debugTag` is the ATTR header's file id.
    static QByteArray created(std::uint32_t debugTag);
    static Result<QByteArray> withValue(const QByteArray& container, std::string_view name, const QByteArray& value);
    static Result<QByteArray> withoutValue(const QByteArray& container, std::string_view name);
    /// True when the container keeps nothing macOS would show and nothing else: its file may go.
    static bool holdsNothing(const QByteArray& container);

private:
    std::vector<Entry> m_entries;
    std::vector<Attribute> m_attributes;
    bool m_hasAttributeBlock = false;
    std::optional<Problem> m_attributeProblem;

    std::optional<int> indexOf(std::uint32_t id) const;
    void readAttributeBlock(const QByteArray& head);
};

} // namespace quorvel
