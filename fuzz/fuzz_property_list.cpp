// Property lists of any content: every reader takes the same bytes, and whatever text comes out of
// a top-level string or a list of strings must store and read back unchanged.
// libplist is not instrumented, so the bytes sit right before an unreadable page: a read past
// their end faults at once instead of going unseen.
#include "platform/PropertyList.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t guardedCapacity = 1 << 20;

// Bytes ending where a PROT_NONE page begins; larger inputs are copied as usual.
QByteArray guarded(const uint8_t* data, size_t size)
{
    static char* const end = [] {
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        auto* region = static_cast<char*>(::mmap(nullptr, guardedCapacity + page, PROT_READ | PROT_WRITE,
                                                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (region == MAP_FAILED || ::mprotect(region + guardedCapacity, page, PROT_NONE) != 0)
            std::abort();
        return region + guardedCapacity;
    }();
    if (size > guardedCapacity)
        return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::memcpy(end - size, data, size);
    return QByteArray::fromRawData(end - size, static_cast<qsizetype>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using quorvel::PropertyList;
    if (size > static_cast<size_t>(PropertyList::maxInputSize) + 1)
        return 0;
    const QByteArray bytes = guarded(data, size);
    if (const auto text = PropertyList::decodeText(bytes)) {
        const auto stored = PropertyList::encodeBinaryText(*text);
        if (!stored || PropertyList::decodeText(*stored) != *text)
            std::abort(); // text read from a property list is always storable
    }
    if (const auto texts = PropertyList::decodeStringArray(bytes)) {
        const auto stored = PropertyList::encodeBinaryStringArray(*texts);
        if (!stored || PropertyList::decodeStringArray(*stored) != *texts)
            std::abort();
    }
    (void)PropertyList::decodeSyncedFinderTags(bytes);
    return 0;
}
