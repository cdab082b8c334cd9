// Tag lists of any content, as either stored form; the tags read must store again.
#include "platform/TagList.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    using quorvel::TagList;
    if (const auto entries = TagList::parseUserTags(bytes)) {
        for (const auto& entry : *entries)
            if (entry.name.isEmpty() || (entry.label && *entry.label < 0))
                std::abort();
    }
    const QStringList names = TagList::parseXdgTags(bytes);
    for (const QString& name : names)
        if (name.isEmpty() || name != name.trimmed() || name.contains(u','))
            std::abort();
    if (!TagList::encodeXdgTags(names))
        std::abort();
    return 0;
}
