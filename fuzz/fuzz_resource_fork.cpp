// Resource forks of any length and content: look up types and names and ask the version, first
// over the input as it is, then with the map kept while the fork shrinks under it.
#include "log/AppLog.h"
#include "utilities/HfsResourceFork.h"

#include <cstdint>
#include <cstdlib>

namespace {

void lookUpEverything(const quorvel::HfsResourceFork& fork)
{
    (void)fork.version();
    for (const char* type : { "vers", "CEKI", "STR ", "ICN#", "PICT", "snd ", "TMPL",
             "\xA9"
             "abc" }) {
        for (const auto& data : fork.resources(QString::fromLatin1(type)))
            if (data.size() > 0x7FFFFFFF)
                std::abort();
    }
    (void)fork.resources(QStringLiteral("TMPL"), QStringLiteral("vers"));
    (void)fork.resources(QStringLiteral("CEKI"), QString());
    (void)fork.resources(QStringLiteral("pkg "), QStringLiteral("packageTemplateFat"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quorvel::AppLog::logger()->set_level(spdlog::level::off); // malformed input warns on every run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto current = std::make_shared<QByteArray>(bytes);
    const quorvel::HfsResourceFork fork([current] { return std::optional<QByteArray>(*current); });
    lookUpEverything(fork);

    // The same reader, its map kept from the full input, over shorter and shorter forks.
    for (qsizetype keep : { bytes.size() / 2, qsizetype(16), qsizetype(0) }) {
        *current = bytes.left(keep);
        lookUpEverything(fork);
    }
    return 0;
}
