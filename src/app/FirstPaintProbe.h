// FirstPaintProbe: for the start-up benchmark (bench/startup.sh). When QUORVEL_FIRST_PAINT_PROBE
// is set, the first window that is exposed is painted and flushed, the monotonic clock is written
// to standard error as "first-paint NANOSECONDS" and the process ends at once. Header only, so
// that the benchmark's one-label Qt program measures itself the same way. Main thread.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWindow>

#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace quorvel {

class FirstPaintProbe final : public QObject {
public:
    /// Installs the probe on the application when the environment asks for it.
    static void installIfAsked()
    {
        if (qEnvironmentVariableIsSet("QUORVEL_FIRST_PAINT_PROBE"))
            QCoreApplication::instance()->installEventFilter(new FirstPaintProbe(QCoreApplication::instance()));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        const bool draws = event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest;
        if (m_inside || !draws || !watched->isWindowType())
            return false;
        // The window paints and flushes while it handles the event: handle it here, then read the clock.
        m_inside = true;
        m_painted = false;
        QCoreApplication::sendEvent(watched, event);
        m_inside = false;
        if (m_painted && static_cast<QWindow*>(watched)->isExposed()) {
            timespec now {};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            std::fprintf(stderr, "first-paint %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stderr);
            ::_exit(0);
        }
        return true;
    }

private:
    using QObject::QObject;
    bool m_inside = false;
    bool m_painted = false;
};

} // namespace quorvel
