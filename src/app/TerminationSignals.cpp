#include "app/TerminationSignals.h"

#include "log/AppLog.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvel {

namespace {

int wakeFds[2] = { -1, -1 };

// Only async-signal-safe work here: the main loop is woken and quits there.
void onSignal(int signal)
{
    const int saved = errno; // the interrupted code may be about to read it
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const auto written = ::write(wakeFds[1], &byte, 1); // non-blocking: a full pipe drops it
    errno = saved;
}

} // namespace

void quitOnTerminationSignals()
{
    auto* app = QCoreApplication::instance();
    if (!app || wakeFds[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeFds) != 0) {
        APPLOG_ERROR("cannot watch for termination signals. error={}", std::strerror(errno));
        return;
    }
    auto* notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
        char byte = 0;
        if (::read(wakeFds[0], &byte, 1) == 1)
            APPLOG_INFO("signal {} received. quitting", static_cast<int>(byte));
        QCoreApplication::quit();
    });
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(signal, &action, nullptr);
}

} // namespace quorvel
