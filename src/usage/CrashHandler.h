// CrashHandler: on a fatal signal or an uncaught exception, writes a crash report with a backtrace
// to a path fixed in advance, then lets the process die as it would have. Process-wide; install on
// the main thread (its alternate signal stack serves the installing thread only).
#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace quorvel {

class CrashHandler {
public:
    /// Installs handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT, a terminate handler for
    /// uncaught exceptions and an alternate signal stack for the calling thread (so that a stack
    /// overflow still reports). The report goes to `reportPath`, created then (mode 0600) and never
    /// overwritten. Installing again only changes the path. False when the path is too long.
    static bool install(const QByteArray& reportPath);

    /// The file name suffix of a report written by the handler.
    static constexpr const char* reportSuffix = ".crash";

    /// A report's text as a spool entry: type "crash", the signal, its name, the reason, the time
    /// and the backtrace frames. The text is outside input: anything unreadable is left out.
    static QJsonObject reportEntry(const QByteArray& reportText);
};

} // namespace quorvel
