#include "platform/TemporaryName.h"

#include <sys/random.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>

namespace quorvel {

namespace {

constexpr std::string_view prefix = ".qv";
constexpr std::size_t randomLength = 8;
constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

// Random bytes from the kernel; should it refuse, a generator seeded from the clock and a counter
// still makes names that differ between calls (the no-replace rename guards the rest).
void fill(unsigned char* bytes, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::getrandom(bytes + got, size - got, 0);
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    if (got == size)
        return;
    static std::atomic<std::uint64_t> counter { 0 };
    std::mt19937_64 generator(
        std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (counter.fetch_add(1) << 32));
    for (; got < size; ++got)
        bytes[got] = static_cast<unsigned char>(generator());
}

} // namespace

std::string temporaryName()
{
    std::string name(prefix);
    // 252 is the largest multiple of 36 below 256: rejecting the rest keeps every character equally
    // likely.
    unsigned char bytes[32];
    while (name.size() < prefix.size() + randomLength) {
        fill(bytes, sizeof bytes);
        for (unsigned char b : bytes)
            if (b < 252 && name.size() < prefix.size() + randomLength)
                name += alphabet[b % alphabet.size()];
    }
    return name;
}

bool isTemporaryName(std::string_view name)
{
    if (name.size() != prefix.size() + randomLength || !name.starts_with(prefix))
        return false;
    for (char c : name.substr(prefix.size()))
        if (alphabet.find(c) == std::string_view::npos)
            return false;
    return true;
}

} // namespace quorvel
