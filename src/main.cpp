// Quorvel's entry point: the files on the command line are the files handed to the application;
// Qt is given no arguments, so that a file named like one of its options is still a file.
#include "app/AppDelegate.h"
#include "app/FirstPaintProbe.h"
#ifdef QUORVEL_JEMALLOC
#include "MallocConf.h"
#endif
#include "app/TerminationSignals.h"
#include "app/WindowOpeners.h"
#include "rename_dialog/RenameDialog.h"
#include "dispatch/Dispatch.h"
#include "info_window/InfoWindow.h"
#include "info_window/InfoWindowEvent.h"
#include "find_window/FindWindow.h"
#include "list_window/ListMenu.h"
#include "list_window/ListWindow.h"
#include "main_menu/MenuExtensions.h"
#include "log/AppLog.h"
#include "main_menu/MenuWindow.h"
#include "preferences_window/PreferencesController.h"
#include "platform/StringTables.h"
#include "utilities/MacMetadataWarnings.h"
#include "QuorvelResources.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

#include <fontconfig/fontconfig.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <thread>

namespace {

// A copy keeps a descriptor open for each item whose immutable or append-only flag it sets last,
// so a tree of many such files needs more than the usual soft limit of 1,024.
void raiseOpenFileLimit()
{
    struct rlimit files {};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        (void)::setrlimit(RLIMIT_NOFILE, &files);
    }
}

// Without a graphical session Qt aborts with a long explanation; say so in one line and end with 1.
// A platform chosen on purpose (offscreen, for the tests) needs no display.
std::optional<std::string> missingDisplay()
{
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    bool needsDisplay = chosen.isEmpty();
    for (const QByteArray& platform : chosen.split(';'))
        needsDisplay = needsDisplay || platform.startsWith("xcb") || platform.startsWith("wayland");
    if (needsDisplay && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return std::nullopt;
}

[[noreturn]] void endWithoutDisplay(const std::string& why)
{
    std::fprintf(stderr, "quorvel: no graphical session (%s); Quorvel needs an X11 or Wayland desktop.\n", why.c_str());
    std::fflush(stderr);
    ::_exit(1);
}

// While the application object is made, a fatal message is Qt failing to reach the display; the
// first message before it says why ("could not connect to display :1").
QStringList startingMessages;
void fatalWhileStarting(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) {
        startingMessages << message;
        return;
    }
    const QString why = startingMessages.isEmpty() ? message : startingMessages.first();
    endWithoutDisplay(why.section(QLatin1Char('\n'), 0, 0).trimmed().toStdString());
}

// A large fill is split (by Qt 6.4's raster engine) into up to eight parts that run on the global
// pool's threads while the painting thread waits; the first paint would start those threads itself,
// one thread start per part. Called on a pool thread, this starts them beforehand: each part waits
// briefly for the others, so that each gets a thread of its own.
void startPaintThreads()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int parts = std::min(8, pool->maxThreadCount() - pool->activeThreadCount());
    if (parts <= 0)
        return;
    auto arrived = std::make_shared<QSemaphore>();
    auto go = std::make_shared<QSemaphore>();
    for (int i = 0; i < parts; ++i)
        pool->start([arrived, go] {
            arrived->release();
            (void)go->tryAcquire(1, 5);
        });
    (void)arrived->tryAcquire(parts, 5);
    go->release(parts);
}

} // namespace

int main(int argc, char** argv)
{
    raiseOpenFileLimit();
    // The terminal shows info and above; QUORVEL_LOG_LEVEL=debug (or verbose) or --verbose shows more.
    // "--" ends the options, so that a file named "--verbose" can still be opened.
    if (const char* level = std::getenv("QUORVEL_LOG_LEVEL"))
        if (const auto severity = quorvel::AppLog::severityNamed(level))
            quorvel::AppLog::setConsoleSeverity(*severity);
    QList<QByteArray> files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (options && argument == "--verbose")
            quorvel::AppLog::setConsoleSeverity(quorvel::AppLog::Severity::verbose);
        else if (options && argument == "--")
            options = false;
        else
            files << argument;
    }

    if (const auto why = missingDisplay())
        endWithoutDisplay(*why);
    // Reading the font configuration takes several milliseconds and the first window needs it:
    // it is read on a thread of its own while Qt reaches the display.
    std::thread([] { FcInit(); }).detach();
    int qtArgc = 1;
    const QtMessageHandler previous = qInstallMessageHandler(&fatalWhileStarting);
    QApplication app(qtArgc, argv);
    qInstallMessageHandler(previous);
    for (const QString& message : std::as_const(startingMessages))
        std::fprintf(stderr, "%s\n", qPrintable(message));
    quorvel::FirstPaintProbe::installIfAsked();
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationDomain(QStringLiteral("quorvel.org"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.quorvel.Quorvel"));
    Q_INIT_RESOURCE(quorvel);
    quorvel::initQuorvelResources();
    // Decoding the window icon's sizes (the first image read loads every image plugin), listing
    // the fonts and starting the threads that the first paint fills with take milliseconds: a pool
    // thread does them, in the order they are needed, while the main thread goes on. The sizes are
    // rendered PNGs, so that nothing waits for the SVG renderer.
    auto decoding = std::make_shared<std::promise<QList<QImage>>>();
    std::future<QList<QImage>> iconImages = decoding->get_future();
    QThreadPool::globalInstance()->start([decoding] {
        (void)QImageReader(QStringLiteral(":/icons/QuorvelIcon-16.png")).format();
        QList<QImage> images;
        for (const int size : { 16, 32, 48, 64, 128 })
            images << QImage(QStringLiteral(":/icons/QuorvelIcon-%1.png").arg(size), "PNG");
        decoding->set_value(std::move(images));
        (void)QFontDatabase::families();
        startPaintThreads();
    });
    // The event loop's start waits for the session bus (the accessibility bridge asks for it): a
    // pool thread connects now (queued after the icon, which the main thread waits for, so that a
    // slow bus never holds up the first event), while the main thread makes ready the first window.
    QThreadPool::globalInstance()->start([] { (void)QDBusConnection::sessionBus(); });
    // The icon is set by the first event the loop handles, before any window is made: the events
    // and jobs posted below come after it.
    QMetaObject::invokeMethod(&app, [&iconImages] {
        QIcon icon;
        for (const QImage& image : iconImages.get())
            icon.addPixmap(QPixmap::fromImage(image));
        QApplication::setWindowIcon(icon);
    }, Qt::QueuedConnection);
    quorvel::installStringTablesForUserLocale();
    quorvel::installMacMetadataWarnings();
    // The menu window decides when the application ends, not the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    quorvel::quitOnTerminationSignals();

    quorvel::AppDelegate delegate;
    quorvel::MenuExtensions::add(&quorvel::ListMenu::populate);
    // Every request opens a new window; the global state keeps it alive until it closes.
    quorvel::WindowOpeners::shared().info = [](const std::vector<quorvel::PathPtr>& paths) {
        auto window = quorvel::InfoWindow::create();
        window->store()->fire(quorvel::InfoWindowEvent{quorvel::Initialized{paths}});
        window->showWindow();
    };
    // Made on the thread of the list command, which builds the rows there before the window shows.
    quorvel::WindowOpeners::shared().list = [] {
        auto window = quorvel::ListWindow::create();
        return quorvel::WindowOpeners::NewWindow{window,
            [core = window->core()](const std::vector<quorvel::PathPtr>& paths) {
                core->fire(quorvel::ItemsAddedEvent::built(paths));
            },
            [window] { window->showWindow(); }};
    };
    quorvel::WindowOpeners::shared().preferences = [] {
        auto window = quorvel::PreferencesController::create();
        return quorvel::WindowOpeners::NewWindow{window, {}, [window] { window->showWindow(); }};
    };
    quorvel::WindowOpeners::shared().find = [] { quorvel::FindWindow::create()->showWindow(); };
    // The window form announces itself on the global store when it loads, which keeps it open.
    quorvel::WindowOpeners::shared().rename = [](const std::vector<quorvel::PathPtr>& items,
                                                  quorvel::WindowOpeners::RenameCallback callback) {
        quorvel::RenameDialog::create(items, std::move(callback))->showWindow();
    };
    quorvel::WindowOpeners::shared().renameSheet = [](const std::vector<quorvel::PathPtr>& items, QWidget* parent,
                                                       quorvel::WindowOpeners::RenameSheetEnded ended) {
        auto dialog = quorvel::RenameDialog::create(items);
        // The sheet's end holds the dialog until it runs; the strategy is read before the owner's
        // windowClosed may let the dialog go, and the last hold goes after the dialog's handler returns.
        auto held = std::make_shared<std::shared_ptr<quorvel::RenameDialog>>(dialog);
        dialog->beginSheet(parent, [held, ended = std::move(ended)](int returnCode) {
            auto self = std::move(*held);
            if (!self)
                return;
            const auto strategy = self->finalStrategy();
            ended(self, returnCode, strategy);
            quorvel::onMainThread([self] {});
        });
    };
    if (!files.isEmpty())
        delegate.openFiles(files);
    // The menu window shows only when no other window opens.
    auto keeper = std::make_shared<quorvel::MenuWindowKeeper>(delegate.launchOpensAWindow());
    delegate.store()->subscribe(keeper);
    QTimer::singleShot(0, &app, [&delegate] { delegate.applicationDidFinishLaunching(); });
#ifdef QUORVEL_JEMALLOC
    // Started with the allocator, the thread would cost the first window some of its start-up;
    // a second on, the window is painted.
    QTimer::singleShot(1000, &app, [] { quorvel::startReturningFreedMemory(); });
#endif

    // Reading the icon theme's index takes milliseconds, and the first window's tool bar needs it:
    // read now, while the session bus connects.
    (void)QIcon::fromTheme(QStringLiteral("document-open")).isNull();
    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    // Windows, their stores and the work they queued go while the application still lives.
    delegate.closeAllWindows();
    for (int round = 0; round < 3; ++round) {
        QThreadPool::globalInstance()->waitForDone(5000);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    quorvel::AppLog::shutdown();
    return status;
}
