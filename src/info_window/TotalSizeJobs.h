// TotalSizeJobs: the total sizes the Info Windows are waiting for, one walk per item in flight, and
// `knownSizes`, the cache of sizes found lately that every Info Window shares. Main thread only;
// the walks themselves run in the background and stop once nobody waits for them.
#pragma once

#include "models/FileSize.h"
#include "utilities/AutoExpiringCache.h"
#include "utilities/Path.h"

#include <functional>
#include <memory>

namespace quorvel {

/// Sizes found in the last 120 seconds, by item; purged above 100 entries. One per process.
using KnownSizes = AutoExpiringCache<PathPtr, FileSize, PathPtrHash, PathPtrEqual>;
KnownSizes& knownSizes();

class TotalSizeJobs {
public:
    using Done = std::function<void(FileSize)>;
    /// Reads the size; runs in the background and may stop early when asked (the partial answer is
    /// then thrown away). Tests put their own in.
    using Reader = std::function<FileSize(const PathPtr& path, std::stop_token stop)>;
    /// Held by a waiter: dropping it stops waiting, and the walk stops when nobody else waits.
    using Ticket = std::shared_ptr<void>;

    static TotalSizeJobs& shared();

    /// Calls `done` on the main thread with the item's size, unless the ticket is dropped first. A
    /// request for an item whose walk is already running joins that walk instead of starting another.
    Ticket request(const PathPtr& path, Done done);

    /// Walks running now (main thread); for tests.
    std::size_t running() const;
    /// Replaces how sizes are read; an empty one restores the standard reader.
    void setReader(Reader reader);

    /// The standard reader: a folder on the process's file system is walked directly so that the
    /// walk can stop; anything else asks the item's basic view.
    static FileSize readTotalSize(const PathPtr& path, std::stop_token stop);

private:
    struct Job;
    struct Waiter;
    void finished(const std::shared_ptr<Job>& job, FileSize size);
    void drop(const std::shared_ptr<Job>& job, const Waiter* waiter);

    std::unordered_map<PathPtr, std::shared_ptr<Job>, PathPtrHash, PathPtrEqual> m_jobs;
    Reader m_reader;
};

} // namespace quorvel
