// FileSize: bytes of content and bytes allocated on disk. Value type.
#pragma once

#include <cstdint>

namespace quorvel {

struct FileSize {
    std::int64_t actual = -1;
    std::int64_t allocated = -1;

    /// No size applies or could be found.
    static const FileSize Unknown;

    bool isUnknown() const { return actual == -1 && allocated == -1; }
    friend bool operator==(const FileSize&, const FileSize&) = default;
};

inline constexpr FileSize FileSize::Unknown{-1, -1};

} // namespace quorvel
