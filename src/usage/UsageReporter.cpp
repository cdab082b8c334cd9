/*
 * Collects usage events and crash reports in an on-disk spool and posts them in batches, one
 * request at a time. start() opens the spool, takes in crash reports left by earlier runs and arms
 * a single-shot timer. Each shot goes through uploadNow(), which checks the settings, takes a
 * batch and posts it. finishUpload() then deletes the batch if it was accepted, or keeps it and
 * backs off, and arms the timer again. trackEvent() shares only the m_events flag and the spool,
 * which has its own lock, with that cycle.
 */
#include "usage/UsageReporter.h"

#include "log/AppLog.h"
#include "usage/CrashHandler.h"
#include "usage/UsageSpool.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace quorvel {

namespace {

constexpr const char* secretHeader = "X-Quorvel-Secret";
constexpr int transferTimeoutMs = 30'000;
// moveCrashReports() reads no more than this from a report, so a longer one is spooled cut short.
constexpr qint64 maxCrashReportBytes = 256 * 1024;

bool isWellFormedSecret(const QString& secret)
{
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
    return form.match(secret).hasMatch();
}

std::string text(const QString& s) { return s.toStdString(); }

} // namespace

struct UsageReporter::Target {
    QUrl url;
    bool loopback = false;
};

UsageReporter& UsageReporter::shared()
{
    static UsageReporter* const instance = new UsageReporter();
    return *instance;
}

UsageReporter::UsageReporter() : UsageReporter(Options{}) {}

UsageReporter::UsageReporter(Options options) : m_options(std::move(options))
{
    if (m_options.stateFolder.isEmpty())
        m_options.stateFolder = defaultStateFolder();
    if (!m_options.setting)
        m_options.setting = [](const QString& key) { return QSettings().value(key); };
    m_spool = std::make_unique<UsageSpool>(m_options.stateFolder, m_options.spoolCapBytes);
}

UsageReporter::~UsageReporter()
{
    // New events are turned away first. The reply is disconnected before abort(), because abort()
    // emits finished() and finishUpload() would then run on an object being torn down. An
    // interrupted batch keeps its files, so a later run can send it again.
    m_events.store(false);
    if (m_reply != nullptr) {
        QObject::disconnect(m_reply, nullptr, m_context.get(), nullptr);
        m_reply->abort();
        delete m_reply;
        m_reply = nullptr;
    }
    m_context.reset();
}

QString UsageReporter::defaultStateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1String("/.local/state");
    return QDir::cleanPath(base) + QLatin1String("/org.quorvel.Quorvel");
}

void UsageReporter::setUploadInterval(std::chrono::seconds interval)
{
    // The floor keeps the backoff working: nextUploadDelay() doubles the interval, and zero
    // doubled stays zero.
    m_interval = std::max(interval, std::chrono::seconds(1));
}

void UsageReporter::start(const QString& secret, const std::vector<Service>& services)
{
    if (m_started) {
        APPLOG_WARNING("usage reporter started twice; the second start is ignored");
        return;
    }
    m_started = true;
    m_secret = secret;
    const auto has = [&](Service s) { return std::find(services.begin(), services.end(), s) != services.end(); };

    m_context = std::make_unique<QObject>();
    m_timer = new QTimer(m_context.get());
    m_timer->setSingleShot(true);
    // When a request went out, finishUpload() arms the timer again; otherwise it must happen here,
    // or the uploads would end.
    QObject::connect(m_timer, &QTimer::timeout, m_context.get(), [this] {
        if (!uploadNow())
            schedule(nextUploadDelay());
    });

    // On failure the timer stays unarmed and m_events stays false; a direct uploadNow() then gets
    // an empty batch from the unopened spool.
    const auto opened = m_spool->open();
    if (!opened) {
        APPLOG_ERROR("usage spool unavailable in {}: {}", text(m_options.stateFolder), opened.error().message());
        return;
    }
    if (has(Service::crashReports)) {
        moveCrashReports();
        if (m_options.installCrashHandlers) {
            // The stamp is taken now, not at the crash, for example 1700000000000-4242.crash. A
            // later start finds the file by its suffix and reuses the stamp.
            const QString path = m_spool->crashFolder() + QLatin1Char('/') + UsageSpool::stamp() + QLatin1String(CrashHandler::reportSuffix);
            if (!CrashHandler::install(QFile::encodeName(path)))
                APPLOG_WARNING("crash reports off: the report path is too long");
        }
    }
    // The release store pairs with the acquire load in trackEvent(), so a thread that sees true
    // also sees the writes made before it.
    m_events.store(has(Service::usageEvents), std::memory_order_release);
    APPLOG_DEBUG("usage reporting started in {}: crash reports {}, usage events {}", text(m_options.stateFolder),
                 has(Service::crashReports) ? "on" : "off", has(Service::usageEvents) ? "on" : "off");
    schedule(m_interval);
}

// Turns each raw report into a JSON spool entry and deletes the raw file only after the spool has
// taken the entry. A report that cannot be opened or stored stays for the next start.
void UsageReporter::moveCrashReports()
{
    static const QRegularExpression stampForm(QStringLiteral("^\\d{13}-\\d+$"));
    const QFileInfoList pending = QDir(m_spool->crashFolder())
                                      .entryInfoList({QLatin1String("*") + QLatin1String(CrashHandler::reportSuffix)}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : pending) {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QJsonObject entry = CrashHandler::reportEntry(file.read(maxCrashReportBytes));
        file.close();
        if (!entry.contains(QLatin1String("time")))
            entry.insert("time", info.lastModified().toUTC().toString(Qt::ISODateWithMs));
        QByteArray json = QJsonDocument(entry).toJson(QJsonDocument::Compact);
        if (!m_secret.isEmpty())
            json.replace(m_secret.toUtf8(), "[redacted]"); // the crash handler never writes it; belt and braces
        // A name in the expected form keeps its stamp, so the entry sorts by its own time and a
        // repeated move writes to the same spool file. Any other name gets a new stamp, since the
        // spool orders its files by it.
        const QString stamp = stampForm.match(info.completeBaseName()).hasMatch() ? info.completeBaseName() : UsageSpool::stamp();
        if (!m_spool->addCrashReport(stamp, json)) {
            APPLOG_WARNING("crash report {} could not be moved into the usage spool", text(info.fileName()));
            continue;
        }
        file.remove();
        APPLOG_INFO("crash report {} moved into the usage spool", text(info.fileName()));
    }
}

void UsageReporter::trackEvent(const QString& name, const Properties& properties)
{
    if (!m_events.load(std::memory_order_acquire))
        return;
    QJsonObject props;
    for (auto it = properties.begin(); it != properties.end(); ++it)
        props.insert(it.key(), it.value());
    const QJsonObject event{
        {"type", "event"},
        {"name", name},
        {"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {"properties", props},
    };
    // Compact JSON escapes line breaks inside strings, so each event stays on one line of the
    // spool file.
    m_spool->appendEvent(QJsonDocument(event).toJson(QJsonDocument::Compact));
}

QString UsageReporter::redacted(QString s) const
{
    if (!m_secret.isEmpty())
        s.replace(m_secret, QLatin1String("[redacted]"));
    return s;
}

std::optional<UsageReporter::Target> UsageReporter::uploadTarget()
{
    const QString endpoint = m_options.setting(QLatin1String(endpointKey)).toString().trimmed();
    const QUrl url(endpoint, QUrl::StrictMode);
    QString refusal;
    Target target{url, false};
    if (endpoint.isEmpty() || m_secret.isEmpty()) {
        refusal = QStringLiteral("usage upload off: no endpoint or no application secret in the settings");
    } else if (!isWellFormedSecret(m_secret)) {
        refusal = QStringLiteral("usage upload off: the application secret is not 32 lowercase hexadecimal characters");
    } else if (!url.isValid() || url.host().isEmpty()) {
        refusal = QStringLiteral("usage upload off: the endpoint is not a valid URL");
    } else if (url.scheme() == QLatin1String("https")) {
        // the secret travels only inside TLS
    } else if (url.scheme() == QLatin1String("http")) {
        // Plain http only to a loopback address (127.0.0.0/8, ::1): the tests run a server of their
        // own there. Host names are not trusted to resolve to loopback.
        const QHostAddress address(url.host());
        // A host name such as localhost gives a null QHostAddress and is therefore refused over
        // http.
        target.loopback = !address.isNull() && address.isLoopback();
        if (!target.loopback)
            refusal = QStringLiteral("usage upload off: plain http is refused except to a loopback address: ") +
                      url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    } else {
        refusal = QStringLiteral("usage upload off: the endpoint must be an https URL");
    }
    if (!refusal.isEmpty()) {
        // The timer asks again at every interval, so an unchanged refusal is logged once.
        // Acceptance clears the memory, and a later refusal is logged anew.
        if (refusal != m_lastRefusal)
            APPLOG_INFO("{}", text(redacted(refusal)));
        m_lastRefusal = refusal;
        return std::nullopt;
    }
    m_lastRefusal.clear();
    return target;
}

bool UsageReporter::uploadNow()
{
    if (!m_started || m_reply != nullptr || !m_context)
        return false;
    Q_ASSERT(QThread::currentThread() == m_context->thread());
    const auto target = uploadTarget();
    if (!target)
        return false;
    UsageSpool::Batch batch = m_spool->takeBatch(m_options.maxBatchBytes);
    if (batch.files.empty())
        return false;
    // Left in place, these files would stay the oldest and come back in the next batch.
    if (batch.entries == 0) {
        m_spool->remove(batch.files); // nothing readable in them
        return false;
    }
    if (m_network == nullptr)
        m_network = new QNetworkAccessManager(m_context.get());
    // Set for each request, because the endpoint setting is read anew each time and may have
    // changed.
    m_network->setProxy(target->loopback ? QNetworkProxy(QNetworkProxy::NoProxy) : QNetworkProxy(QNetworkProxy::DefaultProxy));

    QNetworkRequest request(target->url);
    request.setRawHeader(secretHeader, m_secret.toLatin1());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-ndjson"));
    // A redirect would carry the secret header to wherever it points: not followed, a failure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);

    m_timer->stop();
    QNetworkReply* reply = m_network->post(request, batch.body);
    m_reply = reply;
    // The handler carries the exact files of this batch, so events spooled during the upload are
    // not deleted with it.
    QObject::connect(reply, &QNetworkReply::finished, m_context.get(),
                     [this, reply, files = std::move(batch.files), entries = batch.entries] {
                         finishUpload(reply, files, entries);
                     });
    return true;
}

void UsageReporter::finishUpload(QNetworkReply* reply, const std::vector<QString>& files, int entries)
{
    // Cleared first so that the next uploadNow() is let through. The reply is still emitting the
    // signal being handled, hence deleteLater() rather than delete.
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Both tests are needed: an unfollowed redirect ends with NoError but a 3xx status, and a
    // connection can break after a 200 status has arrived.
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        m_spool->remove(files);
        m_failures = 0;
        APPLOG_DEBUG("usage upload accepted: {} entries", entries);
        schedule(nextUploadDelay());
        return;
    }
    // Counted before nextUploadDelay() reads it, so the first failure already doubles the wait.
    ++m_failures;
    const QString what = status != 0 ? QStringLiteral("HTTP %1").arg(status) : reply->errorString();
    const auto delay = nextUploadDelay();
    APPLOG_WARNING("usage upload failed ({}); next attempt in {} s", text(redacted(what)),
                   std::chrono::duration_cast<std::chrono::seconds>(delay).count());
    schedule(delay);
}

// Doubles the interval for each failure in a row. With 30 s and a cap of one hour, one failure
// gives 60 s, six give 1920 s, and seven reach 3840 s, cut to 3600 s. The loop stops at the cap,
// so a large failure count cannot overflow. An interval above maxBackoff becomes the cap itself.
std::chrono::milliseconds UsageReporter::nextUploadDelay() const
{
    using std::chrono::milliseconds;
    const milliseconds cap = std::max<milliseconds>(m_options.maxBackoff, m_interval);
    milliseconds delay = m_interval;
    for (int i = 0; i < m_failures && delay < cap; ++i)
        delay *= 2;
    return std::min(delay, cap);
}

void UsageReporter::schedule(std::chrono::milliseconds delay)
{
    if (m_timer != nullptr)
        m_timer->start(delay);
}

} // namespace quorvel
