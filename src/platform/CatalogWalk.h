// CatalogWalk: the Find Window's search of one file system, walked in parallel on threads of its own
// (Linux has no catalog search call). Stateless; call search() from any thread but the GUI's: it
// blocks until the walk ends, is stopped or has its maximum, and the caller owns what it delivers.
#pragma once

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class CatalogWalker;

/// One directory entry as the walk found it. It lives only for the filter's call: its views point
/// into the walk's buffers.
struct CatalogEntry {
    enum class Type { file, folder, link, other };

    std::string_view name;   // the entry's name bytes
    std::string_view folder; // the full path of the folder holding it, "/" for the root
    Type type = Type::other; // from d_type; statx only where the file system leaves it unknown
    bool isDotName = false;  // the name begins with "."
    bool hasAppleDouble = false; // the same listing had "._" + name
    int folderFd = -1;       // the open folder, for reads relative to it

    /// The FinderInfo's Finder flags: the xattr "user.com.apple.FinderInfo", else the FinderInfo of
    /// the "._name" file when the listing had one. None when neither holds one. Read on the first
    /// call only; entries built outside a walk have none.
    std::optional<std::uint16_t> finderFlags() const;

private:
    friend class CatalogWalker;
    CatalogWalker* m_walker = nullptr;
    mutable bool m_flagsRead = false;
    mutable std::optional<std::uint16_t> m_flags;
};

/// Decides whether an entry is a result. Called concurrently from the walk's threads: it must be
/// safe to call from several threads at once and must not block for long. Each of those threads has
/// a descriptor table of its own holding only the standard three and the walk's folders: the filter
/// may open and close files, but must not use a descriptor opened on another thread (a log file's
/// included) nor keep one it opened for later.
using CatalogFilter = std::function<bool(const CatalogEntry&)>;
/// Full paths (raw bytes) of accepted entries, in no particular order. They are packed in one
/// buffer, so that a walker makes a few allocations per chunk instead of one per result.
class CatalogPaths {
public:
    class Iterator {
    public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::input_iterator_tag; // gives values, not references
        using iterator_concept = std::forward_iterator_tag;

        Iterator() = default;
        std::string_view operator*() const { return (*m_paths)[m_at]; }
        Iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator was = *this;
            ++m_at;
            return was;
        }
        friend bool operator==(const Iterator&, const Iterator&) = default;

    private:
        friend class CatalogPaths;
        Iterator(const CatalogPaths* paths, std::size_t at) : m_paths(paths), m_at(at) {}
        const CatalogPaths* m_paths = nullptr;
        std::size_t m_at = 0;
    };

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    /// All paths' bytes together.
    std::size_t byteSize() const { return m_bytes.size(); }
    /// The i-th path's bytes; the view lives as long as these paths.
    std::string_view operator[](std::size_t i) const
    {
        const std::size_t from = i ? m_ends[i - 1] : 0;
        return { m_bytes.data() + from, m_ends[i] - from };
    }
    Iterator begin() const { return { this, 0 }; }
    Iterator end() const { return { this, m_ends.size() }; }

    /// Adds the path folderPrefix + name.
    void append(std::string_view folderPrefix, std::string_view name)
    {
        m_bytes.append(folderPrefix).append(name);
        m_ends.push_back(m_bytes.size());
    }
    void reserve(std::size_t paths, std::size_t bytes)
    {
        m_ends.reserve(paths);
        m_bytes.reserve(bytes);
    }

private:
    std::string m_bytes;
    std::vector<std::size_t> m_ends; // where each path ends in m_bytes
};
using CatalogChunk = std::shared_ptr<const CatalogPaths>;
/// Gets each chunk of results; called on the thread that called search(), one chunk at a time.
using CatalogChunkSink = std::function<void(CatalogChunk)>;

struct CatalogSummary {
    std::int64_t entries = 0;    // entries given to the filter
    std::int64_t results = 0;    // paths delivered
    std::int64_t unreadable = 0; // folders that could not be read and were skipped
    bool stopped = false;        // the stop token asked the walk to end
    bool full = false;           // the walk reached maxResults
};

class CatalogWalk {
public:
    static constexpr std::size_t chunkLimit = 500;

    struct Options {
        /// Results at most; 0 means no limit. The walk ends as soon as it has them.
        std::size_t maxResults = 0;
        /// False: a package (a folder whose extension is a package's, or whose FinderInfo has the
        /// bundle bit) is an entry, but what it holds is not walked.
        bool descendIntoPackages = true;
        /// Threads to walk on, at most 16; 0 means the machine's hardware threads.
        unsigned threads = 0;
        /// Longest wait for a chunk while results come.
        std::chrono::milliseconds chunkInterval{100};

        /// For tests: counts the FinderInfo reads (xattr or "._name").
        std::atomic<std::int64_t>* finderInfoReads = nullptr;
        /// For tests: opens a folder below the root in place of openat() (returns an fd or -1 with errno).
        std::function<int(int parentFd, const char* name)> openFolder;
        /// For tests: treats every directory entry's type as unknown, as some file systems report it.
        bool ignoreEntryTypes = false;
    };

    /// Walks everything below `root` on root's own mount: other mounts (bind mounts of the same
    /// device too) are not entered, and mount points are not even opened, so no automount fires;
    /// links are never followed; unreadable folders are counted and skipped. Each entry accepted by
    /// `filter` reaches `sink` as root + "/" + relative path, in chunks of at most chunkLimit
    /// paths, one at least every chunkInterval while results come; every chunk has been delivered
    /// when search() returns. The root itself is no entry. A root that cannot be opened gives an
    /// empty summary with unreadable = 1.
    static CatalogSummary search(const QByteArray& root, const CatalogFilter& filter, const CatalogChunkSink& sink,
        const Options& options, std::stop_token stop = {});
};

} // namespace quorvel
