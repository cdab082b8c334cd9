// waitUntil: runs the event loop until a condition holds or a generous deadline passes. Tests wait
// with it instead of sleeping, so they are as fast as the code and never flaky on a busy machine.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <functional>

namespace quorvel::test {

inline bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

/// Runs what the main thread already has queued (functions posted with onMainThread from this
/// thread), so that a test can say nothing more happened.
inline void drainMainThread()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace quorvel::test
