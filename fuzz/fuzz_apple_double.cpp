// AppleDouble containers, Samba's AfpInfo and netatalk's metadata header of any content: parse,
// look up every name and edit each value, checking that an edit keeps the other values; then the
// input as the values of a container built around it (so that the corpus's forks and FinderInfos
// reach the edits of sound containers), read back whole and cut short.
#include "platform/AppleDouble.h"
#include "platform/ShareStreams.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

using quorvel::AppleDouble;
using quorvel::ShareStreams;

// Names the broken promise before stopping, so that a crash report tells which one.
void require(bool condition, int line = __builtin_LINE())
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_apple_double.cpp:%d: promise broken\n", line);
        std::abort();
    }
}

// Every value a container shows, by name; none when it is no sound container.
std::optional<std::map<QByteArray, QByteArray>> valuesOf(const QByteArray& container)
{
    const auto parsed = AppleDouble::parse(container, container.size());
    const auto* layout = std::get_if<AppleDouble>(&parsed);
    if (!layout)
        return std::nullopt;
    for (const auto& e : layout->entries())
        require(e.offset >= 0 && e.length >= 0 && e.offset + e.length <= container.size());
    for (const auto& a : layout->attributes())
        require(a.offset >= 0 && a.length >= 0 && a.offset + a.length <= container.size());
    const auto read = AppleDouble::readerOver(container);
    std::map<QByteArray, QByteArray> values;
    for (const QByteArray& name : layout->names(read)) {
        const auto span = layout->find(std::string_view(name.constData(), name.size()), read);
        require(span.has_value());
        const auto bytes = read(span->offset, span->length);
        require(bytes.has_value());
        values.emplace(name, *bytes);
    }
    return values;
}

// An edit that succeeds leaves a sound container in which the edited value reads as written and
// every other value as it was.
void checkEdit(const QByteArray& container, const std::map<QByteArray, QByteArray>& before, const QByteArray& name,
    const std::optional<QByteArray>& value)
{
    const std::string key = name.toStdString();
    const auto edited
        = value ? AppleDouble::withValue(container, key, *value) : AppleDouble::withoutValue(container, key);
    if (!edited)
        return;
    (void)AppleDouble::holdsNothing(*edited);
    const auto after = valuesOf(*edited);
    require(after.has_value());
    for (const auto& [other, bytes] : before) {
        if (other != name)
            require(after->count(other) && after->at(other) == bytes);
    }
    // macOS shows no all-zero FinderInfo, no empty fork and no placeholder fork.
    const bool isInfo = name == AppleDouble::finderInfoName.data();
    const bool isFork = name == AppleDouble::resourceForkName.data();
    const bool hidden = value
        && ((isInfo && value->count('\0') == value->size()) || (isFork && (value->isEmpty() || value->size() == 286)));
    if (value && !hidden)
        require(after->count(name) && after->at(name) == *value);
    if (!value)
        require(!after->count(name));
}

void editEverything(const QByteArray& container, const QByteArray& input)
{
    const auto before = valuesOf(container);
    if (!before)
        return;
    const QByteArray info = input.left(32).leftJustified(32, '\x5a');
    checkEdit(container, *before, "com.apple.FinderInfo", info);
    checkEdit(container, *before, "com.apple.FinderInfo", std::nullopt);
    checkEdit(container, *before, "com.apple.ResourceFork", input.left(300));
    checkEdit(container, *before, "com.apple.ResourceFork", std::nullopt);
    checkEdit(container, *before, "com.apple.metadata:_kMDItemUserTags", input.mid(7, 90));
    for (const auto& [name, bytes] : *before) {
        checkEdit(container, *before, name, bytes + "x");
        checkEdit(container, *before, name, std::nullopt);
    }
}

void shareForms(const QByteArray& input)
{
    const QByteArray stream = ShareStreams::streamBytes(input);
    require(stream.size() == input.size() || stream.size() == input.size() - 1);
    if (const auto info = ShareStreams::finderInfoOf(input)) {
        require(info->size() == 32);
        const QByteArray back = ShareStreams::withFinderInfo(input, *info);
        require(back == input);
        (void)ShareStreams::holdsNothing(ShareStreams::withFinderInfo(input, QByteArray(32, '\0')));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // The input as a container: an AppleDouble file, netatalk's header, a share stream.
    (void)AppleDouble::parse(input.left(AppleDouble::headerLimit), input.size());
    editEverything(input, input);
    shareForms(input);

    // The input as the values of a container macOS would write.
    QByteArray built = AppleDouble::created(0x51);
    QByteArray info = input.left(32).leftJustified(32, '\1');
    info[8] = char(info[8] | 0x40); // never all zero, which macOS shows as none
    for (const auto& [name, value] :
        { std::pair<const char*, QByteArray> { "com.apple.FinderInfo", info }, { "com.apple.ResourceFork", input },
            { "com.apple.metadata:kMDItemFinderComment", input.mid(static_cast<qsizetype>(size / 3)) } }) {
        const auto next = AppleDouble::withValue(built, name, value);
        require(next.ok());
        built = *next;
    }
    const auto values = valuesOf(built);
    require(values.has_value() && values->count("com.apple.FinderInfo"));
    if (!input.isEmpty() && input.size() != 286)
        require(values->at("com.apple.ResourceFork") == input);
    editEverything(built, input.right(40));
    for (qsizetype keep : { built.size() - 1, built.size() / 2, qsizetype(130), qsizetype(90), qsizetype(49) })
        (void)valuesOf(built.left(keep));

    // That sound container with some of its header and ATTR block overwritten by the input, so
    // that the fuzzer reaches broken tables and blocks from the raw samples.
    if (size > 1) {
        QByteArray mangled = built;
        const qsizetype at = static_cast<unsigned char>(input[0]) % 200;
        mangled.replace(at, std::min<qsizetype>(input.size() - 1, 48), input.mid(1, 48));
        editEverything(mangled.left(mangled.size() - (input[0] & 1 ? 0 : 17)), input);
    }
    return 0;
}
