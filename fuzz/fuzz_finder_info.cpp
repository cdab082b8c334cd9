// Finder information of any length and content: read every field, change flags and codes, and
// check that bytes past the record and the untouched bytes survive.
#include "platform/FinderInfo.h"
#include "utilities/FourCharCode.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    quorvel::FinderInfo info(bytes);
    for (auto code : {info.typeCode(), info.creatorCode()}) {
        const auto text = quorvel::FourCharCode{code}.string();
        if (text && quorvel::FourCharCode::fromText(*text) != quorvel::FourCharCode{code})
            std::abort(); // codes must convert both ways without loss
    }
    (void)info.flags();
    info.setFlag(quorvel::FinderInfo::invisible, !info.hasFlag(quorvel::FinderInfo::invisible));
    info.setTypeCode(0x54455854);
    if (info.bytes().size() < quorvel::FinderInfo::size)
        std::abort();
    if (bytes.size() > 32 && info.bytes().mid(32) != bytes.mid(32))
        std::abort();
    return 0;
}
