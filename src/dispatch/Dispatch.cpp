#include "dispatch/Dispatch.h"

#include "log/AppLog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace quorvel {

namespace {

// Functions cross threads through these queues, under a std::mutex, and Qt carries only a wake-up
// that holds nothing of ours. Qt's own hand-overs lock with futexes that the thread sanitizer
// cannot see, so a function handed through them directly looks like a data race under
// `make test-tsan`.

// A caller of onMainThreadSync waits on this until its function ran or was dropped.
class Completion {
public:
    void finish()
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
        m_changed.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_done; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
};

struct MainJob {
    std::function<void()> f;
    Completion* completion = nullptr;
};

struct MainQueue {
    std::mutex mutex;
    std::deque<MainJob> jobs;
    QObject* receiver = nullptr; // lives on the main thread; made on first use, gone with the application
};

MainQueue& mainQueue()
{
    static MainQueue queue;
    return queue;
}

QEvent::Type wakeType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void runOneMainJob()
{
    MainJob job;
    {
        std::lock_guard lock(mainQueue().mutex);
        if (mainQueue().jobs.empty())
            return;
        job = std::move(mainQueue().jobs.front());
        mainQueue().jobs.pop_front();
    }
    struct Finish {
        Completion* completion;
        ~Finish()
        {
            if (completion)
                completion->finish();
        }
    } finish { job.completion };
    job.f();
}

// One wake-up event per queued function, so that functions keep their order among the other events.
class MainReceiver final : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != wakeType())
            return QObject::event(e);
        runOneMainJob();
        return true;
    }
};

// The application is going away with its pending events: drop what is queued and release the waiters.
void dropMainJobs()
{
    std::deque<MainJob> dropped;
    {
        std::lock_guard lock(mainQueue().mutex);
        dropped.swap(mainQueue().jobs);
        delete mainQueue().receiver;
        mainQueue().receiver = nullptr;
    }
    for (auto& job : dropped)
        if (job.completion)
            job.completion->finish();
    if (!dropped.empty())
        APPLOG_WARNING("{} functions for the main thread dropped with the application", dropped.size());
}

// Caller holds the queue's lock.
QObject* receiverLocked(QCoreApplication* app)
{
    auto& queue = mainQueue();
    if (!queue.receiver) {
        queue.receiver = new MainReceiver;
        queue.receiver->moveToThread(app->thread());
        QObject::connect(app, &QObject::destroyed, [] { dropMainJobs(); });
    }
    return queue.receiver;
}

bool post(MainJob job, const char* caller)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        APPLOG_ERROR("{}: no QCoreApplication, the function is dropped", caller);
        return false;
    }
    auto* wake = new QEvent(wakeType());
    std::lock_guard lock(mainQueue().mutex);
    mainQueue().jobs.push_back(std::move(job));
    // Posted under the lock, so that the receiver cannot be deleted in between.
    QCoreApplication::postEvent(receiverLocked(app), wake);
    return true;
}

struct BackgroundQueue {
    std::mutex mutex;
    std::deque<std::function<void()>> jobs;
};

BackgroundQueue& backgroundQueue()
{
    static BackgroundQueue queue;
    return queue;
}

// Runs whichever function is first in the queue: one runnable per function queued.
class BackgroundWake final : public QRunnable {
public:
    void run() override
    {
        std::function<void()> f;
        {
            std::lock_guard lock(backgroundQueue().mutex);
            if (backgroundQueue().jobs.empty())
                return;
            f = std::move(backgroundQueue().jobs.front());
            backgroundQueue().jobs.pop_front();
        }
        f();
    }
};

} // namespace

bool isMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void onMainThread(std::function<void()> f)
{
    post({ std::move(f), nullptr }, "onMainThread");
}

void inBackground(std::function<void()> f)
{
    auto* wake = new BackgroundWake; // deleted by the pool after it ran
    {
        std::lock_guard lock(backgroundQueue().mutex);
        backgroundQueue().jobs.push_back(std::move(f));
    }
    QThreadPool::globalInstance()->start(wake);
}

void onMainThreadSync(std::function<void()> f)
{
    if (isMainThread()) {
        f();
        return;
    }
    Completion completion;
    if (post({ std::move(f), &completion }, "onMainThreadSync"))
        completion.wait();
}

} // namespace quorvel
