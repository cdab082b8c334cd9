// Files dropped on a List Window: the uri-list parser, the drop actions taken, and the hand-off to
// the delegate off the GUI thread.
#include "list_window/FileDropDestination.h"

#include "dispatch/Dispatch.h"
#include "support/LogCapture.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace quorvel::test {
namespace {

// Compares raw bytes, so names that are not valid UTF-8 are checked exactly.
std::vector<QByteArray> pathsOf(const std::vector<FileUrl>& files)
{
    std::vector<QByteArray> paths;
    for (const auto& file : files)
        paths.push_back(file.path());
    return paths;
}

struct LineCase {
    const char* what;
    // Without its line ending, which the test appends.
    QByteArray line;
    std::optional<QByteArray> path; // none: refused with a warning
};

TEST(FileDropParseTest, EachLineIsAFileUrlOnThisMachineOrRefusedWithAWarning)
{
    // Escapes are decoded once: "a%20b" gives "a b". In "50%off.txt" the "%of" is not two hex
    // digits, so it stays as written. The raw NUL case passes its length, 15, because a plain C
    // string would end at the NUL after 13 bytes.
    const LineCase cases[] = {
        { "plain file URL", "file:///home/a/notes.txt", QByteArray("/home/a/notes.txt") },
        { "localhost", "file://localhost/tmp/x", QByteArray("/tmp/x") },
        { "escaped space", "file:///tmp/a%20b", QByteArray("/tmp/a b") },
        { "byte that is not UTF-8", "file:///tmp/caf%FF", QByteArray("/tmp/caf\xFF") },
        { "raw byte a sender forgot to escape", "file:///tmp/caf\xFF", QByteArray("/tmp/caf\xFF") },
        { "folder with trailing slash", "file:///tmp/dir/", QByteArray("/tmp/dir") },
        { "another host", "file://otherhost/x", std::nullopt },
        { "web URL", "http://example.com/x", std::nullopt },
        { "NUL byte", "file:///tmp/a%00b", std::nullopt },
        { "no scheme", "/tmp/x", std::nullopt },
        { "a % that escapes nothing", "file:///tmp/50%off.txt", QByteArray("/tmp/50%off.txt") },
        { "a % before a full stop", "file:///tmp/100%.txt", QByteArray("/tmp/100%.txt") },
        { "raw NUL inside the line", QByteArray("file:///tmp/a\0b", 15), std::nullopt },
        { "scheme and host in capitals", "FILE://LOCALHOST/tmp/x", QByteArray("/tmp/x") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps one case's warning from counting in the next.
        const LogCapture log;
        const auto files = FileDropDestination::parseUriList(c.line + "\r\n");
        if (c.path) {
            // Must stop the test on failure, as the next line reads files[0].
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(files[0].path(), *c.path);
            EXPECT_FALSE(log.contains("unsupported entry type."));
        } else {
            EXPECT_TRUE(files.empty());
            EXPECT_TRUE(log.contains("[warning] unsupported entry type. type="));
        }
    }
}

TEST(FileDropParseTest, ListKeepsOrderAndSkipsCommentsAndBlankLines)
{
    const LogCapture log;
    // The paths are deliberately out of alphabetical order, so sorting them would fail the test,
    // and the line endings are mixed: CRLF, LF alone and none.
    const QByteArray list = "# dragged from somewhere\r\n"
                            "file:///c\r\n"
                            "\r\n"
                            "file:///a\n" // a sender that ends lines with LF alone
                            "http://example.com/\r\n"
                            "file:///b"; // and the last line without an end
    EXPECT_EQ(pathsOf(FileDropDestination::parseUriList(list)),
        (std::vector<QByteArray>{ "/c", "/a", "/b" }));
    int warnings = 0;
    for (const auto& line : log.lines())
        warnings += line.find("unsupported entry type.") != std::string::npos;
    EXPECT_EQ(warnings, 1) << "only the web URL, not the comment or the blank line";
}

// What a delegate was handed; kept apart from the delegate so that a test can still read it after
// the delegate is gone.
class DropRecord {
public:
    struct Call {
        std::vector<FileUrl> files;
        // Only compared with other thread pointers, never dereferenced, as a pool thread may have
        // ended by then.
        QThread* thread;
    };
    // Called from the thread the hand-off runs on, while the test thread may be polling calls();
    // hence the lock.
    void add(Call call)
    {
        const std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    // Returns a copy made under the lock, so the caller can inspect it while further calls arrive.
    std::vector<Call> calls() const
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

// Shares ownership of the record, so the record outlives the delegate and shows whether a call
// ever came.
class RecordingDelegate : public FileDropDelegate {
public:
    explicit RecordingDelegate(std::shared_ptr<DropRecord> record) : m_record(std::move(record)) {}
    // The current thread is read here, inside the call, because this is the thread the view chose
    // for the hand-off.
    void dropped(std::vector<FileUrl> files) override { m_record->add({ std::move(files), QThread::currentThread() }); }

private:
    std::shared_ptr<DropRecord> m_record;
};

// Lets every background task queued so far run to its end.
void finishBackgroundWork()
{
    // Waits up to 20 seconds. A failed ASSERT returns from this helper only, so the calling test
    // carries on with the failure recorded.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
}

// Keeps the background pool's only thread busy until released, so that a test can act between a
// drop and its hand-off.
class HeldBackground {
public:
    HeldBackground()
        : m_maxThreads(QThreadPool::globalInstance()->maxThreadCount())
    {
        // Older tasks finish first, so the blocking task below is the one that takes the single
        // thread.
        finishBackgroundWork();
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        // Anything queued after this waits behind it until release(). The task uses this object's
        // latch, so the object must outlive it.
        inBackground([this] { m_release.wait(); });
    }
    ~HeldBackground()
    {
        // Needed when a test leaves early: without it the blocked task would never end and the
        // wait below would time out.
        release();
        finishBackgroundWork();
        // The pool is shared by the whole program, so its former size is put back, after the held
        // task is done.
        QThreadPool::globalInstance()->setMaxThreadCount(m_maxThreads);
    }
    // The waiting task holds a pointer to this very object, so it must not be copied.
    HeldBackground(const HeldBackground&) = delete;
    HeldBackground& operator=(const HeldBackground&) = delete;

    void release()
    {
        // The tests release by hand and the destructor releases again. The latch starts at 1 and
        // must not be counted down below zero, so the second call does nothing. The flag is not
        // locked: call this from the test thread only.
        if (!m_released) {
            m_released = true;
            m_release.count_down();
        }
    }

private:
    int m_maxThreads;
    std::latch m_release { 1 };
    bool m_released = false;
};

struct Outcome {
    bool accepted;
    // Compared only when the event was accepted.
    Qt::DropAction action;
};

// Works for enter, move and drop events, whose constructors take the same arguments. sendEvent
// returns after the widget has handled the event, so the event can live on the stack and its
// answer be read at once.
template <class Event> Outcome send(QWidget& target, const QMimeData& data, Qt::DropActions offered)
{
    Event event(QPoint(5, 5), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
    return { event.isAccepted(), event.dropAction() };
}

struct DragOutcome {
    Outcome entered, moved, dropped;
};

// A drag over the view as the platform delivers it: entering, moving, then the drop, all with the
// same data. (Qt hands a drop only to the widget that took the drag.)
DragOutcome drag(QWidget& target, const QByteArray& format, const QByteArray& bytes, Qt::DropActions offered)
{
    // Must live until the last of the three events is handled, since they only point to it.
    QMimeData data;
    data.setData(QString::fromLatin1(format), bytes);
    const Outcome entered = send<QDragEnterEvent>(target, data, offered);
    const Outcome moved = send<QDragMoveEvent>(target, data, offered);
    // The drop is sent whatever the first two answers were, so each step's own answer can be
    // checked.
    return { entered, moved, send<QDropEvent>(target, data, offered) };
}

// Runs the whole drag but returns only the answer to the drop.
Outcome drop(QWidget& target, const QByteArray& uriList, Qt::DropActions offered = Qt::CopyAction)
{
    return drag(target, "text/uri-list", uriList, offered).dropped;
}

// Reaches the drop handler without Qt's routing, to check that it refuses on its own.
class ExposedDestination : public FileDropDestination {
public:
    Outcome dropDirectly(const QByteArray& uriList, Qt::DropActions offered)
    {
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), uriList);
        QDropEvent event(QPointF(5, 5), offered, &data, Qt::LeftButton, Qt::NoModifier);
        // Calls the handler itself, with no enter or move before it, so a refusal here cannot come
        // from Qt's routing.
        dropEvent(&event);
        return { event.isAccepted(), event.dropAction() };
    }
};

class FileDropTest : public ::testing::Test {
protected:
    // The fixture keeps its own reference, so the record can be read after the delegate and the
    // view are gone.
    std::shared_ptr<DropRecord> record = std::make_shared<DropRecord>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>(record);
    std::unique_ptr<FileDropDestination> view = std::make_unique<FileDropDestination>();

    void SetUp() override { view->setDelegate(delegate); }
    // Tasks still queued finish while the record, delegate and view exist, and none leaks into the
    // next test.
    void TearDown() override { finishBackgroundWork(); }
};

TEST_F(FileDropTest, ReadyForDropsWithoutADelegate)
{
    // Must come before the widget, because the message is logged while it is constructed.
    const LogCapture log;
    const FileDropDestination fresh;
    EXPECT_TRUE(fresh.acceptDrops());
    EXPECT_TRUE(fresh.delegate().expired());
    EXPECT_TRUE(log.contains("[debug] registering for modern pasteboard types..."));
}

TEST_F(FileDropTest, ThreeFilesReachTheDelegateInOrderOffTheGuiThread)
{
    const LogCapture log;
    // The middle name holds byte FF, which is not valid UTF-8; it must reach the delegate
    // unchanged.
    const auto outcome = drag(*view, "text/uri-list", "file:///tmp/one\r\nfile:///tmp/caf%FF\r\nfile:///tmp/three\r\n", Qt::CopyAction);
    EXPECT_TRUE(outcome.dropped.accepted);
    EXPECT_TRUE(log.contains("[debug] dragging entered view."));
    EXPECT_TRUE(log.contains("[debug] drag operation triggered."));

    ASSERT_TRUE(waitUntil([&] { return !record->calls().empty(); }));
    // After the first call has arrived, draining the pool lets a mistaken second one arrive too,
    // so the count of 1 means something.
    finishBackgroundWork();
    const auto calls = record->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(pathsOf(calls[0].files), (std::vector<QByteArray>{ "/tmp/one", "/tmp/caf\xFF", "/tmp/three" }));
    EXPECT_NE(calls[0].thread, qApp->thread());
}

TEST_F(FileDropTest, TakesACopyElseALinkAndNeverAMove)
{
    // Copy wins whenever it is offered, link is taken only without copy, and an offer with neither
    // is refused at every step.
    const struct {
        Qt::DropActions offered;
        std::optional<Qt::DropAction> taken;
    } cases[] = {
        { Qt::CopyAction | Qt::MoveAction, Qt::CopyAction },
        { Qt::CopyAction | Qt::LinkAction | Qt::MoveAction, Qt::CopyAction },
        { Qt::LinkAction | Qt::MoveAction, Qt::LinkAction },
        { Qt::MoveAction, std::nullopt },
        { Qt::IgnoreAction, std::nullopt },
    };
    const QByteArray list = "file:///tmp/one\r\n";
    ExposedDestination direct;
    direct.setDelegate(delegate);
    int taken = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "offered " << c.offered.toInt());
        const auto outcome = drag(*view, "text/uri-list", list, c.offered);
        // Four answers per case: the three steps of the drag, then the drop handler called
        // directly.
        for (const auto& step : { outcome.entered, outcome.moved, outcome.dropped, direct.dropDirectly(list, c.offered) }) {
            EXPECT_EQ(step.accepted, c.taken.has_value());
            if (c.taken) {
                EXPECT_EQ(step.action, *c.taken);
            }
        }
        // A taken case hands off twice, once from the drag and once from the direct drop; with
        // three such cases the record must hold 6 calls.
        taken += c.taken ? 2 : 0;
    }
    finishBackgroundWork();
    EXPECT_EQ(record->calls().size(), static_cast<std::size_t>(taken)) << "one hand-off per drop taken";
}

TEST_F(FileDropTest, DragWithoutAUriListIsNotTaken)
{
    // The bytes are a good file URL, so only the format can be the reason for the refusal.
    const auto outcome = drag(*view, "text/plain", "file:///tmp/one", Qt::CopyAction);
    EXPECT_FALSE(outcome.entered.accepted);
    EXPECT_FALSE(outcome.moved.accepted);
    EXPECT_FALSE(outcome.dropped.accepted);
    // A hand-off would come from the pool, so the record is checked only once the pool is idle.
    finishBackgroundWork();
    EXPECT_TRUE(record->calls().empty());
}

TEST_F(FileDropTest, DropWithNoFileUrlIsRefusedAndNeverReachesTheDelegate)
{
    const LogCapture log;
    // A comment, a web URL and another host's file leave no usable entry; the second drop has no
    // lines at all.
    EXPECT_FALSE(drop(*view, "# nothing here\r\nhttp://example.com/a\r\nfile://otherhost/b\r\n").accepted);
    EXPECT_FALSE(drop(*view, "").accepted);
    finishBackgroundWork();
    EXPECT_TRUE(record->calls().empty());
    EXPECT_TRUE(log.contains("[debug] no files dropped"));
    EXPECT_TRUE(log.contains("[warning] unsupported entry type. type=http"));
}

TEST_F(FileDropTest, DropOnAWidgetDestroyedBeforeTheHandOffIsLost)
{
    // Holds the pool so that the hand-off cannot run before the view is destroyed.
    HeldBackground held;
    EXPECT_TRUE(drop(*view, "file:///tmp/one\r\n").accepted);
    // The drop has already been accepted; its hand-off is still waiting and must cope with the
    // view being gone.
    view.reset();
    held.release();
    finishBackgroundWork();
    EXPECT_TRUE(record->calls().empty());
}

TEST_F(FileDropTest, DropForADelegateReleasedBeforeTheHandOffIsLost)
{
    HeldBackground held;
    EXPECT_TRUE(drop(*view, "file:///tmp/one\r\n").accepted);
    const std::weak_ptr<RecordingDelegate> watch = delegate;
    // Releases the fixture's strong reference while the hand-off waits. The check below therefore
    // also shows that the waiting hand-off does not own the delegate.
    delegate.reset();
    ASSERT_TRUE(watch.expired()) << "the view must not keep its delegate alive";
    held.release();
    // Lets the hand-off run with the view still alive and the delegate gone, the reverse of the
    // test above.
    finishBackgroundWork();
    EXPECT_TRUE(record->calls().empty());
}

} // namespace
} // namespace quorvel::test
