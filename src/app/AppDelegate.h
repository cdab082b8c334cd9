// AppDelegate: the application's one delegate. Owns the global store, whose state is the set of
// open window controllers, records the files handed to the application, and runs the launch
// sequence. Made once on the main thread; AppDelegate::shared() may be read from any thread.
#pragma once

#include "app/PreferenceActions.h"
#include "app/WindowController.h"
#include "store/Store.h"
#include "utilities/Path.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_set>
#include <vector>

namespace quorvel {

class AppDelegate {
public:
    struct GlobalState final : StoreState {
        std::unordered_set<std::shared_ptr<WindowController>> activeWindows;
        std::shared_ptr<const StoreState> reduce(const StoreEvent& event) const override;
    };

    struct DropLaunch {
        DropAction action;
        std::vector<PathPtr> paths;
    };

    /// How usage events leave the application; tests put their own in.
    using UsageSink = std::function<void(const QString& name, const QMap<QString, QString>& properties)>;

    /// What the launch sequence starts before anything is logged; tests start nothing.
    struct LaunchServices {
        std::function<void()> startUsageReporting;
        std::function<void()> startLogging;
        /// Tells the person at the desktop why handed-in files were not opened (an alert).
        std::function<void(const QString& message, const QString& informative)> tellUser;
        static LaunchServices standard();
        static LaunchServices none() { return {}; }
    };

    explicit AppDelegate(LaunchServices services = LaunchServices::standard());
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    /// The one delegate; none before it is made.
    static AppDelegate* shared();

    const std::shared_ptr<Store>& store() const { return m_store; }
    const std::optional<DropLaunch>& dropLaunch() const { return m_dropLaunch; }

    /// Files handed to the application: absolute or relative paths, or file URLs, as raw bytes.
    void openFiles(const QList<QByteArray>& arguments);
    /// The launch sequence; run once, when the event loop is about to start.
    void applicationDidFinishLaunching();
    /// True when the launch will open a window: files to open, or a start-up action that opens one.
    bool launchOpensAWindow() const;
    void applicationWillTerminate();
    /// Closes every open window, so that each lets go of its store and widgets while the
    /// application object still lives. Main thread.
    void closeAllWindows();

    /// The main menu's actions, performed on the global store (main thread). Each opens a new
    /// window: a Find Window, an Info Window or the file manager's information window on items
    /// chosen in an open panel, or a Preferences window.
    void openOrFocusOnFindWindow();
    void showFileInfo();
    void showFinderInfo();
    void showPreferences();

    /// The front-most open controller of exactly the type T; none when there is none.
    template <class T>
    static std::shared_ptr<T> frontController()
    {
        return std::static_pointer_cast<T>(WindowOrder::front(std::type_index(typeid(T))));
    }

    static void setUsageSink(UsageSink sink);
    static void sendUsageEvent(const QString& name, const QMap<QString, QString>& properties);

    /// The path an argument names: a file URL, or a path (relative ones taken against the current
    /// folder). None for a file URL whose path would hold a NUL byte, which no file name can.
    static PathPtr pathFromArgument(const QByteArray& argument);

private:
    void tellOfRefusedArguments();
    static void startUsageReporting();
    static void startLogging();

    LaunchServices m_services;
    std::shared_ptr<Store> m_store;
    std::optional<DropLaunch> m_dropLaunch;
    QList<QByteArray> m_refusedArguments;
};

} // namespace quorvel
