// The property-list reader and writer. Parts:
//   the shape check (what libplist 2.2 must never be given),
//   parsing and node access,
//   reading a file whole,
//   the public decoders and encoders.
#include "platform/PropertyList.h"

#include "platform/Errors.h"

#include <plist/plist.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace quorvel {

namespace {

struct NodeFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
// Owns a root node and everything below it; children are borrowed from their root.
using Node = std::unique_ptr<void, NodeFree>;

struct BufferFree {
    void operator()(char* bytes) const { plist_to_bin_free(bytes); }
};

// ---- the shape check ----
// libplist 2.2 recurses once per nesting level (a deep list overflows the stack, in parsing and in
// plist_free), and copies a binary object once per reference to it (a few hundred bytes of shared
// references expand to gigabytes). So the bytes are checked before libplist sees them: nesting at
// most maxDepth, and the tree libplist would build at most maxCost (maxNodeCost per node plus the
// text and data bytes). Only over-estimates are rejected; a well-formed list of sane size passes.

constexpr int maxDepth = 128;
constexpr std::uint64_t maxCost = 32 * 1024 * 1024;
constexpr std::uint64_t maxNodeCost = 128;

// The XML form has no shared objects, so its cost is the number of tags; every open tag that is
// not closed at once counts as a level, whatever its name.
bool isSafeXml(const QByteArray& bytes)
{
    int depth = 0;
    std::uint64_t tags = 0;
    const qsizetype size = bytes.size();
    qsizetype close = bytes.indexOf('>'); // searched forward only, so the scan stays linear
    for (qsizetype i = bytes.indexOf('<'); i >= 0; i = bytes.indexOf('<', i + 1)) {
        const char next = i + 1 < size ? bytes.at(i + 1) : '\0';
        if (next == '?' || next == '!')
            continue;
        if (next == '/') {
            depth = qMax(0, depth - 1);
            continue;
        }
        if (++tags * maxNodeCost > maxCost)
            return false;
        if (close >= 0 && close < i)
            close = bytes.indexOf('>', i);
        const bool selfClosing = close > i && bytes.at(close - 1) == '/';
        if (!selfClosing && ++depth > maxDepth)
            return false;
    }
    return true;
}

// A binary property list as laid out by its trailer; every read is bounds-checked.
class BinaryShape {
public:
    explicit BinaryShape(const QByteArray& bytes)
        : m_data(reinterpret_cast<const unsigned char*>(bytes.constData())), m_size(static_cast<std::uint64_t>(bytes.size()))
    {
    }

    bool isSafe();

private:
    struct Object {
        std::uint64_t cost = maxNodeCost;
        std::uint64_t refs = 0;     // references that follow, for lists and dictionaries
        std::uint64_t refsAt = 0;   // where they start
    };
    struct Frame {
        std::uint64_t index;
        Object object;
        std::uint64_t next = 0;
        std::uint64_t cost = 0;
        int childDepth = 0;
    };

    bool readTrailer();
    std::optional<std::uint64_t> uintAt(std::uint64_t at, unsigned width) const;
    std::optional<Object> describe(std::uint64_t index) const;
    std::optional<std::uint64_t> countAt(std::uint64_t& at, unsigned info) const;
    bool push(std::vector<Frame>& stack, std::uint64_t index);
    void finish(std::vector<Frame>& stack);

    const unsigned char* m_data;
    std::uint64_t m_size;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    std::uint64_t m_objects = 0;
    std::uint64_t m_top = 0;
    std::uint64_t m_table = 0;
    enum : std::uint8_t { unseen, open, done };
    std::vector<std::uint8_t> m_state;
    std::vector<std::uint64_t> m_cost;
    std::vector<std::uint8_t> m_depth;
};

std::optional<std::uint64_t> BinaryShape::uintAt(std::uint64_t at, unsigned width) const
{
    if (width == 0 || width > 8 || at > m_size || m_size - at < width)
        return std::nullopt;
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i)
        value = (value << 8) | m_data[at + i];
    return value;
}

bool BinaryShape::readTrailer()
{
    if (m_size < 8 + 32)
        return false;
    const std::uint64_t trailer = m_size - 32;
    m_offsetSize = m_data[trailer + 6];
    m_refSize = m_data[trailer + 7];
    const auto objects = uintAt(trailer + 8, 8);
    const auto top = uintAt(trailer + 16, 8);
    const auto table = uintAt(trailer + 24, 8);
    if (!objects || !top || !table || m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
        return false;
    // Every object costs a node; more objects than the budget allows is refused outright.
    if (*objects == 0 || *objects > maxCost / maxNodeCost || *top >= *objects || *table < 8 || *table > trailer)
        return false;
    if ((trailer - *table) / m_offsetSize < *objects)
        return false;
    m_objects = *objects;
    m_top = *top;
    m_table = *table;
    return true;
}

// The element count after a marker: the low nibble, or an integer object after it when that is 0xF.
std::optional<std::uint64_t> BinaryShape::countAt(std::uint64_t& at, unsigned info) const
{
    if (info != 0xF)
        return info;
    const auto marker = uintAt(at, 1);
    if (!marker || (*marker >> 4) != 0x1 || (*marker & 0xF) > 3)
        return std::nullopt;
    const unsigned width = 1u << (*marker & 0xF);
    const auto count = uintAt(at + 1, width);
    at += 1 + width;
    return count;
}

std::optional<BinaryShape::Object> BinaryShape::describe(std::uint64_t index) const
{
    const auto offset = uintAt(m_table + index * m_offsetSize, m_offsetSize);
    if (!offset || *offset < 8 || *offset >= m_table)
        return std::nullopt;
    const unsigned marker = m_data[*offset];
    const unsigned type = marker >> 4;
    if (type != 0x4 && type != 0x5 && type != 0x6 && type != 0xA && type != 0xC && type != 0xD)
        return Object{}; // a scalar of fixed small size
    std::uint64_t at = *offset + 1;
    const auto count = countAt(at, marker & 0xF);
    const std::uint64_t room = m_table - qMin(at, m_table);
    if (!count || *count > room)
        return std::nullopt;
    Object object;
    if (type == 0x4 || type == 0x5)
        object.cost += *count;
    else if (type == 0x6)
        object.cost += *count * 3; // UTF-16 units become at most three UTF-8 bytes each
    else {
        object.refs = type == 0xD ? *count * 2 : *count;
        object.refsAt = at;
        if (object.refs > room / m_refSize)
            return std::nullopt;
    }
    return object;
}

bool BinaryShape::push(std::vector<Frame>& stack, std::uint64_t index)
{
    const auto object = describe(index);
    if (!object)
        return false;
    if (object->refs == 0) {
        m_state[index] = done;
        m_cost[index] = object->cost;
        m_depth[index] = 0;
        return true;
    }
    if (static_cast<int>(stack.size()) >= maxDepth)
        return false;
    m_state[index] = open;
    stack.push_back({index, *object, 0, object->cost, 0});
    return true;
}

// Closes the top frame and adds what it holds to its parent.
void BinaryShape::finish(std::vector<Frame>& stack)
{
    const Frame& frame = stack.back();
    m_state[frame.index] = done;
    m_cost[frame.index] = frame.cost;
    m_depth[frame.index] = static_cast<std::uint8_t>(frame.childDepth + 1);
    stack.pop_back();
}

bool BinaryShape::isSafe()
{
    if (!readTrailer())
        return false;
    m_state.assign(m_objects, unseen);
    m_cost.assign(m_objects, 0);
    m_depth.assign(m_objects, 0);
    std::vector<Frame> stack;
    if (!push(stack, m_top))
        return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.object.refs) {
            const std::uint64_t closed = frame.index;
            finish(stack);
            if (stack.empty())
                break;
            Frame& parent = stack.back();
            parent.cost += m_cost[closed];
            parent.childDepth = qMax<int>(parent.childDepth, m_depth[closed]);
            if (parent.cost > maxCost)
                return false;
            continue;
        }
        const auto child = uintAt(frame.object.refsAt + frame.next * m_refSize, m_refSize);
        ++frame.next;
        if (!child || *child >= m_objects || m_state[*child] == open)
            return false; // out of range, or a cycle
        if (m_state[*child] == unseen) {
            const std::size_t before = stack.size();
            if (!push(stack, *child))
                return false;
            if (stack.size() > before)
                continue; // a container: its own children first
        }
        Frame& parent = stack.back();
        parent.cost += m_cost[*child];
        parent.childDepth = qMax<int>(parent.childDepth, m_depth[*child]);
        if (parent.cost > maxCost || parent.childDepth + static_cast<int>(stack.size()) > maxDepth)
            return false;
    }
    return m_cost[m_top] <= maxCost;
}

bool isSafeToParse(const QByteArray& bytes)
{
    return bytes.startsWith("bplist00") ? BinaryShape(bytes).isSafe() : isSafeXml(bytes);
}

// ---- parsing ----

Node parseOnce(const QByteArray& bytes)
{
    if (!isSafeToParse(bytes))
        return {};
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    return Node(root);
}

Node parse(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > PropertyList::maxInputSize)
        return {};
    Node root = parseOnce(bytes);
    // Samba's streams_xattr hands a stream back with one NUL byte too many, which moves the
    // binary trailer; the value without it is what the Mac wrote.
    if (!root && bytes.startsWith("bplist00") && bytes.endsWith('\0'))
        root = parseOnce(bytes.chopped(1));
    return root;
}

bool isType(plist_t node, plist_type type)
{
    return node && plist_get_node_type(node) == type;
}

std::optional<QString> stringValue(plist_t node)
{
    if (!isType(node, PLIST_STRING))
        return std::nullopt;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (!text)
        return std::nullopt;
    // The buffer ends with a NUL; never trust the stored length past it.
    const size_t bounded = strnlen(text, static_cast<size_t>(qMin<uint64_t>(length, PropertyList::maxInputSize * 3)));
    return QString::fromUtf8(text, static_cast<qsizetype>(bounded));
}

std::optional<std::int64_t> integerValue(plist_t node)
{
    if (!isType(node, PLIST_UINT))
        return std::nullopt;
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return static_cast<std::int64_t>(value); // binary integers are signed; libplist keeps the bits
}

// The UTF-8 that libplist takes as a C string; none when the text would not come back unchanged.
std::optional<QByteArray> storableUtf8(const QString& text)
{
    if (text.contains(QChar(0)))
        return std::nullopt;
    QByteArray utf8 = text.toUtf8();
    if (QString::fromUtf8(utf8) != text)
        return std::nullopt; // a lone surrogate
    return utf8;
}

std::optional<QByteArray> toBinary(plist_t root)
{
    char* raw = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &raw, &length);
    std::unique_ptr<char, BufferFree> owned(raw);
    if (!raw || length == 0 || length > PropertyList::maxInputSize)
        return std::nullopt;
    return QByteArray(raw, static_cast<qsizetype>(length));
}

std::optional<QStringList> stringArray(plist_t node)
{
    if (!isType(node, PLIST_ARRAY))
        return std::nullopt;
    QStringList texts;
    const uint32_t count = plist_array_get_size(node);
    for (uint32_t i = 0; i < count; ++i) {
        auto text = stringValue(plist_array_get_item(node, i));
        if (!text)
            return std::nullopt;
        texts << *text;
    }
    return texts;
}

plist_t dictValue(plist_t dict, const char* key)
{
    return isType(dict, PLIST_DICT) ? plist_dict_get_item(dict, key) : nullptr;
}

// ---- reading a file ----

struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

// Reads to the end of the file, giving up once it holds more than maxInputSize bytes.
std::optional<QByteArray> readAll(int fd, qsizetype sizeHint)
{
    QByteArray bytes;
    bytes.reserve(sizeHint + 1);
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = errors::retryingEintr([&] { return ::read(fd, chunk, sizeof chunk); });
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        bytes.append(chunk, static_cast<qsizetype>(got));
        if (bytes.size() > PropertyList::maxInputSize)
            return std::nullopt;
    }
}

} // namespace

std::optional<QByteArray> PropertyList::readFile(const QByteArray& path)
{
    const int fd = errors::retryingEintr([&] { return ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
    if (fd < 0)
        return std::nullopt;
    const FileCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxInputSize)
        return std::nullopt;
    return readAll(fd, static_cast<qsizetype>(st.st_size));
}

std::optional<QString> PropertyList::decodeText(const QByteArray& bytes)
{
    const Node root = parse(bytes);
    return stringValue(static_cast<plist_t>(root.get()));
}

std::optional<QByteArray> PropertyList::encodeBinaryText(const QString& text)
{
    const auto utf8 = storableUtf8(text);
    if (!utf8)
        return std::nullopt;
    const Node root(plist_new_string(utf8->constData()));
    auto bytes = toBinary(static_cast<plist_t>(root.get()));
    // What libplist wrote must read back as the same text, or it is not stored.
    if (!bytes || decodeText(*bytes) != text)
        return std::nullopt;
    return bytes;
}

std::optional<QStringList> PropertyList::decodeStringArray(const QByteArray& bytes)
{
    const Node root = parse(bytes);
    return stringArray(static_cast<plist_t>(root.get()));
}

std::optional<QByteArray> PropertyList::encodeBinaryStringArray(const QStringList& texts)
{
    const Node root(plist_new_array());
    for (const QString& text : texts) {
        const auto utf8 = storableUtf8(text);
        if (!utf8)
            return std::nullopt;
        plist_array_append_item(static_cast<plist_t>(root.get()), plist_new_string(utf8->constData()));
    }
    auto bytes = toBinary(static_cast<plist_t>(root.get()));
    if (!bytes || decodeStringArray(*bytes) != texts)
        return std::nullopt;
    return bytes;
}

std::optional<QList<PropertyList::SyncedTag>> PropertyList::decodeSyncedFinderTags(const QByteArray& bytes)
{
    const Node root = parse(bytes);
    plist_t node = static_cast<plist_t>(root.get());
    for (const char* key : {"values", "FinderTagDict", "value", "FinderTags"})
        node = dictValue(node, key);
    if (!isType(node, PLIST_ARRAY))
        return std::nullopt;
    QList<SyncedTag> tags;
    const uint32_t count = plist_array_get_size(node);
    for (uint32_t i = 0; i < count; ++i) {
        plist_t entry = plist_array_get_item(node, i);
        if (!isType(entry, PLIST_DICT))
            return std::nullopt;
        tags.append({stringValue(plist_dict_get_item(entry, "n")), integerValue(plist_dict_get_item(entry, "l"))});
    }
    return tags;
}

} // namespace quorvel
