// FolderWalk: the total size of everything below a folder, read in parallel on a few threads of its
// own. Stateless; call it from any thread but the GUI's: it blocks until the walk ends or stops.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <stop_token>

namespace quorvel {

struct FolderTotals {
    std::int64_t bytes = 0;      // regular files' sizes and resource forks, links' own sizes
    std::int64_t files = 0;      // regular files
    std::int64_t folders = 0;    // folders entered below the top one
    std::int64_t links = 0;      // symbolic links (never followed)
    std::int64_t unreadable = 0; // folders below the top that could not be read and were skipped

    FolderTotals& operator+=(const FolderTotals& other);
};

class FolderWalk {
public:
    struct Options {
        /// Adds each regular file's resource fork ("user.com.apple.ResourceFork") to its size.
        bool resourceForks = true;
        /// Threads to walk on; 0 means the machine's hardware threads, at most 16.
        unsigned threads = 0;
    };

    /// Everything below the folder, hidden items and package contents included; links are never
    /// followed, a folder reached twice (a bind mount inside itself) is entered once, and
    /// unreadable sub-folders are skipped. All zeros when the folder itself cannot be opened (a
    /// symbolic link is not opened). A stopped walk returns what it had counted so far.
    static FolderTotals totalSize(const QByteArray& folder, std::stop_token stop = {});
    static FolderTotals totalSize(const QByteArray& folder, const Options& options, std::stop_token stop = {});
};

} // namespace quorvel
