/*
 * Copy and clone actions are performed on a store built around one or a few paths, and the outcome
 * is read back from the system clipboard or from the store's pending changes. Clipboard, size
 * reader and code source are process-wide, so the fixture gives each test a known clipboard text
 * and puts the hooks back afterwards. Folder sizes are counted on background threads; those tests
 * hold the reader at an atomic gate, act while the count is running, then open the gate and wait
 * for the result to reach the GUI thread. Checks that something did not happen come after the
 * event queue has been run, so a late delivery would be noticed.
 */
#include "RecordingFileSystem.h"
#include "dispatch/Dispatch.h"
#include "formatters/FileSizeFormatter.h"
#include "info_window/CopyAttribute.h"
#include "info_window/InfoWindowEvent.h"
#include "info_window/InfoWindowState.h"
#include "info_window/TotalSizeJobs.h"
#include "store/Store.h"
#include "support/GlobalDelegate.h"
#include "support/LogCapture.h"
#include "support/ResourceForkBuilder.h"
#include "support/TempTree.h"
#include "support/WaitUntil.h"
#include "InfoWindowTestSupport.h"
#include "utilities/DateExtensions.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QSignalSpy>
#include <QThreadPool>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace quorvel::test {
namespace {

QClipboard* clipboard()
{
    return QGuiApplication::clipboard();
}

QString clipboardText()
{
    return clipboard()->text(QClipboard::Clipboard);
}

// Gives null while no visible file dialog exists, so callers poll it. The visibility test keeps a
// dialog that was closed but not yet destroyed from being taken for the current one.
QFileDialog* openPanel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

class CopyAttributeTest : public TempTree {
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        globalDelegate();
        // A known text that no copy produces, so "before" afterwards means nothing was written.
        clipboard()->setText(QStringLiteral("before"), QClipboard::Clipboard);
    }
    void TearDown() override
    {
        // The hook may capture a local of the test body by reference, which is gone by now.
        chooseCodeSource() = {};
        // Must come before the wait below: a test that stopped at a failed ASSERT may have left
        // its reader looping at the gate, and the running count would then not drop to zero.
        if (m_gate)
            m_gate->store(true);
        waitUntil([] { return TotalSizeJobs::shared().running() == 0; });
        // Replaced only after the running jobs have ended, so no count is in progress while the
        // reader changes.
        TotalSizeJobs::shared().setReader({});
        QThreadPool::globalInstance()->waitForDone();
        // Last, because background jobs read files inside the temporary tree.
        TempTree::TearDown();
    }

    // Builds a new store on each call, with the fixture's window behind it. Several tests use the
    // result as a temporary, so the test itself does not keep that store beyond the statement.
    std::shared_ptr<Store> showing(const PathPtr& path)
    {
        auto s = std::make_shared<InfoWindowState>();
        s->window = &m_window;
        s->paths = { path };
        return Store::create(s);
    }
    std::shared_ptr<Store> showing(const QByteArray& file) { return showing(Path::fromLocalPath(file)); }

    static const InfoWindowState& state(const Store& store) { return stateAs<InfoWindowState>(*store.state()); }

    QWidget m_window;
    // Held jointly with the reader lambda, so a worker can go on polling it whichever side lets go
    // first. Stays null in tests that do not count sizes.
    std::shared_ptr<std::atomic<bool>> m_gate;
};

// ---- copying ----

TEST_F(CopyAttributeTest, EachAttributePutsItsTextOnTheClipboard)
{
    REQUIRE_USER_XATTRS();
    const auto folder = makeFolder("me");
    const auto file = makeFile("me/a.txt", "hello");
    setXattr(file, finderInfoName, finderInfo("TEXTttxt", 0));
    // The two version strings differ on purpose: both version rows below expect 2.1.3, and the
    // longer text appears in neither.
    const auto fork = ResourceForkBuilder().add("vers", 1, versResource("2.1.3", "2.1.3, the long one")).build();
    setXattr(file, "user.com.apple.ResourceFork", fork.bytes);
    // Nanoseconds since the epoch, access time first and modification time second.
    // 1'600'000'000'123'000'000 becomes 1600000000 s and 123000000 ns in the accessedDate row.
    setTimes(file, 1'600'000'000'123'000'000, 1'500'000'000'000'000'000);
    const auto path = Path::fromLocalPath(file);
    const QString volume = *path->fileSystem()->volumeName(*path);
    // The colon form starts with the volume name, followed by each folder: /tmp/x/me on a volume V
    // gives V:tmp:x:me. The leading slash makes split return an empty first piece, which would
    // otherwise show up as a doubled colon.
    QStringList folderParts { volume };
    for (const QByteArray& part : folder.split('/'))
        if (!part.isEmpty())
            folderParts << QString::fromUtf8(part);
    const QString colonFolder = folderParts.join(':');

    const struct {
        CopyableAttribute attribute;
        QString expected;
    } cases[] = {
        { CopyableAttribute::path, QString::fromUtf8(file) },
        { CopyableAttribute::parent, QString::fromUtf8(folder) },
        { CopyableAttribute::hfsPath, colonFolder + ":a.txt" },
        { CopyableAttribute::hfsParent, colonFolder },
        { CopyableAttribute::fileType, "TEXT" },
        { CopyableAttribute::creator, "ttxt" },
        { CopyableAttribute::shortVersion, "2.1.3" },
        { CopyableAttribute::longVersion, "2.1.3" },
        { CopyableAttribute::modifiedDate, dates::string(Date::fromTimespec(1500000000, 0)) },
        { CopyableAttribute::accessedDate, dates::string(Date::fromTimespec(1600000000, 123000000)) },
    };
    const auto store = showing(file);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.attribute));
        // Reset for each row, since shortVersion and longVersion expect the same text: without it
        // the second would pass on what the first left behind.
        clipboard()->setText(QStringLiteral("before"), QClipboard::Clipboard);
        store->perform(CopyAttribute { c.attribute });
        EXPECT_EQ(clipboardText(), c.expected);
    }
}

TEST_F(CopyAttributeTest, TheRootsParentIsTheRootAndItsColonParentIsItsVolume)
{
    // The root has nothing above it, so its parent stays "/". In colon form it is the bare volume
    // name, with no trailing colon.
    const auto root = Path::fromLocalPath("/");
    const auto store = showing(root);
    store->perform(CopyAttribute { CopyableAttribute::parent });
    EXPECT_EQ(clipboardText(), "/");
    store->perform(CopyAttribute { CopyableAttribute::hfsParent });
    EXPECT_EQ(clipboardText(), *root->fileSystem()->volumeName(*root));
}

TEST_F(CopyAttributeTest, AColonInsideANameIsWrittenAsASlash)
{
    const auto file = makeFile("re: notes", "x");
    // Colon is the separator in this notation, so a colon within a name has to be swapped:
    // a:b/c:d.txt ends as :a/b:c/d.txt.
    const auto inside = makeFile("a:b/c:d.txt", "x");
    const auto store = showing(inside);
    store->perform(CopyAttribute { CopyableAttribute::hfsPath });
    EXPECT_TRUE(clipboardText().endsWith(":a/b:c/d.txt")) << clipboardText().toStdString();
    EXPECT_FALSE(clipboardText().contains(":/:")) << "the root is no part of the path";
    showing(file)->perform(CopyAttribute { CopyableAttribute::hfsPath });
    EXPECT_TRUE(clipboardText().endsWith(":re/ notes")) << clipboardText().toStdString();
}

TEST_F(CopyAttributeTest, WithoutATextTheClipboardIsNotTouched)
{
    const auto plain = makeFile("plain.txt", "x"); // no codes, no fork, no backup date
    const auto folder = makeFolder("folder");
    // Only a path is made here; no file exists behind it, so there are no attributes to read.
    const auto gone = Path::fromLocalPath(root() + "/gone.txt");
    const struct {
        PathPtr path;
        CopyableAttribute attribute;
    } cases[] = {
        { Path::fromLocalPath(plain), CopyableAttribute::fileType },
        { Path::fromLocalPath(plain), CopyableAttribute::creator },
        { Path::fromLocalPath(plain), CopyableAttribute::shortVersion },
        { Path::fromLocalPath(plain), CopyableAttribute::backupDate },
        { Path::fromLocalPath(folder), CopyableAttribute::forkSizes },
        { gone, CopyableAttribute::modifiedDate },
        { gone, CopyableAttribute::hfsPath },
        { gone, CopyableAttribute::kindDescription },
    };
    // Comparing text alone would miss a clipboard that was cleared and refilled, or rewritten with
    // the same words. The spy counts those too.
    QSignalSpy changes(clipboard(), &QClipboard::dataChanged);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.attribute));
        showing(c.path)->perform(CopyAttribute { c.attribute });
        // Gives a queued clipboard write the chance to arrive before the check.
        QCoreApplication::processEvents();
        EXPECT_EQ(clipboardText(), "before");
    }
    EXPECT_EQ(changes.count(), 0) << "not even cleared";

    auto nothingShown = std::make_shared<InfoWindowState>();
    nothingShown->paths = { Path::fromLocalPath(plain) };
    // There is a path in the list, but an index of -1 selects none of them, so even the path
    // attribute has no text to give.
    nothingShown->displayed = -1;
    Store::create(nothingShown)->perform(CopyAttribute { CopyableAttribute::path });
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(CopyAttributeTest, TagsOutsideTheMenuMakeNoAttribute)
{
    // Valid tags run from 0 to 14; -1 and 15 are the nearest values outside either end.
    EXPECT_EQ(copyableAttribute(-1), std::nullopt);
    EXPECT_EQ(copyableAttribute(15), std::nullopt);
    EXPECT_EQ(copyableAttribute(0), CopyableAttribute::kindDescription);
    EXPECT_EQ(copyableAttribute(14), CopyableAttribute::hfsParent);
}

TEST_F(CopyAttributeTest, AFoldersSizeLandsOnTheClipboardOnceItsCountIsDone)
{
    const auto folder = makeFolder("sized");
    makeFile("sized/one", QByteArray(3000, 'a'));
    makeFile("sized/two", QByteArray(1200, 'b'));
    const auto path = Path::fromLocalPath(folder);
    m_gate = std::make_shared<std::atomic<bool>>(false);
    // Starts as true so that the later EXPECT_FALSE can pass only if the reader really ran, and
    // ran off the main thread.
    std::atomic<bool> onGuiThread { true };
    TotalSizeJobs::shared().setReader([gate = m_gate, &onGuiThread](const PathPtr& p, std::stop_token stop) {
        if (isMainThread())
            onGuiThread = true;
        else
            onGuiThread = false;
        // Also leaves on a stop request, so a cancelled job does not spin until the gate opens.
        while (!*gate && !stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return TotalSizeJobs::readTotalSize(p, stop);
    });
    QSignalSpy changes(clipboard(), &QClipboard::dataChanged);
    m_window.show();
    showing(path)->perform(CopyAttribute { CopyableAttribute::sizeInfo });
    ASSERT_TRUE(waitUntil([] { return TotalSizeJobs::shared().running() == 1; })) << "counted in the background";
    EXPECT_EQ(clipboardText(), "before");
    EXPECT_EQ(changes.count(), 0);

    *m_gate = true;
    FileSizeFormatter bytesOnly;
    bytesOnly.setActualBytesOnly(true);
    // The expected text comes from a direct count, independent of the job. A default stop token
    // can never request a stop, so this read runs to its end.
    const QString expected = bytesOnly.string(TotalSizeJobs::readTotalSize(path, {}));
    ASSERT_TRUE(waitUntil([&] { return clipboardText() == expected; })) << clipboardText().toStdString();
    EXPECT_FALSE(onGuiThread);
    // 3000 + 1200 bytes make 4200; the digit grouping depends on the locale, hence the three
    // spellings.
    EXPECT_TRUE(expected.contains(QStringLiteral("4,200")) || expected.contains(QStringLiteral("4200"))
        || expected.contains(QStringLiteral("4.200")))
        << expected.toStdString();

    // Known now: a second copy takes it from the cache, at once.
    clipboard()->setText(QStringLiteral("before"), QClipboard::Clipboard);
    // From here any call to the reader fails the test, which shows that the second copy is served
    // by the remembered size.
    TotalSizeJobs::shared().setReader([](const PathPtr&, std::stop_token) -> FileSize {
        ADD_FAILURE() << "counted again";
        return FileSize {};
    });
    showing(path)->perform(CopyAttribute { CopyableAttribute::sizeInfo });
    ASSERT_TRUE(waitUntil([&] { return clipboardText() == expected; }));
}

// The count of a big folder takes a while; what the person does meanwhile wins.
TEST_F(CopyAttributeTest, ALateSizeNeverReplacesALaterCopyOrOutlivesItsWindow)
{
    const struct {
        const char* label;
        bool copiesMeanwhile, closesWindow;
        const char* left;
    } cases[] = {
        { "copied meanwhile", true, false, "copied meanwhile" },
        { "window closed", false, true, "before" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row has a folder of its own, as a size remembered from the earlier row would be
        // delivered without a count.
        const auto folder = Path::fromLocalPath(makeFolder(c.label));
        makeFile(QByteArray(c.label) + "/one", QByteArray(3000, 'a'));
        clipboard()->setText(QStringLiteral("before"), QClipboard::Clipboard);
        m_gate = std::make_shared<std::atomic<bool>>(false);
        std::atomic<int> counted { 0 };
        TotalSizeJobs::shared().setReader([gate = m_gate, &counted](const PathPtr& p, std::stop_token stop) {
            while (!*gate && !stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const auto size = TotalSizeJobs::readTotalSize(p, stop);
            // Raised after the read, so a value of 1 means the size has been worked out and not
            // merely begun.
            ++counted;
            return size;
        });
        m_window.show();
        showing(folder)->perform(CopyAttribute { CopyableAttribute::sizeInfo });
        ASSERT_TRUE(waitUntil([] { return TotalSizeJobs::shared().running() == 1; }));

        // Happens while the count is held at the gate, so it is certainly later than the request
        // and earlier than the result.
        if (c.copiesMeanwhile)
            clipboard()->setText(QStringLiteral("copied meanwhile"), QClipboard::Clipboard);
        if (c.closesWindow)
            m_window.close();
        *m_gate = true;
        // Both conditions and the drain after them matter: the row checks that a result was
        // dropped, and looking before it had reached the GUI thread would pass for the wrong
        // reason.
        ASSERT_TRUE(waitUntil([&] { return counted == 1 && TotalSizeJobs::shared().running() == 0; }));
        drainMainThread();

        EXPECT_EQ(clipboardText(), c.left);
        // Giving up the clipboard write does not discard the count itself.
        EXPECT_TRUE(knownSizes().value(folder)) << "the size is still known for the next copy";
    }
}

// Two sizes on their way: the one asked last is what the clipboard keeps, whichever lands first.
TEST_F(CopyAttributeTest, OfTwoLateSizesTheOneAskedLastStays)
{
    for (const bool firstLandsFirst : { true, false }) {
        SCOPED_TRACE(firstLandsFirst ? "the first asked lands first" : "the last asked lands first");
        // Separate folder names per round, so the second round has to count again.
        const QByteArray tag = firstLandsFirst ? "in-order" : "reversed";
        const auto small = Path::fromLocalPath(makeFolder(tag + "-small"));
        makeFile(tag + "-small/one", QByteArray(1000, 'a'));
        const auto big = Path::fromLocalPath(makeFolder(tag + "-big"));
        makeFile(tag + "-big/one", QByteArray(7000, 'b'));
        clipboard()->setText(QStringLiteral("before"), QClipboard::Clipboard);
        m_gate = std::make_shared<std::atomic<bool>>(false); // opens both, at the end of the test
        auto smallGate = std::make_shared<std::atomic<bool>>(false);
        auto bigGate = std::make_shared<std::atomic<bool>>(false);
        std::atomic<int> counted { 0 };
        TotalSizeJobs::shared().setReader(
            [gate = m_gate, smallGate, bigGate, small, &counted](const PathPtr& p, std::stop_token stop) {
                // Compares path values, not pointers. Whatever is not the small folder waits at
                // the big one's gate.
                const auto& open = *p == *small ? *smallGate : *bigGate;
                while (!open && !*gate && !stop.stop_requested())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                const auto size = TotalSizeJobs::readTotalSize(p, stop);
                ++counted;
                return size;
            });
        m_window.show();
        showing(small)->perform(CopyAttribute { CopyableAttribute::sizeInfo });
        // Waiting here fixes the order of the requests: small is already running when big is asked
        // for, and a count of 2 below shows both are held at their gates.
        ASSERT_TRUE(waitUntil([] { return TotalSizeJobs::shared().running() == 1; }));
        showing(big)->perform(CopyAttribute { CopyableAttribute::sizeInfo });
        ASSERT_TRUE(waitUntil([] { return TotalSizeJobs::shared().running() == 2; }));

        for (auto* gate : firstLandsFirst ? std::array { smallGate.get(), bigGate.get() }
                                          : std::array { bigGate.get(), smallGate.get() }) {
            // Read before the gate opens. A quick reader could otherwise raise the count first,
            // and the wait would expect one landing too many.
            const int before = counted;
            *gate = true;
            ASSERT_TRUE(waitUntil([&] { return counted == before + 1; }));
            // Lets the first result be fully handled before the other gate opens, so the landing
            // order is the one this round names.
            drainMainThread();
        }
        ASSERT_TRUE(waitUntil([] { return TotalSizeJobs::shared().running() == 0; }));
        drainMainThread();

        FileSizeFormatter bytesOnly;
        bytesOnly.setActualBytesOnly(true);
        // Big was asked last, so its 7000 bytes are expected in both rounds. In the reversed round
        // small's 1000 arrives afterwards and must not overwrite them.
        EXPECT_EQ(clipboardText(), bytesOnly.string(TotalSizeJobs::readTotalSize(big, {})));
    }
}

TEST_F(CopyAttributeTest, TheClipboardIsSetOnTheGuiThreadWhenCopiedFromElsewhere)
{
    const auto file = makeFile("far.txt", "x");
    const auto store = showing(file);
    std::thread worker([&] { store->perform(CopyAttribute { CopyableAttribute::path }); });
    // Joining does not run the main thread's event loop, so a write handed over to it is still
    // pending at the next check; waitUntil then lets it through.
    worker.join();
    EXPECT_EQ(clipboardText(), "before") << "nothing touched off the GUI thread";
    ASSERT_TRUE(waitUntil([&] { return clipboardText() == QString::fromUtf8(file); }));
}

// ---- cloning ----

TEST_F(CopyAttributeTest, CloningFromTheOpenPanelKeepsOnlyCodesThatDiffer)
{
    REQUIRE_USER_XATTRS();
    const auto shown = makeFile("shown.txt", "x");
    setXattr(shown, finderInfoName, finderInfo("TEXTttxt", 0));
    const auto same = makeFile("same.txt", "x");
    // Same type as the shown file, TEXT, but creator R*ch in place of ttxt, so just one field
    // should become a pending change.
    setXattr(same, finderInfoName, finderInfo("TEXTR*ch", 0));
    const auto store = showing(shown);

    store->perform(CloneTypeAndCreator {});
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (panel = openPanel()) != nullptr; }));
    panel->selectFile(QString::fromUtf8(same));
    // Invoked by name because QFileDialog declares accept as protected.
    QMetaObject::invokeMethod(panel, "accept");
    ASSERT_TRUE(waitUntil([&] { return state(*store).hasChanges(); }));
    EXPECT_EQ(state(*store).change(EditableField::typeCode), nullptr) << "the same type: nothing pending";
    // A null pointer means no pending change, a change without a value means removal, and a change
    // with a value carries the new code.
    const FieldValue* creator = state(*store).change(EditableField::creatorCode);
    ASSERT_NE(creator, nullptr);
    ASSERT_TRUE(creator->has_value());
    EXPECT_EQ(*fieldAs<QString>(*creator), "R*ch");
}

TEST_F(CopyAttributeTest, CloningFromAnItemWithoutCodesMakesRemovalsButAnUnreadableOneNothing)
{
    REQUIRE_USER_XATTRS();
    const auto shown = makeFile("shown.txt", "x");
    setXattr(shown, finderInfoName, finderInfo("TEXTttxt", 0));
    const auto folder = Path::fromLocalPath(makeFolder("no codes"));
    auto unreadableFs = std::make_shared<RecordingFileSystem>();
    unreadableFs->unreadableFinderAttributes = true;
    const auto unreadable = Path::make(unreadableFs, FileUrl::fromPath(makeFile("unreadable", "x")));

    // Captured by reference, so assigning it later changes what the same hook hands out. The hook
    // answers at once, in place of a panel.
    PathPtr source;
    chooseCodeSource() = [&source](Dialogs::PathCallback chosen) { chosen(source); };

    source = unreadable;
    const auto store = showing(shown);
    LogCapture log;
    // All three clone actions are tried, since each could mistake a failed read for absent codes
    // and queue a removal.
    for (const auto& clone : { std::function([&] { store->perform(CloneFileType {}); }),
             std::function([&] { store->perform(CloneCreator {}); }),
             std::function([&] { store->perform(CloneTypeAndCreator {}); }) }) {
        clone();
        QCoreApplication::processEvents();
        EXPECT_FALSE(state(*store).hasChanges()) << "no removal the user did not mean";
    }
    EXPECT_TRUE(log.contains("codes to copy could not be read"));
    QMessageBox* told = nullptr;
    EXPECT_TRUE(waitUntil([&] { return (told = m_window.findChild<QMessageBox*>()) != nullptr; }))
        << "the person who asked is told";
    // More than one box may be open after three failed clones, so each of them is dismissed before
    // going on.
    for (auto* box : m_window.findChildren<QMessageBox*>())
        box->accept();

    // This source can be read and simply has no codes, which counts as an answer: both fields get
    // a change without a value.
    source = folder;
    store->perform(CloneTypeAndCreator {});
    const auto& s = state(*store);
    ASSERT_NE(s.change(EditableField::typeCode), nullptr);
    ASSERT_NE(s.change(EditableField::creatorCode), nullptr);
    EXPECT_FALSE(s.change(EditableField::typeCode)->has_value()) << "a pending removal";
    EXPECT_FALSE(s.change(EditableField::creatorCode)->has_value());
}

} // namespace
} // namespace quorvel::test
