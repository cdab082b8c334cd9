#include "dispatch/Dispatch.h"

#include "log/AppLog.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

namespace quorvel {

namespace {

// Queued calls go to the application object: it lives on the main thread as long as the event loop.
QCoreApplication* mainReceiver(const char* caller)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        APPLOG_ERROR("{}: no QCoreApplication, the function is dropped", caller);
    return app;
}

} // namespace

bool isMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void onMainThread(std::function<void()> f)
{
    if (QCoreApplication* app = mainReceiver("onMainThread"))
        QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

void inBackground(std::function<void()> f)
{
    QThreadPool::globalInstance()->start(std::move(f));
}

void onMainThreadSync(std::function<void()> f)
{
    if (isMainThread()) {
        f();
        return;
    }
    if (QCoreApplication* app = mainReceiver("onMainThreadSync"))
        QMetaObject::invokeMethod(app, std::move(f), Qt::BlockingQueuedConnection);
}

} // namespace quorvel
