#include "usage/CrashHandler.h"

#include "log/AppLog.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <time.h>
#include <unistd.h>

namespace quorvel {

namespace {

// Everything the handlers touch is prepared at install time and lives in static storage: inside a
// signal handler only async-signal-safe calls are allowed (no malloc, no stdio, no locks, no Qt).

struct FatalSignal {
    int number;
    const char* name;
};
constexpr FatalSignal fatalSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGILL, "SIGILL"}, {SIGFPE, "SIGFPE"}, {SIGABRT, "SIGABRT"},
};
constexpr int fatalCount = sizeof fatalSignals / sizeof fatalSignals[0];

struct sigaction previousActions[fatalCount];

// Two path buffers, so that a second install never rewrites the one a crashing thread may be reading.
char reportPaths[2][PATH_MAX];
std::atomic<int> currentPath{-1};

// Set by the terminate handler just before it aborts; read by the SIGABRT handler on the same thread.
char terminateReason[256];

std::terminate_handler previousTerminate = nullptr;
bool installed = false;

constexpr int maxFrames = 64;

size_t textLength(const char* text)
{
    size_t n = 0;
    while (text[n] != '\0')
        ++n;
    return n;
}

void put(int fd, const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

void put(int fd, const char* text) { put(fd, text, textLength(text)); }

void putNumber(int fd, unsigned long long value, unsigned base = 10, int minDigits = 1)
{
    char digits[32];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 && n < 32);
    while (n < minDigits && n < 32)
        digits[n++] = '0';
    char out[32];
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    put(fd, out, static_cast<size_t>(n));
}

void putSigned(int fd, long long value)
{
    if (value < 0) {
        put(fd, "-");
        putNumber(fd, static_cast<unsigned long long>(-(value + 1)) + 1);
    } else {
        putNumber(fd, static_cast<unsigned long long>(value));
    }
}

const char* signalName(int number)
{
    for (const auto& s : fatalSignals)
        if (s.number == number)
            return s.name;
    return "unknown";
}

void writeReport(int sig, const siginfo_t* info)
{
    const int which = currentPath.load(std::memory_order_acquire);
    if (which < 0)
        return;
    const int fd = ::open(reportPaths[which], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return; // another thread's report is already there, or the folder went away
    put(fd, "Quorvel crash report\nsignal: ");
    putNumber(fd, static_cast<unsigned>(sig));
    put(fd, " ");
    put(fd, signalName(sig));
    put(fd, "\n");
    if (info != nullptr) {
        put(fd, "code: ");
        putSigned(fd, info->si_code);
        put(fd, "\n");
        if (sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE) {
            put(fd, "address: 0x");
            putNumber(fd, reinterpret_cast<unsigned long long>(info->si_addr), 16);
            put(fd, "\n");
        }
    }
    std::atomic_signal_fence(std::memory_order_acquire);
    if (sig == SIGABRT && terminateReason[0] != '\0') {
        put(fd, "reason: ");
        put(fd, terminateReason);
        put(fd, "\n");
    }
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    put(fd, "time: ");
    putSigned(fd, now.tv_sec);
    put(fd, "\npid: ");
    putNumber(fd, static_cast<unsigned long long>(::getpid()));
    put(fd, "\nbacktrace:\n");
    void* frames[maxFrames];
    const int count = ::backtrace(frames, maxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    put(fd, "end of report\n");
    ::close(fd);
}

void onFatalSignal(int sig, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    writeReport(sig, info);
    AppLog::flushAfterCrash(); // the log lines that led here, written with write(2) alone
    // Die as the process would have without us: the disposition that was there before (the
    // default, or another tool's handler), never "ignore", which would return into the fault.
    for (int i = 0; i < fatalCount; ++i) {
        if (fatalSignals[i].number != sig)
            continue;
        struct sigaction before = previousActions[i];
        if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN)
            before.sa_handler = SIG_DFL;
        ::sigaction(sig, &before, nullptr);
    }
    errno = savedErrno;
    ::raise(sig); // blocked while we run; delivered as the handler returns
}

void copyReason(const char* first, const char* second)
{
    size_t n = 0;
    for (const char* part : {first, second})
        for (size_t i = 0; part != nullptr && part[i] != '\0' && n + 1 < sizeof terminateReason; ++i)
            terminateReason[n++] = part[i];
    terminateReason[n] = '\0';
    std::atomic_signal_fence(std::memory_order_release);
}

// Not a signal handler: it runs in the throwing thread's normal context, so demangling may allocate.
// Only the exception's type is kept; its message may hold the user's paths.
[[noreturn]] void onTerminate()
{
    if (std::current_exception()) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        int status = 0;
        char* readable = type != nullptr ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr;
        copyReason("uncaught exception ", readable != nullptr ? readable : (type != nullptr ? type->name() : "?"));
        std::free(readable);
    } else {
        copyReason("terminate called without an active exception", nullptr);
    }
    if (previousTerminate != nullptr)
        previousTerminate(); // the runtime's own handler prints the exception and aborts
    std::abort();
}

void installAlternateStack()
{
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_size > 0)
        return; // the thread has one already
    const long wanted = ::sysconf(_SC_SIGSTKSZ);
    const size_t size = static_cast<size_t>(wanted > 0 ? wanted : 0) + 64 * 1024;
    stack_t stack{};
    stack.ss_sp = new char[size]; // kept for the life of the thread
    stack.ss_size = size;
    ::sigaltstack(&stack, nullptr);
}

} // namespace

bool CrashHandler::install(const QByteArray& reportPath)
{
    if (reportPath.isEmpty() || static_cast<size_t>(reportPath.size()) >= sizeof reportPaths[0])
        return false;
    const int next = currentPath.load() == 0 ? 1 : 0;
    std::memcpy(reportPaths[next], reportPath.constData(), static_cast<size_t>(reportPath.size()));
    reportPaths[next][reportPath.size()] = '\0';
    currentPath.store(next, std::memory_order_release);
    if (installed)
        return true;
    installed = true;

    // The first backtrace() loads the unwinder (it may allocate); later calls in a handler do not.
    void* warmUp[4];
    ::backtrace(warmUp, 4);

    installAlternateStack();
    for (int i = 0; i < fatalCount; ++i) {
        struct sigaction action {};
        action.sa_sigaction = onFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        ::sigaction(fatalSignals[i].number, &action, &previousActions[i]);
    }
    previousTerminate = std::set_terminate(onTerminate);
    return true;
}

QJsonObject CrashHandler::reportEntry(const QByteArray& reportText)
{
    QJsonObject entry{{"type", "crash"}};
    QJsonArray frames;
    bool inBacktrace = false;
    bool complete = false;
    for (const QByteArray& raw : reportText.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        if (line == QLatin1String("end of report")) {
            complete = true;
            break;
        }
        if (inBacktrace) {
            frames.append(line);
            continue;
        }
        if (line == QLatin1String("backtrace:")) {
            inBacktrace = true;
            continue;
        }
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        if (colon <= 0)
            continue;
        const QString key = line.left(colon);
        const QString value = line.mid(colon + 2);
        bool ok = false;
        if (key == QLatin1String("signal")) {
            const QStringList parts = value.split(QLatin1Char(' '));
            const int number = parts.value(0).toInt(&ok);
            if (ok)
                entry.insert("signal", number);
            if (parts.size() > 1)
                entry.insert("signalName", parts.value(1));
        } else if (key == QLatin1String("reason")) {
            entry.insert("reason", value);
        } else if (key == QLatin1String("time")) {
            const qint64 seconds = value.toLongLong(&ok);
            if (ok)
                entry.insert("time", QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODateWithMs));
        } else if (key == QLatin1String("code") || key == QLatin1String("address")) {
            entry.insert(key, value);
        }
    }
    entry.insert("backtrace", frames);
    entry.insert("complete", complete);
    return entry;
}

} // namespace quorvel
