// Dispatch: hops between the main (GUI) thread's event loop and the background thread pool. Any thread;
// needs a QCoreApplication. A function handed over must not throw: nothing above it would catch.
#pragma once

#include <functional>

namespace quorvel {

/// True on the thread of the QCoreApplication (the GUI thread); false when there is none.
bool isMainThread();

/// Runs `f` later on the main thread's event loop, also when called there. Functions posted by one
/// thread run in the order that thread posted them.
void onMainThread(std::function<void()> f);

/// Runs `f` on QThreadPool::globalInstance().
void inBackground(std::function<void()> f);

/// Runs `f` on the main thread and returns when it has run: at once when called there (never a
/// deadlock on the main thread); otherwise queued behind what this thread posted before, blocking
/// the caller. The caller must not hold a lock that the main thread may wait for, and the main event
/// loop must be running (or be run by someone) until `f` has run. When the application goes away
/// before, `f` is dropped and the call returns, as onMainThread's pending functions are dropped.
void onMainThreadSync(std::function<void()> f);

} // namespace quorvel
