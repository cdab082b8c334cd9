// Mount tables of any content: reading never throws or ends the program, and each line read names
// an absolute mount point (the root field may be a namespace's "net:[…]" rather than a folder).
#include "platform/Volumes.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto entry = quorvel::parseMountInfoLine(bytes))
        if (entry->root.isEmpty() || !entry->mountPoint.startsWith('/') || !entry->device.contains(':'))
            std::abort();
    return 0;
}
