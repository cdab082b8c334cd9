#include "utilities/Debouncer.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

namespace quorvel {

namespace {

std::chrono::milliseconds toMilliseconds(double seconds)
{
    if (!(seconds > 0))
        return std::chrono::milliseconds(0);
    // QTimer counts milliseconds in an int.
    const double ms = std::min(std::round(seconds * 1000.0), double(std::numeric_limits<int>::max()));
    return std::chrono::milliseconds(static_cast<long long>(ms));
}

} // namespace

Debouncer::Debouncer(double interval)
    : m_interval(interval)
    , m_timer(std::make_unique<QTimer>())
{
    // A coarse timer may fire up to 5% late; the owners promise "one interval after the last key".
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setSingleShot(true);
    m_timer->setInterval(toMilliseconds(interval));
    // The timer is the context object: once it is destroyed with us, the slot cannot run.
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { handleTimer(); });
}

Debouncer::~Debouncer() = default;

void Debouncer::renewInterval()
{
    Q_ASSERT(QThread::currentThread() == m_timer->thread());
    m_timer->start(); // restarts a timer that is already running
}

bool Debouncer::isPending() const
{
    return m_timer->isActive();
}

void Debouncer::flush()
{
    if (!m_timer->isActive())
        return;
    m_timer->stop();
    handleTimer();
}

void Debouncer::handleTimer()
{
    // Taken out before it runs: the handler may set a new handler and renew, or destroy its owner
    // (and this debouncer with it), so nothing here touches `this` after the call.
    auto work = std::exchange(m_handler, nullptr);
    if (work)
        work();
}

} // namespace quorvel
