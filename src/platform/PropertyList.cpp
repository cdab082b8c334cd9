#include "platform/PropertyList.h"

#include "platform/Errors.h"

#include <plist/plist.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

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

Node parseOnce(const QByteArray& bytes)
{
    plist_t root = nullptr;
    // QByteArray keeps a NUL after its data, which the XML reader relies on.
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
