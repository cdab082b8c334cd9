// URL text of any content, as a drop hands it over: a path read is absolute, holds no NUL, and its
// URL text reads back to the same path.
#include "platform/FileUrl.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    using quorvel::FileUrl;
    if (const auto url = FileUrl::fromUrlText(QString::fromUtf8(bytes))) {
        if (!url->isAbsolute() || url->path().contains('\0'))
            std::abort();
        const auto back = FileUrl::fromUrlText(url->toString());
        if (!back || *back != *url)
            std::abort();
    }
    return 0;
}
