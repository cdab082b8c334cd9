// The desktop file manager's information window, against a file manager of the test's own on a
// private session bus.
#include "app/GlobalCommands.h"
#include "store/Store.h"

#include "support/LogCapture.h"
#include "support/PrivateBus.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QDBusConnection>

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

using namespace quorvel;

namespace {

class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Guards shown, which the slot appends to and the test body reads.
    std::mutex mutex;
    QStringList shown;

public slots:
    // The slot name is the D-Bus method name, and the class info above sets the interface it is
    // exported under. URIs are appended, so a repeated call would leave extra entries and fail the
    // equality check. The second argument is ignored.
    void ShowItemProperties(const QStringList& uris, const QString&)
    {
        std::lock_guard lock(mutex);
        shown += uris;
    }
};

// Events leave this state as it is. shared_from_this() needs an object already owned by a
// shared_ptr, so it is made with make_shared.
struct EmptyState final : StoreState {
    std::shared_ptr<const StoreState> reduce(const StoreEvent&) const override { return shared_from_this(); }
};

using test::waitUntil;

using test::bus;

} // namespace

TEST(FinderInfo, AsksTheDesktopFileManagerWithTheItemsUriAsData)
{
    if (bus().address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    FakeFileManager manager;
    auto service = QDBusConnection::connectToBus(bus().address(), QStringLiteral("fake-file-manager"));
    ASSERT_TRUE(service.isConnected());
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                       QDBusConnection::ExportAllSlots));
    // The object is registered before the name is claimed, so whoever sees the name also finds the
    // object.
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    test::LogCapture log;
    // Quotes, a backslash and spaces would have to be escaped inside a script's text; here they
    // must arrive unchanged in the URI.
    const auto odd = Path::fromLocalPath("/tmp/say \"hi\" \\ 'now'.txt");
    auto store = Store::create(std::make_shared<EmptyState>());
    // The manager lives on the test's thread and Qt delivers its slot there, so the command is
    // performed on another thread and this one stays free to answer.
    std::thread caller([&] { store->perform(GlobalCommands::finderInfo(std::vector<PathPtr>{odd})); });
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(manager.mutex);
        return !manager.shown.isEmpty();
    }));
    caller.join();
    {
        std::lock_guard lock(manager.mutex);
        EXPECT_EQ(manager.shown, QStringList{odd->url().toString()});
    }
    // The slot having run doesn't mean the caller has logged its success, so the log line is
    // waited for separately.
    EXPECT_TRUE(waitUntil(
        [&] { return log.contains("AppleScript for finder info successful. path=[/tmp/say \"hi\" \\ 'now'.txt]"); }));
    // The next test needs a bus on which nobody owns this name.
    service.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-file-manager"));
}

// As Reveal and Open do, a failure is told in an alert with its reason, not only logged.
TEST(FinderInfo, WithoutAFileManagerAnAlertGivesTheReason)
{
    if (bus().address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    test::LogCapture log;
    auto store = Store::create(std::make_shared<EmptyState>());
    store->perform(GlobalCommands::finderInfo(std::vector<PathPtr>{Path::fromLocalPath("/no/such/item")}));
    QMessageBox* alert = nullptr;
    // The list of top-level widgets includes hidden windows and other kinds, hence both the cast
    // and the visibility check.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                alert = box;
        return alert != nullptr;
    }));
    EXPECT_EQ(alert->text(), "The item \"item\" could not be shown in the file manager.");
    // This is the bus's error for a name without an owner. Only the start is compared, as the text
    // after it is the daemon's own wording.
    EXPECT_TRUE(alert->informativeText().startsWith("\"item\": org.freedesktop.DBus.Error.ServiceUnknown: "))
        << alert->informativeText().toStdString();
    EXPECT_TRUE(log.contains("[error] failed to execute script. path=[/no/such/item] error=["));
    alert->close();
}

#include "FinderInfoTest.moc"
