// AppleDouble containers. Parts:
//   1. The layout macOS writes, and big-endian helpers over checked offsets
//   2. parse: the header, the entry table, the ATTR block
//   3. find and names: what macOS shows from a container
//   4. Edits: in place where the size stays, otherwise one entry replaced and the rest shifted
//   5. The ATTR block rebuilt, created containers, holdsNothing
#include "platform/AppleDouble.h"

#include <algorithm>
#include <cstring>

namespace quorvel {

namespace {

// ---- 1. Layout ---------------------------------------------------------------------------------

constexpr std::uint32_t doubleMagic = 0x00051607;
constexpr std::uint32_t singleMagic = 0x00051600;
constexpr std::uint32_t version2 = 0x00020000;
constexpr std::uint32_t attrMagic = 0x41545452; // "ATTR"
constexpr std::int64_t headerSize = 26;
// An ID, an offset and a length, four bytes each and big-endian.
constexpr std::int64_t entrySize = 12;
constexpr int maxEntries = 15;

// macOS's own files: two entries, the FinderInfo at 50 holding the ATTR header at 84 and the
// attribute entries from 120; a new file is 4096 bytes and ends in a 286-byte placeholder fork.
constexpr std::int64_t macFinderInfoOffset = 50;
// 50, then 32 bytes of FinderInfo and 2 of padding.
constexpr std::int64_t attrHeaderOffset = 84;
constexpr std::int64_t firstAttrEntry = 120;
// Value offset (4), value length (4), flags (2) and name length (1); the name follows.
constexpr std::int64_t attrEntryFixedSize = 11;
constexpr std::int64_t bufferSize = 4096;
constexpr std::int64_t placeholderSize = 286;
// 4096 - 50 - 286 = 3760, so the entry ends at 3810, where the placeholder fork begins.
constexpr std::int64_t createdFinderInfoLength = bufferSize - macFinderInfoOffset - placeholderSize;
// With its NUL a name takes at most 128 bytes, which fits the one-byte length field.
constexpr int maxNameLength = 127; // without the NUL
const QByteArray macFiller("Mac OS X        ", 16);
// The placeholder fork's system data, compared with its NUL as macOS does.
const QByteArray placeholderTag("This resource fork intentionally left blank   \0", 47);

// Reverses the byte order: 0x00051607 becomes 0x07160500, which is how a little-endian file's
// magic number reads here.
constexpr std::uint32_t swapped(std::uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// Callers check the bounds first; these only assemble bytes.
std::uint32_t be32(const QByteArray& b, std::int64_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::uint16_t be16(const QByteArray& b, std::int64_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// The char may be signed: callers that read a length cast it to uint8_t, or 200 would become -56.
char byteAt(const QByteArray& b, std::int64_t at)
{
    return b.at(static_cast<qsizetype>(at));
}

void putByte(QByteArray& b, std::int64_t at, char v)
{
    b[static_cast<qsizetype>(at)] = v;
}

void putBe32(QByteArray& b, std::int64_t at, std::uint32_t v)
{
    putByte(b, at, char(v >> 24));
    putByte(b, at + 1, char(v >> 16));
    putByte(b, at + 2, char(v >> 8));
    putByte(b, at + 3, char(v));
}

void putBe16(QByteArray& b, std::int64_t at, std::uint16_t v)
{
    putByte(b, at, char(v >> 8));
    putByte(b, at + 1, char(v));
}

// Rounds an entry up to a multiple of four: a stored name of 7 bytes gives 11 + 7 = 18, so the
// next entry starts 20 bytes on.
std::int64_t attrEntryLength(std::int64_t storedNameLength)
{
    return (attrEntryFixedSize + storedNameLength + 3) & ~std::int64_t(3);
}

bool isAllZero(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

bool fitsIn32(std::int64_t v)
{
    return v >= 0 && v <= std::int64_t(UINT32_MAX);
}

// An empty resource fork: a 256-byte header area and a map of 30 bytes, 286 in all. The data
// length at 8 stays zero.
QByteArray placeholderFork()
{
    QByteArray fork(placeholderSize, '\0');
    putBe32(fork, 0, 256); // data offset
    putBe32(fork, 4, 256); // map offset
    putBe32(fork, 12, 30); // map length
    fork.replace(16, placeholderTag.size(), placeholderTag);
    // The map opens with a copy of the fork's first 16 bytes. The list offsets below count from
    // the map's start, so 28 means byte 284 and 30 the end of the fork.
    putBe32(fork, 256, 256);
    putBe32(fork, 260, 256);
    putBe32(fork, 268, 30);
    putBe16(fork, 280, 28); // type list offset
    putBe16(fork, 282, 30); // name list offset
    putBe16(fork, 284, 0xFFFF); // no types
    return fork;
}

Result<QByteArray> failure(std::errc code)
{
    return errorOf(code);
}

// The values lie after the entries and apart from each other, so that writing one never changes
// another or the header.
bool valuesLieApart(const std::vector<AppleDouble::Attribute>& attributes, std::int64_t entriesEnd)
{
    std::vector<AppleDouble::Span> spans;
    for (const auto& a : attributes) {
        // An empty value occupies no bytes, so its offset does not matter.
        if (a.length == 0)
            continue;
        if (a.offset < entriesEnd)
            return false;
        spans.push_back({ a.offset, a.length });
    }
    std::sort(spans.begin(), spans.end(), [](const auto& x, const auto& y) { return x.offset < y.offset; });
    // Once sorted, comparing neighbours is enough. Values may touch: 10 bytes at 160 and the next
    // value at 170 pass, while a next value at 169 fails.
    for (std::size_t i = 1; i < spans.size(); ++i) {
        if (spans[i - 1].offset + spans[i - 1].length > spans[i].offset)
            return false;
    }
    return true;
}

} // namespace

const char* AppleDouble::describe(Problem problem)
{
    // With no default case a compiler can warn when a Problem is added without its text; the last
    // return answers a value outside the enumeration.
    switch (problem) {
    case Problem::tooShort:
        return "shorter than its header and entry table";
    case Problem::appleSingle:
        return "an AppleSingle file, not AppleDouble";
    case Problem::littleEndian:
        return "written little-endian";
    case Problem::notAppleDouble:
        return "no AppleDouble magic number";
    case Problem::unsupportedVersion:
        return "not AppleDouble version 2";
    case Problem::badEntryCount:
        return "an entry count outside 1 to 15";
    case Problem::entryOutsideContainer:
        return "an entry outside the container";
    case Problem::overlappingEntries:
        return "entries that overlap";
    case Problem::badAttributeBlock:
        return "a broken ATTR block";
    }
    return "unknown problem";
}

AppleDouble::Reader AppleDouble::readerOver(const QByteArray& container)
{
    // The lambda holds its own QByteArray, which shares the bytes, so the reader may outlive the
    // argument.
    return [container](std::int64_t offset, std::int64_t length) -> std::optional<QByteArray> {
        // The length is compared with what remains after the offset, because offset + length could
        // overflow. A read of zero bytes at the very end succeeds and gives an empty array.
        if (offset < 0 || length < 0 || offset > container.size() || length > container.size() - offset)
            return std::nullopt;
        return container.mid(offset, length);
    };
}

// ---- 2. parse ----------------------------------------------------------------------------------

std::variant<AppleDouble, AppleDouble::Problem> AppleDouble::parse(const QByteArray& head, std::int64_t size)
{
    // `head` is the beginning of the file and `size` the length of the whole. The header and entry
    // table must lie within `head`, while entries are checked against `size` alone.
    if (size < headerSize || head.size() < headerSize)
        return Problem::tooShort;
    const std::uint32_t magic = be32(head, 0);
    if (magic == singleMagic)
        return Problem::appleSingle;
    if (magic == swapped(doubleMagic) || magic == swapped(singleMagic))
        return Problem::littleEndian;
    if (magic != doubleMagic)
        return Problem::notAppleDouble;
    const std::uint32_t version = be32(head, 4);
    if (version != version2)
        return version == swapped(version2) ? Problem::littleEndian : Problem::unsupportedVersion;
    const int count = be16(head, 24);
    if (count < 1 || count > maxEntries)
        return Problem::badEntryCount;
    // Two entries end the table at 26 + 2 * 12 = 50, which is where macOS starts its FinderInfo.
    const std::int64_t tableEnd = headerSize + count * entrySize;
    if (size < tableEnd || head.size() < tableEnd)
        return Problem::tooShort;

    AppleDouble layout;
    for (int i = 0; i < count; ++i) {
        const std::int64_t at = headerSize + i * entrySize;
        const Entry e { be32(head, at), be32(head, at + 4), be32(head, at + 8) };
        const std::int64_t end = e.offset + e.length; // two 32-bit values: no overflow in 64 bits
        // An entry may end exactly at `size`, but must not start inside the table, or rewriting
        // the table would change its bytes.
        if (e.offset < tableEnd || end > size)
            return Problem::entryOutsideContainer;
        for (const Entry& before : layout.m_entries) {
            // Entries that touch are accepted, such as one from 50 to 3810 followed by one at
            // 3810. An empty entry strictly inside another counts as an overlap.
            if (end > before.offset && before.offset + before.length > e.offset)
                return Problem::overlappingEntries;
        }
        layout.m_entries.push_back(e);
    }
    // A broken attribute block does not fail the parse: it is recorded in m_attributeProblem, and
    // the entries, FinderInfo and resource fork stay readable.
    layout.readAttributeBlock(head);
    return layout;
}

// The block is macOS's: only in a FinderInfo entry that comes first, at 50, and is long enough for
// the ATTR header. A longer FinderInfo entry without the magic is just a longer entry.
void AppleDouble::readAttributeBlock(const QByteArray& head)
{
    // parse has refused a count of zero, so there is a first entry.
    const Entry& first = m_entries.front();
    if (first.id != finderInfoId || first.offset != macFinderInfoOffset
        || first.length < firstAttrEntry - macFinderInfoOffset)
        return;
    if (head.size() < firstAttrEntry) {
        m_hasAttributeBlock = true; // unknown: never rewritten
        m_attributeProblem = Problem::tooShort;
        return;
    }
    if (be32(head, attrHeaderOffset) != attrMagic)
        return;
    // Set before the checks below, so that a block found broken still counts as present: edits
    // then neither move it nor build a new one over it.
    m_hasAttributeBlock = true;
    const std::int64_t totalSize = be32(head, 92);
    const std::int64_t dataStart = be32(head, 96);
    const std::int64_t dataLength = be32(head, 100);
    const int count = be16(head, 118);
    // These offsets count from the start of the file, not of the entry, so the block's total size
    // is compared with the entry's end.
    if (totalSize > first.offset + first.length || dataStart + dataLength > totalSize) {
        m_attributeProblem = Problem::badAttributeBlock;
        return;
    }
    // The attribute entries must lie in bytes that were really read, as well as inside the block
    // and the header limit. Values may lie beyond `head`, since their bytes are not looked at
    // here.
    const std::int64_t limit = std::min({ totalSize, std::int64_t(head.size()), headerLimit });
    std::vector<Attribute> found;
    std::int64_t at = firstAttrEntry;
    for (int i = 0; i < count; ++i) {
        // The fixed part is tested first: the name length at `at + 10` may be read only once that
        // part is known to fit.
        if (at + attrEntryFixedSize > limit || at + attrEntryFixedSize + std::uint8_t(byteAt(head, at + 10)) > limit) {
            m_attributeProblem = Problem::badAttributeBlock;
            return;
        }
        const std::int64_t storedLength = std::uint8_t(byteAt(head, at + 10));
        Attribute a;
        a.offset = be32(head, at);
        a.length = be32(head, at + 4);
        a.flags = be16(head, at + 8);
        if (a.offset + a.length > totalSize) {
            m_attributeProblem = Problem::badAttributeBlock;
            return;
        }
        const QByteArray stored = head.mid(at + attrEntryFixedSize, storedLength);
        // The stored length counts the NUL. The name ends at the first NUL, or takes all the
        // stored bytes when there is none.
        const qsizetype nul = stored.indexOf('\0');
        a.name = nul >= 0 ? stored.left(nul) : stored;
        found.push_back(std::move(a));
        at += attrEntryLength(storedLength);
    }
    // `at` now stands after the last entry and its padding, the lowest place a value may start.
    if (!valuesLieApart(found, at)) {
        m_attributeProblem = Problem::badAttributeBlock;
        return;
    }
    // Attributes are published after the whole block has passed, so a broken block shows none of
    // them rather than some.
    m_attributes = std::move(found);
}

// The first entry wins when an ID occurs twice; setEntry picks the same one.
std::optional<int> AppleDouble::indexOf(std::uint32_t id) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].id == id)
            return static_cast<int>(i);
    return std::nullopt;
}

std::optional<AppleDouble::Entry> AppleDouble::entry(std::uint32_t id) const
{
    const auto i = indexOf(id);
    return i ? std::optional(m_entries[*i]) : std::nullopt;
}

// ---- 3. find and names -------------------------------------------------------------------------

std::optional<AppleDouble::Span> AppleDouble::find(std::string_view name, const Reader& read) const
{
    // FinderInfo and the resource fork have entries of their own and return from their branches,
    // so an attribute in the block with one of these names is not found.
    if (name == finderInfoName) {
        const auto info = entry(finderInfoId);
        if (!info || info->length < finderInfoSize)
            return std::nullopt;
        const auto bytes = read(info->offset, finderInfoSize);
        // Only bytes seen to be zero hide the FinderInfo. If the read fails, the span is still
        // returned.
        if (bytes && bytes->size() == finderInfoSize && isAllZero(*bytes))
            return std::nullopt; // macOS: an all-zero FinderInfo is no FinderInfo
        return Span { info->offset, finderInfoSize };
    }
    if (name == resourceForkName) {
        const auto fork = entry(resourceForkId);
        if (!fork || fork->length == 0)
            return std::nullopt;
        // The length is compared first, so the fork's bytes are read only when it has the
        // placeholder's 286 bytes.
        if (fork->length == placeholderSize) {
            const auto tag = read(fork->offset + 16, placeholderTag.size());
            if (tag && *tag == placeholderTag)
                return std::nullopt; // the empty fork macOS puts into every new file
        }
        return Span { fork->offset, fork->length };
    }
    // With duplicate names the first attribute wins, which is also the one setAttribute changes.
    for (const Attribute& a : m_attributes) {
        if (!a.name.isEmpty() && std::string_view(a.name.constData(), a.name.size()) == name)
            return Span { a.offset, a.length };
    }
    return std::nullopt;
}

QList<QByteArray> AppleDouble::names(const Reader& read) const
{
    QList<QByteArray> result;
    for (std::string_view own : { finderInfoName, resourceForkName }) {
        // Asking find() keeps the list in step with it: a zeroed FinderInfo or a placeholder fork
        // is not listed.
        if (find(own, read))
            result.append(QByteArray(own.data(), static_cast<qsizetype>(own.size())));
    }
    for (const Attribute& a : m_attributes) {
        const std::string_view name(a.name.constData(), static_cast<std::size_t>(a.name.size()));
        // The two own names are never read from the block, as find() has it.
        if (!a.name.isEmpty() && name != finderInfoName && name != resourceForkName && !result.contains(a.name))
            result.append(a.name);
    }
    return result;
}

// ---- 4. Edits ----------------------------------------------------------------------------------

namespace {

// Writes the entries and their count over the table's bytes. The caller must have made room for
// all the slots, as nothing is inserted here.
Result<QByteArray> withTable(QByteArray container, const std::vector<AppleDouble::Entry>& entries)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        // Checked before the casts below, which would silently cut a value above 32 bits.
        if (!fitsIn32(e.offset) || !fitsIn32(e.length))
            return failure(std::errc::file_too_large);
        const std::int64_t at = headerSize + static_cast<std::int64_t>(i) * entrySize;
        putBe32(container, at, e.id);
        putBe32(container, at + 4, static_cast<std::uint32_t>(e.offset));
        putBe32(container, at + 8, static_cast<std::uint32_t>(e.length));
    }
    putBe16(container, 24, static_cast<std::uint16_t>(entries.size()));
    return container;
}

// One entry's bytes replaced by bytes of another length: what lies after it moves along.
Result<QByteArray> replaceEntry(
    const QByteArray& container, const AppleDouble& layout, std::size_t index, const QByteArray& bytes)
{
    std::vector<AppleDouble::Entry> entries = layout.entries();
    const AppleDouble::Entry old = entries[index];
    // Growing the FinderInfo at 50 from 3760 to 7856 bytes gives a delta of 4096, and a fork at
    // 3810 moves to 7906. A shorter replacement gives a negative delta.
    const std::int64_t delta = bytes.size() - old.length;
    // The FinderInfo entry holding the ATTR block cannot move: the block's offsets are absolute.
    // Only a broken file has an entry before it, one of no bytes at its very start; that entry's
    // new bytes go at the end instead.
    if (index != 0 && layout.hasAttributeBlock() && entries.front().offset >= old.offset + old.length) {
        entries[index] = { old.id, container.size(), bytes.size() };
        return withTable(container + bytes, entries);
    }
    // All entries lie after the table, so the part on the left includes the header and table. The
    // table still has the old numbers until withTable rewrites it.
    QByteArray out = container.left(old.offset) + bytes + container.mid(old.offset + old.length);
    // Offsets are compared with the old end: an entry that starts exactly there moves too, and
    // those before the replaced bytes stay.
    for (std::size_t j = 0; j < entries.size(); ++j) {
        if (j == index)
            entries[j].length = bytes.size();
        else if (entries[j].offset >= old.offset + old.length)
            entries[j].offset += delta;
    }
    return withTable(std::move(out), entries);
}

// A new entry whose bytes go at the end. Its table slot takes the gap before the first entry when
// there is one; otherwise every entry moves by one slot, which a file with an ATTR block (whose
// offsets are absolute) cannot allow.
Result<QByteArray> appendEntry(
    const QByteArray& container, const AppleDouble& layout, std::uint32_t id, const QByteArray& bytes)
{
    std::vector<AppleDouble::Entry> entries = layout.entries();
    if (entries.size() >= static_cast<std::size_t>(maxEntries))
        return failure(std::errc::not_supported);
    const std::int64_t tableEnd = headerSize + static_cast<std::int64_t>(entries.size()) * entrySize;
    std::int64_t firstOffset = container.size();
    for (const auto& e : entries)
        firstOffset = std::min(firstOffset, e.offset);
    QByteArray out = container;
    // One entry at 38 leaves no gap after a one-slot table (26 + 12 = 38), so 12 bytes are
    // inserted and it moves to 50. Had it started at 50, the new slot would fit without moving
    // anything.
    if (tableEnd + entrySize > firstOffset) {
        if (layout.hasAttributeBlock())
            return failure(std::errc::not_supported);
        out.insert(tableEnd, QByteArray(entrySize, '\0'));
        // All entries lie at or after the old table's end, so the inserted slot shifts each of
        // them.
        for (auto& e : entries)
            e.offset += entrySize;
    }
    // The offset is taken after the slot was inserted and before the bytes are appended: at this
    // point out.size() is where they will start.
    entries.push_back({ id, out.size(), bytes.size() });
    out.append(bytes);
    return withTable(std::move(out), entries);
}

// Chooses the smallest change: the same length is overwritten in place, another length goes
// through replaceEntry, and a missing ID is appended.
Result<QByteArray> setEntry(
    const QByteArray& container, const AppleDouble& layout, std::uint32_t id, const QByteArray& bytes)
{
    for (std::size_t i = 0; i < layout.entries().size(); ++i) {
        const auto& e = layout.entries()[i];
        if (e.id != id)
            continue;
        if (e.length != bytes.size())
            return replaceEntry(container, layout, i, bytes);
        // Equal length leaves all offsets and lengths true, so the table needs no rewriting.
        QByteArray out = container;
        out.replace(e.offset, bytes.size(), bytes);
        return out;
    }
    return appendEntry(container, layout, id, bytes);
}

Result<QByteArray> setFinderInfo(const QByteArray& container, const AppleDouble& layout, const QByteArray& info)
{
    if (info.size() != AppleDouble::finderInfoSize)
        return failure(std::errc::invalid_argument);
    const auto entry = layout.entry(AppleDouble::finderInfoId);
    // An entry shorter than the FinderInfo is replaced by one of full size. It cannot hold an ATTR
    // block, which needs at least 70 bytes (50 to 120).
    if (!entry || entry->length < AppleDouble::finderInfoSize)
        return setEntry(container, layout, AppleDouble::finderInfoId, info);
    QByteArray out = container;
    out.replace(entry->offset, info.size(), info); // the rest of the entry (the ATTR block) stays
    return out;
}

} // namespace

// ---- 5. The ATTR block, created containers, holdsNothing ---------------------------------------

namespace {

// One attribute detached from its place in the file. Its offset is left out, because
// finderInfoEntry assigns a new one when it lays out the block.
struct StoredAttribute {
    QByteArray storedName; // as kept: the name and its NUL
    std::uint16_t flags = 0;
    QByteArray value;
};

// The FinderInfo entry of macOS's layout, taken apart: its FinderInfo, the bytes of the ATTR
// header kept as they were (pad, debug tag, reserved words, flags) and the attributes.
struct AttributeBlock {
    QByteArray head; // FinderInfo, pad and ATTR header: bytes 50 to 120
    std::vector<StoredAttribute> attributes;
    std::int64_t minimumLength = 0; // the entry never shrinks, as macOS keeps it
};

// Entries differ in length, so the one at `index` is reached by stepping over those before it.
// Call it only for a block that parsed without a problem, since those checks keep the reads in
// bounds.
QByteArray storedNameAt(const QByteArray& container, const AppleDouble& layout, std::size_t index)
{
    std::int64_t at = firstAttrEntry;
    for (std::size_t i = 0; i < index; ++i)
        at += attrEntryLength(std::uint8_t(byteAt(container, at + 10)));
    return container.mid(at + attrEntryFixedSize, std::uint8_t(byteAt(container, at + 10)));
}

Result<AttributeBlock> blockOf(const QByteArray& container, const AppleDouble& layout)
{
    const auto& first = layout.entries().front();
    // A FinderInfo at 50 leaves room for exactly two table slots, and the block's absolute offsets
    // hold only with the entry at that place.
    if (first.id != AppleDouble::finderInfoId || first.offset != macFinderInfoOffset || layout.entries().size() > 2
        || first.length < AppleDouble::finderInfoSize)
        return errorOf(std::errc::not_supported); // no place for the block without moving entries
    AttributeBlock block;
    if (layout.hasAttributeBlock()) {
        // A block that could not be read in full is refused, as rebuilding it would drop the
        // attributes that were not understood.
        if (layout.attributeProblem())
            return errorOf(std::errc::bad_message);
        block.head = container.mid(macFinderInfoOffset, firstAttrEntry - macFinderInfoOffset);
        block.minimumLength = first.length;
        // Filled in the layout's order, so an index into layout.attributes() also fits
        // block.attributes; setAttribute and removeAttribute rely on that.
        for (std::size_t i = 0; i < layout.attributes().size(); ++i) {
            const auto& a = layout.attributes()[i];
            block.attributes.push_back(
                { storedNameAt(container, layout, i), a.flags, container.mid(a.offset, a.length) });
        }
        return block;
    }
    // A plain FinderInfo entry takes a new block only where nothing but zeros follows the 32 bytes.
    if (!isAllZero(
            container.mid(first.offset + AppleDouble::finderInfoSize, first.length - AppleDouble::finderInfoSize)))
        return errorOf(std::errc::not_supported);
    // Starts from 70 zero bytes, takes over the FinderInfo and sets the magic at 84 - 50 = 34. The
    // sizes and the count are filled in by finderInfoEntry.
    block.head = QByteArray(firstAttrEntry - macFinderInfoOffset, '\0');
    block.head.replace(0, AppleDouble::finderInfoSize, container.mid(first.offset, AppleDouble::finderInfoSize));
    putBe32(block.head, attrHeaderOffset - macFinderInfoOffset, attrMagic);
    // A bare 32-byte entry grows at once to the 3760 bytes of a new file, which leaves room for
    // attributes to come.
    block.minimumLength = std::max(first.length, createdFinderInfoLength);
    return block;
}

// The entry laid out as macOS lays it: entries from 120, the values one after another, zeros up
// to the entry's end; it grows in steps of 4096 bytes.
Result<QByteArray> finderInfoEntry(const AttributeBlock& block)
{
    // Values start after the last padded entry. One attribute with a 7-byte stored name puts them
    // at 120 + 20 = 140.
    std::int64_t dataStart = firstAttrEntry;
    std::int64_t dataLength = 0;
    for (const auto& a : block.attributes) {
        dataStart += attrEntryLength(a.storedName.size());
        dataLength += a.value.size();
    }
    // readAttributeBlock reads no entries beyond this limit, so a longer table could not be read
    // back.
    if (dataStart > AppleDouble::headerLimit)
        return failure(std::errc::no_space_on_device);
    const std::int64_t needed = dataStart + dataLength - macFinderInfoOffset;
    std::int64_t length = block.minimumLength;
    // Rounds the shortfall up to whole steps: with 3760 bytes at hand and 3761 needed, one step
    // gives 7856.
    if (needed > length)
        length += (needed - length + bufferSize - 1) / bufferSize * bufferSize;
    // Checks the entry's end, which is the largest offset written below, so the casts that follow
    // lose nothing.
    if (!fitsIn32(macFinderInfoOffset + length))
        return failure(std::errc::file_too_large);
    // Filled with zeros, so the padding and the unused tail need no writing and nothing of a
    // removed value stays behind.
    QByteArray entry(length, '\0');
    entry.replace(0, block.head.size(), block.head);
    // The block counts offsets from the file's start, but this buffer starts at byte 50: the total
    // size at 92 is written at 42.
    const auto rel = [](std::int64_t absolute) { return absolute - macFinderInfoOffset; };
    // These four fields come after the copied head, which still holds the old sizes and count.
    putBe32(entry, rel(92), static_cast<std::uint32_t>(macFinderInfoOffset + length));
    putBe32(entry, rel(96), static_cast<std::uint32_t>(dataStart));
    putBe32(entry, rel(100), static_cast<std::uint32_t>(dataLength));
    putBe16(entry, rel(118), static_cast<std::uint16_t>(block.attributes.size()));
    std::int64_t at = firstAttrEntry;
    std::int64_t data = dataStart;
    for (const auto& a : block.attributes) {
        // `data` is stored as an absolute offset, though the value itself is written through
        // rel(). An empty value gets the offset of the one after it.
        putBe32(entry, rel(at), static_cast<std::uint32_t>(data));
        putBe32(entry, rel(at + 4), static_cast<std::uint32_t>(a.value.size()));
        putBe16(entry, rel(at + 8), a.flags);
        // Fits one byte: a name kept from the file had its length in one, and a new name has at
        // most 128 with its NUL.
        putByte(entry, rel(at + 10), char(a.storedName.size()));
        entry.replace(rel(at + attrEntryFixedSize), a.storedName.size(), a.storedName);
        entry.replace(rel(data), a.value.size(), a.value);
        at += attrEntryLength(a.storedName.size());
        data += a.value.size();
    }
    return entry;
}

Result<QByteArray> withBlock(const QByteArray& container, const AppleDouble& layout, const AttributeBlock& block)
{
    const auto entry = finderInfoEntry(block);
    if (!entry)
        return entry.error();
    // Index 0 is right because blockOf accepts only a layout whose first entry is the FinderInfo.
    // A fork after it moves when the entry grows.
    return replaceEntry(container, layout, 0, *entry);
}

Result<QByteArray> setAttribute(
    const QByteArray& container, const AppleDouble& layout, std::string_view name, const QByteArray& value)
{
    // A stored name ends at its first NUL, so a name containing one would read back as a shorter
    // name; an empty name is not found by find().
    if (name.empty() || name.find('\0') != std::string_view::npos)
        return failure(std::errc::invalid_argument);
    if (name.size() > static_cast<std::size_t>(maxNameLength))
        return failure(std::errc::filename_too_long);
    const QByteArray key(name.data(), static_cast<qsizetype>(name.size()));
    const auto& attributes = layout.attributes();
    const auto same = std::find_if(attributes.begin(), attributes.end(), [&](const auto& a) { return a.name == key; });
    // A value of the same length is overwritten where it lies. Any other change rebuilds the
    // block, because the values after it move.
    if (same != attributes.end() && same->length == value.size() && !layout.attributeProblem()) {
        QByteArray out = container;
        out.replace(same->offset, value.size(), value);
        return out;
    }
    auto block = blockOf(container, layout);
    if (!block)
        return block.error();
    if (same != attributes.end())
        block.value().attributes[static_cast<std::size_t>(same - attributes.begin())].value = value;
    else
        block.value().attributes.push_back({ key + '\0', 0, value });
    return withBlock(container, layout, *block);
}

Result<QByteArray> removeAttribute(const QByteArray& container, const AppleDouble& layout, std::string_view name)
{
    const QByteArray key(name.data(), static_cast<qsizetype>(name.size()));
    const auto& attributes = layout.attributes();
    const auto same = std::find_if(attributes.begin(), attributes.end(), [&](const auto& a) { return a.name == key; });
    // With a broken block the attribute list is empty, so a missing name proves nothing; the
    // caller is told the container is bad, not that the attribute is absent.
    if (same == attributes.end())
        return failure(layout.attributeProblem() ? std::errc::bad_message : std::errc::no_message_available);
    auto block = blockOf(container, layout);
    if (!block)
        return block.error();
    // Every entry of that name goes, so that no second one shows once the first is removed.
    auto& kept = block.value().attributes;
    // Runs from the back, so that erasing one attribute does not shift the indexes still to be
    // visited.
    for (std::size_t i = attributes.size(); i-- > 0;) {
        if (attributes[i].name == key)
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The entry keeps its length, so the fork does not move; the freed bytes become zeros.
    return withBlock(container, layout, *block);
}

// The head is the whole container here, so an attribute block cannot be reported as cut off by a
// short head.
std::variant<AppleDouble, AppleDouble::Problem> parseWhole(const QByteArray& container)
{
    return AppleDouble::parse(container, container.size());
}

} // namespace

// Builds a container without content: a zeroed FinderInfo, an ATTR block with no attributes and
// the placeholder fork. holdsNothing() is true for it as it stands.
QByteArray AppleDouble::created(std::uint32_t debugTag)
{
    QByteArray file(bufferSize, '\0');
    putBe32(file, 0, doubleMagic);
    putBe32(file, 4, version2);
    file.replace(8, macFiller.size(), macFiller);
    // Two entries fill the table from 26 to 50, so the FinderInfo follows without a gap.
    putBe16(file, 24, 2);
    const std::int64_t forkOffset = bufferSize - placeholderSize;
    putBe32(file, 26, finderInfoId);
    putBe32(file, 30, macFinderInfoOffset);
    putBe32(file, 34, createdFinderInfoLength);
    putBe32(file, 38, resourceForkId);
    putBe32(file, 42, forkOffset);
    putBe32(file, 46, placeholderSize);
    putBe32(file, attrHeaderOffset, attrMagic);
    putBe32(file, 88, debugTag);
    // The block's total size is the end of the FinderInfo entry, 3810, which is also where the
    // fork starts.
    putBe32(file, 92, forkOffset);
    // Values would start right at the first entry's place, as there are no entries. The data
    // length at 100 and the count at 118 stay zero.
    putBe32(file, 96, firstAttrEntry);
    file.replace(forkOffset, placeholderSize, placeholderFork());
    return file;
}

// Returns a changed copy and leaves `container` as it was. The layout is parsed anew from these
// very bytes, since an earlier edit may have moved the entries.
Result<QByteArray> AppleDouble::withValue(const QByteArray& container, std::string_view name, const QByteArray& value)
{
    const auto parsed = parseWhole(container);
    const auto* layout = std::get_if<AppleDouble>(&parsed);
    // Whatever the parse problem, the caller gets bad_message; parse() itself gives the exact
    // reason.
    if (!layout)
        return failure(std::errc::bad_message);
    if (name == finderInfoName)
        return setFinderInfo(container, *layout, value);
    if (name == resourceForkName)
        return setEntry(container, *layout, resourceForkId, value);
    return setAttribute(container, *layout, name, value);
}

Result<QByteArray> AppleDouble::withoutValue(const QByteArray& container, std::string_view name)
{
    const auto parsed = parseWhole(container);
    const auto* layout = std::get_if<AppleDouble>(&parsed);
    if (!layout)
        return failure(std::errc::bad_message);
    if (name != finderInfoName && name != resourceForkName)
        return removeAttribute(container, *layout, name);
    // What find() hides counts as absent: clearing a FinderInfo twice fails the second time, and
    // so does removing a placeholder fork.
    if (!layout->find(name, readerOver(container)))
        return failure(std::errc::no_message_available);
    if (name == finderInfoName)
        return setFinderInfo(container, *layout, QByteArray(finderInfoSize, '\0')); // as macOS clears it
    // The entry stays in the table with a length of zero, which find() takes as no fork; entries
    // after it move up.
    return setEntry(container, *layout, resourceForkId, QByteArray());
}

bool AppleDouble::holdsNothing(const QByteArray& container)
{
    const auto parsed = parseWhole(container);
    const auto* layout = std::get_if<AppleDouble>(&parsed);
    if (!layout || layout->attributeProblem() || !layout->attributes().empty())
        return false; // what cannot be read is kept
    const Reader read = readerOver(container);
    // Through find(), an all-zero FinderInfo and the placeholder fork do not count as content.
    if (layout->find(finderInfoName, read) || layout->find(resourceForkName, read))
        return false;
    for (const Entry& e : layout->entries()) {
        // find() has already judged the fork.
        if (e.id == resourceForkId)
            continue;
        // Entries of other kinds are not interpreted: one byte in them is enough to keep the
        // container.
        if (e.id != finderInfoId) {
            if (e.length > 0)
                return false;
        } else if (!layout->hasAttributeBlock() && e.length > finderInfoSize
            && !isAllZero(container.mid(e.offset + finderInfoSize, e.length - finderInfoSize))) {
            return false;
        }
    }
    return true;
}

} // namespace quorvel
