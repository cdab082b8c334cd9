// Property lists of any content: every reader takes the same bytes, and whatever text comes out of
// a top-level string must store and read back unchanged.
#include "platform/PropertyList.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(quorvel::PropertyList::maxInputSize) + 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    using quorvel::PropertyList;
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
