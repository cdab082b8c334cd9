/*
 * Drives the panels that Dialogs opens as a user would and checks what the callbacks receive:
 * which paths, how many calls and on which thread. A test opens a panel, gets a PanelDriver for it
 * through panelOnRoot(), selects or types names, then clicks a button. The callbacks write into a
 * shared Calls record that the test reads back. The single-file callback is expected on the main
 * thread by the time clickOpen() returns, whereas the folder and multi-item callbacks are expected
 * on another thread, so their tests wait before reading the record.
 */
#include "utilities/ui/Dialogs.h"

#include "platform/ui/PanelDriver.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace quorvel;
using quorvel::test::PanelDriver;
using quorvel::test::waitUntil;

namespace {

// What the callbacks saw; shared with them, since a stray late call must not outlive the test.
struct Calls {
    // Held by record() because it may run on a background thread. Tests of background callbacks
    // read paths and thread directly, but after calls() has returned a count above zero under this
    // same lock, so the finished record is visible to them.
    std::mutex mutex;
    int count = 0;
    std::vector<QByteArray> paths;
    // Starts true and is and-ed with each path's result, so one path on another file system turns
    // it false for good. It also stays true when no path came, so it means something only beside a
    // check of count or paths.
    bool onDefaultFileSystem = true;
    QThread* thread = nullptr;

    // Counts callbacks, not paths: one callback with three paths adds 1 to count and 3 to paths.
    void record(const std::vector<PathPtr>& chosen)
    {
        std::lock_guard lock(mutex);
        ++count;
        thread = QThread::currentThread();
        for (const auto& path : chosen) {
            paths.push_back(path->url().path());
            onDefaultFileSystem = onDefaultFileSystem && path->fileSystem() == Path::fromLocalPath("/")->fileSystem();
        }
    }
    int calls()
    {
        std::lock_guard lock(mutex);
        return count;
    }
};

class DialogsTest : public quorvel::test::PanelTest {
protected:
    // Makes one file and one folder with plain names and one of each with a leading dot, so the
    // tests can also choose hidden items.
    void SetUp() override
    {
        PanelTest::SetUp();
        makeFolder("beta");
        makeFolder(".config");
        makeFile("alpha.txt");
        makeFile(".profile");
    }

    // The lambda holds its own reference to the current record. Replacing m_calls later does not
    // redirect a callback that was already handed out.
    Dialogs::PathCallback onePath()
    {
        return [calls = m_calls](PathPtr path) { calls->record({ path }); };
    }
    Dialogs::PathsCallback severalPaths()
    {
        return [calls = m_calls](std::vector<PathPtr> paths) { calls->record(paths); };
    }

    // The panel the call opened, showing the temporary folder.
    PanelDriver panelOnRoot()
    {
        PanelDriver driver(waitForPanel());
        // EXPECT is used because gtest's ASSERT macros return void and cannot stand in a function
        // with a result. Callers therefore assert driver.panel() themselves before going on.
        EXPECT_NE(driver.panel(), nullptr);
        if (driver.panel()) {
            EXPECT_TRUE(driver.showFolder(root(), { "beta", ".config" }));
        }
        return driver;
    }

    // Tells that at least one callback has arrived, not that it was the last. A test that needs
    // exactly one must also let the thread pool finish.
    bool waitForCall()
    {
        return waitUntil([&] { return m_calls->calls() > 0; });
    }

    std::shared_ptr<Calls> m_calls = std::make_shared<Calls>();
};

TEST_F(DialogsTest, ChooseFileHandsBackTheFileOnTheMainThread)
{
    Dialogs::chooseFile(false, onePath());
    PanelDriver driver = panelOnRoot();
    ASSERT_TRUE(driver.panel());
    driver.type(".profile");
    driver.clickOpen();
    // The callback runs as the panel closes, before control returns to the event loop.
    ASSERT_EQ(m_calls->calls(), 1);
    EXPECT_EQ(m_calls->paths, std::vector<QByteArray> { at(".profile") });
    EXPECT_EQ(m_calls->thread, qApp->thread());
    EXPECT_TRUE(m_calls->onDefaultFileSystem);
    // The panel need not be gone when the click returns, so its disappearance is polled for.
    EXPECT_TRUE(waitUntil([] { return quorvel::test::openPanels().isEmpty(); }));
}

TEST_F(DialogsTest, ChooseFileTakesAFolderOnlyWhenAllowed)
{
    Dialogs::chooseFile(true, onePath());
    PanelDriver allowing = panelOnRoot();
    ASSERT_TRUE(allowing.panel());
    ASSERT_TRUE(allowing.select({ ".config" }));
    allowing.clickOpen();
    ASSERT_EQ(m_calls->calls(), 1);
    EXPECT_EQ(m_calls->paths, std::vector<QByteArray> { at(".config") });
    // With the first panel gone, the next panelOnRoot() has just the new one to find.
    ASSERT_TRUE(waitUntil([] { return quorvel::test::openPanels().isEmpty(); }));

    Dialogs::chooseFile(false, onePath());
    PanelDriver refusing = panelOnRoot();
    ASSERT_TRUE(refusing.panel());
    ASSERT_TRUE(refusing.select({ ".config" }));
    refusing.clickOpen(); // enters the folder instead
    EXPECT_TRUE(refusing.isOpen());
    // Both halves share one record, so the count stays at the 1 left by the first panel.
    EXPECT_EQ(m_calls->calls(), 1);
}

TEST_F(DialogsTest, ChooseDirectoryCallsBackInTheBackgroundAndCannotPickFiles)
{
    Dialogs::chooseDirectory(onePath());
    PanelDriver driver = panelOnRoot();
    ASSERT_TRUE(driver.panel());
    EXPECT_FALSE(driver.listedNames().contains("alpha.txt"));
    driver.type("alpha.txt");
    EXPECT_FALSE(driver.openButton()->isEnabled());
    // Calls the slot by name, which gets past both the disabled button and accept() being
    // protected in QFileDialog. The panel itself has to refuse the file.
    QMetaObject::invokeMethod(driver.panel(), "accept");
    EXPECT_TRUE(driver.isOpen());

    ASSERT_TRUE(driver.select({ ".config" }));
    driver.clickOpen();
    ASSERT_TRUE(waitForCall());
    EXPECT_EQ(m_calls->paths, std::vector<QByteArray> { at(".config") });
    EXPECT_NE(m_calls->thread, qApp->thread());
    EXPECT_TRUE(m_calls->onDefaultFileSystem);
}

TEST_F(DialogsTest, ChooseFilesCallsBackOnceWithEveryItemInThePanelsOrder)
{
    struct SeveralCase {
        const char* label;
        bool allowDirectories;
        bool allowFiles;
        QStringList selected;
    };
    // None of the selections is in byte order (".config" would come before "beta"), so a result
    // sorted by name would fail.
    const SeveralCase cases[] = {
        { "filesAndFolders", true, true, { ".profile", "beta", "alpha.txt" } },
        { "severalFolders", true, false, { "beta", ".config" } },
        { "files", false, true, { "alpha.txt", ".profile" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh record for each case keeps a late call from the previous case out of this count.
        m_calls = std::make_shared<Calls>();
        Dialogs::chooseFiles(c.allowDirectories, c.allowFiles, severalPaths());
        PanelDriver driver = panelOnRoot();
        ASSERT_TRUE(driver.panel());
        ASSERT_TRUE(driver.select(c.selected));
        driver.clickOpen();
        ASSERT_TRUE(waitForCall());
        // Lets a second callback running in the global pool finish first, so that it would show in
        // the count below.
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_EQ(m_calls->calls(), 1);
        std::vector<QByteArray> expected;
        for (const auto& name : c.selected)
            expected.push_back(at(name.toUtf8()));
        EXPECT_EQ(m_calls->paths, expected);
        EXPECT_NE(m_calls->thread, qApp->thread());
        ASSERT_TRUE(waitUntil([] { return quorvel::test::openPanels().isEmpty(); }));
    }
}

TEST_F(DialogsTest, CancellingCallsNothingAndLogsNothing)
{
    const std::function<void()> opens[] = {
        [&] { Dialogs::chooseFile(true, onePath()); },
        [&] { Dialogs::chooseDirectory(onePath()); },
        [&] { Dialogs::chooseFiles(true, true, severalPaths()); },
    };
    for (const auto& open : opens) {
        // Capturing starts before the panel opens, so messages from opening, cancelling and
        // closing are all included.
        quorvel::test::LogCapture log;
        open();
        PanelDriver driver = panelOnRoot();
        ASSERT_TRUE(driver.panel());
        // Something is selected before cancelling, so a callback sent in spite of the cancel would
        // have a path to report.
        ASSERT_TRUE(driver.select({ "beta" }));
        // QPointer becomes null when the dialog is destroyed, so the wait below proves deletion
        // and not just hiding.
        QPointer<QFileDialog> panel = driver.panel();
        driver.clickCancel();
        ASSERT_TRUE(waitUntil([&] { return panel.isNull(); }));
        // The pool is drained first and the event queue second, since a pool job may post work to
        // the main thread.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(m_calls->calls(), 0);
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(DialogsTest, PanelsAreMadeOnTheMainThreadWhateverThreadAsks)
{
    // join() blocks the main thread, so chooseDirectory() must return without waiting for the
    // panel. If it waited for the main thread, this would hang.
    std::thread asker([&] { Dialogs::chooseDirectory(onePath()); });
    asker.join(); // returns at once; the panel comes later, on the main thread
    QFileDialog* panel = waitForPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->thread(), qApp->thread());
    panel->reject();
    ASSERT_TRUE(waitUntil([] { return quorvel::test::openPanels().isEmpty(); }));

    std::thread misplaced([&] { Dialogs::chooseFile(false, onePath()); });
    misplaced.join();
    PanelDriver driver = panelOnRoot();
    ASSERT_TRUE(driver.panel());
    EXPECT_EQ(driver.panel()->thread(), qApp->thread());
    ASSERT_TRUE(driver.select({ "alpha.txt" }));
    driver.clickOpen();
    // The rejected panel above shares this record, so a count of 1 also shows that it called
    // nothing.
    ASSERT_EQ(m_calls->calls(), 1);
    EXPECT_EQ(m_calls->thread, qApp->thread());
}

TEST_F(DialogsTest, NamesOutsideAsciiKeepTheirExactBytes)
{
    // Two names that look alike: composed and decomposed "é". Neither may turn into the other.
    const QByteArray composed("caf\xc3\xa9");
    // Here "e" is followed by the combining accent U+0301 (cc 81), giving 6 bytes against 5 for
    // the composed name. The test needs a file system that keeps the two apart.
    const QByteArray decomposed("cafe\xcc\x81");
    makeFile(composed);
    makeFile(decomposed);
    Dialogs::chooseFiles(false, true, severalPaths());
    PanelDriver driver = panelOnRoot();
    ASSERT_TRUE(driver.panel());
    ASSERT_TRUE(driver.showFolder(root(), { QString::fromUtf8(composed), QString::fromUtf8(decomposed) }));
    ASSERT_TRUE(driver.select({ QString::fromUtf8(decomposed), QString::fromUtf8(composed) }));
    driver.clickOpen();
    ASSERT_TRUE(waitForCall());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(m_calls->paths, (std::vector<QByteArray> { at(decomposed), at(composed) }));
}

TEST_F(DialogsTest, ANameThatIsNotUtf8IsNeverHandedBackAltered)
{
    // The byte e9 begins a multi-byte sequence in UTF-8, but "." cannot continue it, so the name
    // is not valid UTF-8.
    const QByteArray latin1("caf\xe9.txt");
    makeFile(latin1);
    Dialogs::chooseFile(false, onePath());
    PanelDriver driver = panelOnRoot();
    ASSERT_TRUE(driver.panel());
    ASSERT_TRUE(driver.showFolder(root(), { "alpha.txt" }));
    // Decoding replaces e9 with U+FFFD, and encoding the result again gives ef bf bd, so the
    // original bytes cannot be recovered from this text.
    const QString shown = QString::fromUtf8(latin1);
    if (driver.listedNames().contains(shown)) {
        ASSERT_TRUE(driver.select({ shown }));
        driver.clickOpen();
        ASSERT_EQ(m_calls->calls(), 1);
        EXPECT_EQ(m_calls->paths, std::vector<QByteArray> { at(latin1) });
        return;
    }
    // Qt 6.4 does not list such names. Typing the name as it would show must not hand back a
    // path to an item that does not exist (its UTF-8 text with U+FFFD in place of the byte).
    driver.type(shown);
    driver.clickOpen();
    // The result is ignored on purpose: no callback within half a second is an accepted outcome,
    // and the loop below then has nothing to check.
    waitUntil([&] { return m_calls->calls() > 0 || !driver.isOpen(); }, std::chrono::milliseconds(500));
    for (const auto& path : m_calls->paths)
        EXPECT_EQ(path, at(latin1)) << "a chosen path is the item's own bytes or nothing";
}

} // namespace
