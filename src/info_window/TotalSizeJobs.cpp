#include "info_window/TotalSizeJobs.h"

#include "dispatch/Dispatch.h"
#include "platform/FolderWalk.h"
#include "utilities/FileSystem.h"
#include "utilities/FileSystems.h"

#include <algorithm>
#include <stop_token>
#include <vector>

namespace quorvel {

KnownSizes& knownSizes()
{
    static KnownSizes cache(120, 100);
    return cache;
}

struct TotalSizeJobs::Waiter {
    Done done;
};

struct TotalSizeJobs::Job {
    PathPtr path;
    std::stop_source stop;
    std::vector<Waiter*> waiters;
};

TotalSizeJobs& TotalSizeJobs::shared()
{
    static TotalSizeJobs jobs;
    return jobs;
}

FileSize TotalSizeJobs::readTotalSize(const PathPtr& path, std::stop_token stop)
{
    const auto basic = path->fileSystem()->basicAttributes(*path);
    if (!basic)
        return FileSize::Unknown;
    // The view's own walk cannot be stopped; a folder left behind by a closed window must not keep
    // the disk busy, so walk it here.
    if (basic->isDirectory() && !basic->isSymbolicLink() && path->fileSystem() == FileSystems::default_()) {
        const auto totals = FolderWalk::totalSize(path->url().path(), stop);
        return { totals.bytes, totals.bytes };
    }
    return basic->totalSize();
}

void TotalSizeJobs::setReader(Reader reader)
{
    m_reader = std::move(reader);
}

std::size_t TotalSizeJobs::running() const
{
    return m_jobs.size();
}

TotalSizeJobs::Ticket TotalSizeJobs::request(const PathPtr& path, Done done)
{
    auto& job = m_jobs[path];
    const bool start = !job;
    if (start) {
        job = std::make_shared<Job>();
        job->path = path;
    }
    auto* waiter = new Waiter { std::move(done) };
    job->waiters.push_back(waiter);
    std::weak_ptr<Job> weakJob = job;
    Ticket ticket(waiter, [this, weakJob](Waiter* w) {
        if (auto j = weakJob.lock())
            drop(j, w);
        delete w;
    });
    if (start) {
        const Reader reader = m_reader ? m_reader : Reader(&TotalSizeJobs::readTotalSize);
        inBackground([this, job, reader, stop = job->stop.get_token()] {
            const FileSize size = reader(job->path, stop);
            onMainThread([this, job, size] { finished(job, size); });
        });
    }
    return ticket;
}

void TotalSizeJobs::drop(const std::shared_ptr<Job>& job, const Waiter* waiter)
{
    std::erase(job->waiters, waiter);
    if (!job->waiters.empty())
        return;
    job->stop.request_stop();
    // A later request starts afresh rather than take the stopped walk's partial count.
    if (const auto it = m_jobs.find(job->path); it != m_jobs.end() && it->second == job)
        m_jobs.erase(it);
}

void TotalSizeJobs::finished(const std::shared_ptr<Job>& job, FileSize size)
{
    if (const auto it = m_jobs.find(job->path); it != m_jobs.end() && it->second == job)
        m_jobs.erase(it);
    if (job->stop.stop_requested())
        return;
    // A waiter may drop its ticket from inside another's callback: call each one still waiting.
    const auto waiters = job->waiters;
    for (Waiter* w : waiters)
        if (std::find(job->waiters.begin(), job->waiters.end(), w) != job->waiters.end()) {
            const Done done = w->done; // the callback may drop the ticket that owns w
            done(size);
        }
}

} // namespace quorvel
