/*
 * Runs the application's launch, keeps the set of open window controllers and hands usage events
 * on to a sink. openFiles() sorts arguments into paths and refused ones and has to run before
 * applicationDidFinishLaunching(), which reports the refusals and then performs either the drop's
 * action or the start-up action. Windows opening and closing arrive as events on the global store;
 * GlobalState::reduce() folds them into the set that closeAllWindows() later walks. The usage sink
 * lives at file scope behind a mutex, not in the delegate, so sending an event needs no instance.
 */
#include "app/AppDelegate.h"

#include "app/ApplicationEvents.h"
#include "app/GlobalCommands.h"
#include "app/MenuCommand.h"
#include "log/AppLog.h"
#include "platform/ui/Alerts.h"
#include "usage/UsageReporter.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <mutex>

namespace quorvel {

namespace {

std::atomic<AppDelegate*> sharedDelegate{nullptr};

std::mutex& usageMutex()
{
    static std::mutex m;
    return m;
}

// Hands out a bare reference, so hold usageMutex() for as long as the result is read or assigned.
AppDelegate::UsageSink& usageSink()
{
    static AppDelegate::UsageSink sink;
    return sink;
}

} // namespace

// Answers with the same state object when the event changes nothing; otherwise it edits a copy, so
// whoever still holds the earlier state sees it unchanged.
std::shared_ptr<const StoreState> AppDelegate::GlobalState::reduce(const StoreEvent& event) const
{
    const auto* app = eventAs<ApplicationEvents>(event);
    if (!app || !app->controller)
        return shared_from_this();
    auto next = std::make_shared<GlobalState>(*this);
    switch (app->kind) {
    case ApplicationEvents::Kind::windowOpened:
        sendUsageEvent(QStringLiteral("Window Opened"), {{QStringLiteral("controller"), app->controller->className()}});
        next->activeWindows.insert(app->controller);
        break;
    case ApplicationEvents::Kind::windowClosed:
        // Nothing erased means the controller was not in the set, so a repeated close leaves both
        // the state and WindowOrder as they were.
        if (next->activeWindows.erase(app->controller) == 0)
            return shared_from_this();
        WindowOrder::forget(app->controller.get());
        break;
    }
    return next;
}

AppDelegate::LaunchServices AppDelegate::LaunchServices::standard()
{
    // The start functions are private to AppDelegate; a nested struct may still name them.
    return {&AppDelegate::startUsageReporting, &AppDelegate::startLogging,
        [](const QString& message, const QString& informative) {
            Alerts::beginSheet(nullptr, {message, informative});
        }};
}

AppDelegate::AppDelegate(LaunchServices services)
    : m_services(std::move(services)), m_store(Store::create(std::make_shared<const GlobalState>()))
{
    sharedDelegate.store(this);
}

AppDelegate* AppDelegate::shared()
{
    return sharedDelegate.load();
}

void AppDelegate::setUsageSink(UsageSink sink)
{
    std::lock_guard lock(usageMutex());
    usageSink() = std::move(sink);
}

void AppDelegate::sendUsageEvent(const QString& name, const QMap<QString, QString>& properties)
{
    UsageSink sink;
    {
        // The sink is copied under the lock and called after its release: the mutex is not
        // recursive, so a sink that sends another event or replaces itself would otherwise
        // deadlock.
        std::lock_guard lock(usageMutex());
        sink = usageSink();
    }
    if (sink)
        sink(name, properties);
}

PathPtr AppDelegate::pathFromArgument(const QByteArray& argument)
{
    if (argument.startsWith("file:")) {
        if (argument.contains("%00"))
            return nullptr; // read as a path it would name something else
        if (auto url = FileUrl::fromUrlText(QString::fromUtf8(argument)))
            return Path::fromUrl(*url);
    }
    return Path::fromUrl(FileUrl::fromPath(argument));
}

void AppDelegate::openFiles(const QList<QByteArray>& arguments)
{
    APPLOG_INFO("multi-file drop trigger");
    std::vector<PathPtr> paths;
    paths.reserve(static_cast<size_t>(arguments.size()));
    for (const QByteArray& argument : arguments) {
        if (auto path = pathFromArgument(argument))
            paths.push_back(std::move(path));
        else
            m_refusedArguments.push_back(argument);
    }
    // Set even when all arguments were refused; its mere presence is what keeps the start-up
    // action from running.
    m_dropLaunch = DropLaunch{currentDropAction(), std::move(paths)};
}

void AppDelegate::applicationDidFinishLaunching()
{
    // Both services may be empty, as in LaunchServices::none(), and calling an empty std::function
    // throws.
    if (m_services.startUsageReporting)
        m_services.startUsageReporting();
    if (m_services.startLogging)
        m_services.startLogging();
    APPLOG_INFO("Application startup complete");
    tellOfRefusedArguments();
    if (m_dropLaunch) {
        APPLOG_INFO("drop launch detected. action={} paths={}", nameOf(m_dropLaunch->action).toStdString(),
                    describe(m_dropLaunch->paths).toStdString());
        if (!m_dropLaunch->paths.empty()) // every one refused: the alert is all there is to show
            execute(m_dropLaunch->action, m_dropLaunch->paths);
        return;
    }
    execute(currentStartupAction());
}

bool AppDelegate::launchOpensAWindow() const
{
    // Mirrors the branches of applicationDidFinishLaunching(); a change to one has to be made in
    // the other.
    if (m_dropLaunch)
        return !m_dropLaunch->paths.empty();
    return currentStartupAction() != StartupAction::none;
}

// A new Find Window every time; an open one is not brought to the front.
void AppDelegate::openOrFocusOnFindWindow() { m_store->perform(GlobalCommands::showSearch()); }
void AppDelegate::showFileInfo() { m_store->perform(MenuCommand::fileInfo()); }
void AppDelegate::showFinderInfo() { m_store->perform(MenuCommand::finderInfo()); }
void AppDelegate::showPreferences() { m_store->perform(MenuCommand::preferences()); }

void AppDelegate::tellOfRefusedArguments()
{
    if (m_refusedArguments.isEmpty())
        return;
    QStringList shown;
    for (const QByteArray& argument : std::as_const(m_refusedArguments)) {
        APPLOG_ERROR("refused argument. argument={} reason=the path holds a NUL byte", argument.toStdString());
        shown.push_back(QString::fromUtf8(argument));
    }
    if (m_services.tellUser)
        m_services.tellUser(
            QCoreApplication::translate("Localizable", "Some of the files handed to Quorvel cannot be opened."),
            QCoreApplication::translate("Localizable", "These paths hold a NUL byte, which no file name can hold:")
                + QLatin1Char('\n') + shown.join(QLatin1Char('\n')));
    // Emptied so that a later call does not tell of the same arguments again.
    m_refusedArguments.clear();
}

void AppDelegate::applicationWillTerminate()
{
    APPLOG_TRACE();
}

void AppDelegate::closeAllWindows()
{
    // A copy of the set, because closing windows replaces the store's state during the loop; its
    // shared pointers also keep each controller alive until the loop ends.
    const auto open = stateAs<GlobalState>(*m_store->state()).activeWindows;
    for (const auto& controller : open) {
        if (QWidget* window = controller->window(); window && window->isVisible())
            window->close(); // the window reports its own close
        else
            m_store->fire(ApplicationEvents::windowClosed(controller));
    }
}

void AppDelegate::startUsageReporting()
{
    using namespace std::chrono_literals;
    auto& reporter = UsageReporter::shared();
    reporter.setUploadInterval(30s);
    // The secret is a setting of the installation, never part of the program.
    const QString secret = QSettings().value(QLatin1String(UsageReporter::secretKey)).toString();
    reporter.start(secret, {UsageReporter::Service::crashReports, UsageReporter::Service::usageEvents});
    // Installed after start(), so events sent earlier find no sink here and are dropped.
    setUsageSink([](const QString& name, const QMap<QString, QString>& properties) {
        UsageReporter::shared().trackEvent(name, properties);
    });
}

void AppDelegate::startLogging()
{
    (void)AppLog::enable(); // a failure is reported to the system log and leaves the console
}

} // namespace quorvel
