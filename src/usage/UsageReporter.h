// UsageReporter: usage events and crash reports, spooled on disk and uploaded to the reporting
// service. One per process (shared()). trackEvent from any thread; everything else, and the upload
// itself (QNetworkAccessManager), on the thread that calls start(), whose event loop must run.
#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QObject;
class QTimer;

namespace quorvel {

class UsageSpool;

class UsageReporter {
public:
    enum class Service { crashReports, usageEvents };
    using Properties = QMap<QString, QString>;

    /// The settings the upload reads: the service's endpoint and the application secret.
    static constexpr const char* endpointKey = "usage/endpoint";
    static constexpr const char* secretKey = "usage/secret";

    struct Options {
        /// Where the spool lives; empty means defaultStateFolder().
        QString stateFolder;
        /// The spool's total size; past it the oldest entries go first.
        qint64 spoolCapBytes = 1024 * 1024;
        /// Reads a setting; empty means QSettings().value(key).
        std::function<QVariant(const QString& key)> setting;
        /// Tests that only look at the spool leave the process's own crash handling alone.
        bool installCrashHandlers = true;
        /// The longest wait between two attempts after failures.
        std::chrono::seconds maxBackoff = std::chrono::hours(1);
        /// The largest upload body, about.
        qint64 maxBatchBytes = 256 * 1024;
    };

    /// The process's reporter, with default options. Never destroyed: it reports until the end.
    static UsageReporter& shared();

    UsageReporter();
    explicit UsageReporter(Options options);
    ~UsageReporter();
    UsageReporter(const UsageReporter&) = delete;
    UsageReporter& operator=(const UsageReporter&) = delete;

    /// $XDG_STATE_HOME/org.quorvel.Quorvel, or ~/.local/state/org.quorvel.Quorvel when that is
    /// unset or not absolute.
    static QString defaultStateFolder();

    /// Time between uploads (at least one second); takes effect at the next one. Default 30 s.
    void setUploadInterval(std::chrono::seconds interval);

    /// Opens the spool, and for crash reports installs the crash handlers and moves the reports
    /// of earlier crashes into the spool. The secret identifies the application to the service;
    /// without it (or without an endpoint in the settings) nothing is uploaded. Once per reporter.
    void start(const QString& secret, const std::vector<Service>& services);

    /// Spools one event. Any thread; cheap (one appended line). Dropped before start() or when
    /// usage events are not among the started services.
    void trackEvent(const QString& name, const Properties& properties = {});

    /// Sends the oldest spooled entries now, whatever the schedule. True when a request went out.
    bool uploadNow();
    /// A request is on its way.
    bool isUploading() const { return m_reply != nullptr; }
    /// The wait before the next scheduled attempt: the interval, or the backoff after failures.
    std::chrono::milliseconds nextUploadDelay() const;

    QString stateFolder() const { return m_options.stateFolder; }

private:
    struct Target;
    std::optional<Target> uploadTarget();
    QString redacted(QString text) const;
    void moveCrashReports();
    void schedule(std::chrono::milliseconds delay);
    void finishUpload(QNetworkReply* reply, const std::vector<QString>& files, int entries);

    Options m_options;
    std::unique_ptr<UsageSpool> m_spool;
    std::chrono::seconds m_interval{30};
    QString m_secret;
    bool m_started = false;
    std::atomic<bool> m_events{false}; // read by trackEvent on any thread
    int m_failures = 0;
    QString m_lastRefusal;
    std::unique_ptr<QObject> m_context; // owns the timer and the network on the start() thread
    QTimer* m_timer = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    QNetworkReply* m_reply = nullptr;
};

} // namespace quorvel
