// The global commands on files, on real files, with the real folder panel and alerts offscreen.
#include "app/ApplicationEvents.h"
#include "app/FileCommands.h"
#include "app/GlobalCommands.h"
#include "store/Store.h"
#include "platform/StringTables.h"
#include "QuorvelResources.h"

#include "platform/ui/PanelDriver.h"
#include "support/LogCapture.h"
#include "support/MacContainers.h"
#include "support/Mounts.h"
#include "support/PrivateBus.h"
#include "support/TrashHome.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>

#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <mutex>

using namespace quorvel;
using namespace quorvel::fileCommands;
using quorvel::test::PanelDriver;
using quorvel::test::waitUntil;

namespace {

/// What the file events fired on a store carried; reducers run on the firing thread.
struct Fired {
    // Guards both vectors: a reducer may append on a pool thread while the test reads on the main
    // thread.
    std::mutex mutex;
    std::vector<ItemsMoved> moved;
    std::vector<ItemsTrashed> trashed;
};

// Records the file events and returns itself, so the store keeps this one state and the test's own
// pointer to it stays good for reading.
struct RecordingState final : StoreState {
    // Behind a pointer because reduce() is const: the member can't be changed there, but what it
    // points to can.
    std::shared_ptr<Fired> fired = std::make_shared<Fired>();
    std::shared_ptr<const StoreState> reduce(const StoreEvent& event) const override
    {
        std::lock_guard lock(fired->mutex);
        if (const auto* m = eventAs<ItemsMoved>(event))
            fired->moved.push_back(*m);
        if (const auto* t = eventAs<ItemsTrashed>(event))
            fired->trashed.push_back(*t);
        return shared_from_this();
    }
};

// The first visible message box among the top-level widgets, or null. It reads widgets, so it
// belongs on the main thread.
QMessageBox* visibleAlert()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// Asks again after the wait instead of using its result: on a timeout this gives null, which
// callers assert on before they touch the box.
QMessageBox* waitForAlert()
{
    waitUntil([] { return visibleAlert() != nullptr; });
    return visibleAlert();
}

// Matches the button's exact text, so it also checks the wording. It returns with the click, as
// the box may close and should not be used afterwards.
void press(QMessageBox* box, const QString& title)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == title)
            return b->click();
    ADD_FAILURE() << "no button " << title.toStdString();
}

/// Collects the file URLs handed to QDesktopServices::openUrl while it lives.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // The handler is set for the whole process and called by the slot's name, so the slot must
    // stay named "open". While it is set, file URLs end here and no desktop program starts.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QByteArray> urls;

public slots:
    // Kept in encoded form, so that tests can compare the exact bytes, such as %E9 for a byte that
    // is not UTF-8.
    void open(const QUrl& url) { urls << url.toEncoded(); }
};

/// A desktop file manager of the test's own on the private bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    std::mutex mutex;
    QStringList shown;

public slots:
    // D-Bus finds this slot by its name and argument types, an array of strings and a string, so
    // both must match the interface. The second argument is the start-up id, which plays no part
    // here.
    void ShowItems(const QStringList& uris, const QString&)
    {
        std::lock_guard lock(mutex);
        shown += uris;
    }
};

// Takes raw bytes rather than QString, so that names that are not valid UTF-8 can be tested.
std::vector<PathPtr> pathsOf(std::initializer_list<QByteArray> raw)
{
    std::vector<PathPtr> paths;
    for (const auto& p : raw)
        paths.push_back(Path::fromLocalPath(p));
    return paths;
}

class FileCommandsTest : public test::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        store = Store::create(state);
    }
    // Pool work ends before the base class cleans up, so no job is still using the test's files.
    // Alerts left open by a failed test are closed one by one; done() hides each, which ends the
    // loop.
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        while (QMessageBox* box = visibleAlert())
            box->done(0);
        PanelTest::TearDown();
    }

    /// Answers the folder panel with the folder `relative` under the test's root.
    void chooseFolder(const QByteArray& relative)
    {
        QFileDialog* panel = waitForPanel();
        // A failed assertion leaves this helper but not the calling test, which then goes on to
        // fail at its own checks.
        ASSERT_TRUE(panel);
        // Read before the panel is answered, while it is certain to exist.
        m_panelTitle = panel->windowTitle();
        PanelDriver driver(panel);
        // Splits the path at its last slash. "D/inner" gives the parent "D" and the name "inner";
        // "D" has no slash, so lastIndexOf() is -1, the parent is the root and mid(0) keeps the
        // whole name.
        const int slash = relative.lastIndexOf('/');
        const QByteArray parent = slash < 0 ? root() : at(relative.left(slash));
        const QString name = QString::fromUtf8(relative.mid(slash + 1));
        ASSERT_TRUE(driver.showFolder(parent, {name}));
        ASSERT_TRUE(driver.select({name}));
        driver.clickOpen();
    }

    /// The title of the panel chooseFolder() answered last.
    QString m_panelTitle;

    // Needed before a check that something did not happen, such as no alert or no event: made too
    // early, that check would pass while the work was still running.
    void finishWork()
    {
        // Work hops between the pool and the main thread (an alert, then a copy): twice round.
        for (int round = 0; round < 2; ++round) {
            // Blocks the main thread, so whatever the jobs post to it is delivered by the two
            // calls after it. Never call this with the Fired mutex held: a job waiting for it in
            // reduce() would never end.
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Kept beside the store so that a test can read what was fired; the store is made from it anew
    // in each SetUp().
    std::shared_ptr<RecordingState> state = std::make_shared<RecordingState>();
    std::shared_ptr<Store> store;
};

} // namespace

// Checks the split alone: the test creates none of these paths and runs no copy.
TEST(FilePairs, SourcesPairWithTheFolderInTheirOrderAndWhatCannotGoIsRefused)
{
    struct Case {
        // Names the row in a failure message through SCOPED_TRACE.
        const char* label;
        std::vector<QByteArray> sources;
        QByteArray folder;
        std::vector<QByteArray> destinations; // of the pairs, in order
        // Sources that already lie in the folder, so that their destination would be themselves.
        // The caller asks about these, while refused ones are told as failures.
        std::vector<QByteArray> colliding;
        std::vector<QByteArray> refused;
    };
    // Paths are compared normalised but reported as given: "/t/D/./x/../a" means /t/D/a, which is
    // in /t/D, and comes back in its first spelling. "Below" goes by whole names, so /t/Dx is not
    // inside /t/D. A destination goes to the first source that claims it: /t/x/a gets /t/D/a, then
    // /t/y/a and /t/z/a are refused. A repeat of the same source is dropped and appears in none of
    // the three lists.
    const Case cases[] = {
        {"plain", {"/t/a", "/t/b"}, "/t/D", {"/t/D/a", "/t/D/b"}, {}, {}},
        {"already there", {"/t/D/a", "/t/b"}, "/t/D", {"/t/D/b"}, {"/t/D/a"}, {}},
        {"already there, not normalised", {"/t/D/./x/../a"}, "/t/D/.", {}, {"/t/D/./x/../a"}, {}},
        {"into itself", {"/t/D"}, "/t/D", {}, {}, {"/t/D"}},
        {"below itself", {"/t"}, "/t/D/e", {}, {}, {"/t"}},
        {"a sibling sharing a prefix is not below", {"/t/D"}, "/t/Dx", {"/t/Dx/D"}, {}, {}},
        {"two of one name: the second", {"/t/x/a", "/t/y/a", "/t/z/a"}, "/t/D", {"/t/D/a"}, {}, {"/t/y/a", "/t/z/a"}},
        {"a name taken by one already there", {"/t/D/a", "/t/x/a"}, "/t/D", {}, {"/t/D/a"}, {"/t/x/a"}},
        {"one source named twice", {"/t/a", "/t/./a", "/t/a"}, "/t/D", {"/t/D/a"}, {}, {}},
        {"the root", {"/"}, "/t/D", {}, {}, {"/"}},
        {"into the root", {"/t/a"}, "/", {"/a"}, {}, {}},
        {"bytes that are not UTF-8", {QByteArray("/t/\xff\xfe")}, "/t/D", {QByteArray("/t/D/\xff\xfe")}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<PathPtr> sources;
        for (const auto& s : c.sources)
            sources.push_back(Path::fromLocalPath(s));
        const Pairs pairs = pairsInto(sources, Path::fromLocalPath(c.folder));
        std::vector<QByteArray> destinations, colliding, refused;
        for (const auto& p : pairs.pairs)
            destinations.push_back(p.destination->url().path());
        for (const auto& p : pairs.colliding)
            colliding.push_back(p->url().path());
        for (const auto& f : pairs.refused) {
            refused.push_back(f.item->url().path());
            // The reason ends up in the alert beside the item's name, so an empty one would tell
            // the user nothing.
            EXPECT_FALSE(f.reason.isEmpty());
        }
        EXPECT_EQ(destinations, c.destinations);
        EXPECT_EQ(colliding, c.colliding);
        EXPECT_EQ(refused, c.refused);
    }
}

// The alert's text uses bare names and is cut short; the details carry full paths and are
// complete.
TEST(FileAlerts, TheFailureAlertNamesEveryItemAndWhy)
{
    const std::vector<Failure> one = {{Path::fromLocalPath("/t/report.txt"), "Permission denied"}};
    const auto single = failureAlert(Operation::copy, one);
    EXPECT_EQ(single.content.message, "The item \"report.txt\" could not be copied.");
    EXPECT_EQ(single.content.informative, "\"report.txt\": Permission denied");
    EXPECT_EQ(single.details, "/t/report.txt: Permission denied");

    std::vector<Failure> many;
    // Twelve failures pass the limit of ten named lines: f0 to f9 are listed, one line says "and 2
    // more", which makes eleven lines. The details still hold all twelve, down to f11.
    for (int i = 0; i < 12; ++i)
        many.push_back({Path::fromLocalPath("/t/f" + QByteArray::number(i)), "File exists"});
    const auto several = failureAlert(Operation::trash, many);
    EXPECT_EQ(several.content.message, "12 items could not be moved to the Trash.");
    const QStringList lines = several.content.informative.split('\n');
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines.front(), "\"f0\": File exists");
    EXPECT_EQ(lines.back(), "and 2 more (see the details)");
    EXPECT_EQ(several.details.split('\n').size(), 12);
    EXPECT_TRUE(several.details.endsWith("/t/f11: File exists"));
}

TEST(FileAlerts, EveryAlertIsWordedInGermanTooWithItsCountsInTheirForms)
{
    initQuorvelResources();
    const std::vector<Failure> one = {{Path::fromLocalPath("/t/report.txt"), "x"}};
    // Eleven is one above the ten that are named, so the last line counts a single item and needs
    // the singular form.
    std::vector<Failure> eleven;
    for (int i = 0; i < 11; ++i)
        eleven.push_back({Path::fromLocalPath("/t/f" + QByteArray::number(i)), "x"});
    // Run once for each language; both lists have the same order, so they can be compared entry by
    // entry.
    const auto texts = [&] {
        QStringList shown;
        for (const auto operation : {Operation::open, Operation::reveal, Operation::copy, Operation::move, Operation::trash}) {
            shown << failureAlert(operation, one).content.message << failureAlert(operation, eleven).content.message;
        }
        const auto collision = collisionAlert();
        shown << collision.content.message << collision.content.informative << collision.buttons;
        shown << nothingToMoveAlert(Path::fromLocalPath("/t")).content.message;
        return shown;
    };
    const QStringList english = texts();
    ASSERT_EQ(installStringTables({QStringLiteral("de")}), QStringLiteral("de"));
    const QStringList german = texts();
    // Built while the German tables are still installed, as the wording is chosen when the alert
    // is made.
    const QString more = failureAlert(Operation::copy, eleven).content.informative.split('\n').back();
    // The tables serve the whole process. English is put back before the checks, so a failing
    // assertion cannot leave later tests in German.
    installStringTables({QStringLiteral("en")});
    ASSERT_EQ(german.size(), english.size());
    for (qsizetype i = 0; i < english.size(); ++i)
        EXPECT_NE(german[i], english[i]) << "still English: " << english[i].toStdString();
    // Each operation adds two texts, one item and then eleven. Open takes 0 and 1, reveal 2 and 3,
    // so 4 is copy with one item.
    EXPECT_EQ(german[4], QString::fromUtf8("Das Objekt „report.txt“ konnte nicht kopiert werden."));
    EXPECT_EQ(more, QStringLiteral("und 1 weiteres (siehe Details)")) << "one more, in the singular";
}

// Here D/c itself is among the sources, so copying it would write it over itself. That is a
// question to the user and not a failure, and the answer lets a and b go on.
TEST_F(FileCommandsTest, CopyingSomeItemsThatAreAlreadyThereAsksAndContinueCopiesTheRest)
{
    makeFolder("D");
    const auto a = makeFile("a", "A");
    const auto b = makeFile("b", "B");
    const auto c = makeFile("D/c", "C");
    store->perform(GlobalCommands::copy(pathsOf({a, b, c})));
    chooseFolder("D");
    EXPECT_EQ(m_panelTitle, "Copy To") << "the panel says what it is for";
    QMessageBox* alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "At least one of the items copied would be copying over itself.");
    EXPECT_EQ(alert->informativeText(),
              "You can skip those items and continue copying the rest, or cancel copying all items.");
    EXPECT_EQ(alert->defaultButton()->text(), "Continue Copying");
    press(alert, "Continue Copying");
    ASSERT_TRUE(waitUntil([&] { return existsNoFollow(at("D/a")) && existsNoFollow(at("D/b")); }));
    // The files exist already, but an alert about a failure could still be on its way.
    finishWork();
    EXPECT_EQ(readAll(at("D/a")), "A");
    EXPECT_EQ(readAll(at("D/c")), "C");
    EXPECT_EQ(visibleAlert(), nullptr) << "nothing failed";
    EXPECT_TRUE(existsNoFollow(a)) << "a copy leaves the source";
}

// With every source already in the folder nothing is left to copy, so both buttons must end the
// same way. The exact listing would also show a duplicate made under another name.
TEST_F(FileCommandsTest, CopyingItemsIntoTheirOwnFolderCopiesNothingWhateverTheAnswer)
{
    for (const char* answer : {"Continue Copying", "Cancel"}) {
        SCOPED_TRACE(answer);
        const auto a = at("D/a");
        if (!existsNoFollow(a))
            makeFile("D/a", "A");
        store->perform(GlobalCommands::copy(pathsOf({a})));
        chooseFolder("D");
        QMessageBox* alert = waitForAlert();
        ASSERT_TRUE(alert);
        press(alert, answer);
        finishWork();
        auto names = FileManager::list(at("D"));
        ASSERT_TRUE(names);
        EXPECT_EQ(*names, QList<QByteArray>{"a"});
        EXPECT_EQ(visibleAlert(), nullptr);
    }
}

// D/a is another file that merely has the name, unlike a source that is already in the folder. No
// question is asked: that one item fails and b is still copied.
TEST_F(FileCommandsTest, CopyingOntoAnItemOfTheSameNameFailsThatOneTellsItAndCopiesTheOthers)
{
    makeFolder("D");
    makeFile("D/a", "already here");
    const auto a = makeFile("a", "A");
    const auto b = makeFile("b", "B");
    test::LogCapture log;
    store->perform(GlobalCommands::copy(pathsOf({a, b})));
    chooseFolder("D");
    QMessageBox* alert = waitForAlert();
    ASSERT_TRUE(alert) << "the failure is told";
    EXPECT_EQ(alert->text(), "The item \"a\" could not be copied.");
    // Just the start is compared, since the rest is the error's own text.
    EXPECT_TRUE(alert->informativeText().startsWith("\"a\": ")) << alert->informativeText().toStdString();
    EXPECT_EQ(readAll(at("D/a")), "already here") << "nothing is ever replaced";
    EXPECT_EQ(readAll(at("D/b")), "B");
    int errorLines = 0;
    for (const auto& line : log.lines())
        if (line.find("[error] failed to copy file. source=file://" + a.toStdString() + " destination=file://"
                      + at("D/a").toStdString() + " error=") == 0)
            ++errorLines;
    EXPECT_EQ(errorLines, 1);
}

// The command names "a" alone; its "._a" has to follow unasked, byte for byte.
TEST_F(FileCommandsTest, CopyingAnItemWithItsAppleDoubleFileCarriesIt)
{
    makeFolder("D");
    const auto a = makeFile("a", "A");
    const QByteArray side = test::mac::plainAppleDouble(QByteArray(32, '\0'), "fork");
    makeFile("._a", side);
    store->perform(GlobalCommands::copy(pathsOf({a})));
    chooseFolder("D");
    // Waits for the companion file, since this is the one the test is about.
    ASSERT_TRUE(waitUntil([&] { return existsNoFollow(at("D/._a")); }));
    finishWork();
    EXPECT_EQ(readAll(at("D/._a")), side);
}

// exFAT keeps an item's Mac metadata in its "._name": where that name holds a note of the
// person's own, the item is left out and told by name, and the rest of the folder is copied.
TEST_F(FileCommandsTest, CopyingAFolderTellsEachItemItLeftOutAndWhy)
{
    // A local of the test, so it is destroyed before TearDown() runs.
    const test::ExfatFuseMount volume(at("ex.img"), makeFolder("ex"), 16);
    if (!volume.mounted())
        GTEST_SKIP() << "no exFAT volume here: " << volume.problem();
    const auto folder = makeFolder("F");
    const auto x = makeFile("F/x", "data");
    // The attribute is what makes x need a "._x" on exFAT. The length 9 covers "a comment" without
    // its terminating zero.
    if (::setxattr(x.constData(), "user.xdg.comment", "a comment", 9, 0) != 0)
        GTEST_SKIP() << "the temporary folder keeps no user extended attributes";
    // Takes the name that x's metadata would need. It is plain text and not AppleDouble, so it
    // must be neither overwritten nor merged.
    makeFile("F/._x", "my own note");
    makeFile("F/y", "plain");

    store->perform(GlobalCommands::copy(pathsOf({folder})));
    chooseFolder("ex");
    QMessageBox* alert = waitForAlert();
    ASSERT_TRUE(alert) << "the item left out is told";
    // The command was given F, but the alert names the item inside it that was left out.
    EXPECT_EQ(alert->text(), "The item \"x\" could not be copied.");
    EXPECT_EQ(alert->informativeText(),
        "\"x\": it was left out of the copy: its Mac metadata cannot go beside it: the \"._\" file of its name "
        "is not Mac metadata");
    finishWork();
    // The copy goes on past the item left out: y and the note arrive, x does not arrive even
    // without its metadata, and the source keeps its data.
    EXPECT_EQ(readAll(at("ex/F/y")), "plain");
    EXPECT_EQ(readAll(at("ex/F/._x")), "my own note");
    EXPECT_FALSE(existsNoFollow(at("ex/F/x")));
    EXPECT_EQ(readAll(x), "data");
}

// exFAT keeps no links and refuses names such as "what?": a folder moved there tells each item that
// stayed and why, and the folder itself as copied but kept; nothing is reported as moved.
TEST_F(FileCommandsTest, MovingAFolderToExfatTellsEachItemThatStayedAndWhy)
{
    const test::ExfatFuseMount volume(at("ex.img"), makeFolder("ex"), 16);
    if (!volume.mounted())
        GTEST_SKIP() << "no exFAT volume here: " << volume.problem();
    const auto folder = makeFolder("F");
    makeFile("F/plain", "plain");
    // exFAT doesn't allow "?" in a name, so this file can't be made there; the link below fails
    // for the other reason.
    makeFile("F/what?", "refused");
    ASSERT_EQ(::symlink("plain", at("F/link").constData()), 0);

    store->perform(GlobalCommands::move(pathsOf({folder})));
    chooseFolder("ex");
    QMessageBox* alert = waitForAlert();
    ASSERT_TRUE(alert);
    // Three because the folder counts too: the link and "what?" stayed, so F could not be removed
    // at its old place.
    EXPECT_EQ(alert->text(), "3 items could not be moved.");
    QStringList told = alert->informativeText().split('\n');
    // The order in which the items are told is not part of the check. Sorted by character code,
    // "F" comes before "link" and "link" before "what?".
    told.sort();
    ASSERT_EQ(told.size(), 3);
    EXPECT_EQ(told[0], "\"F\": copied, the original could not be removed: some items in it could not be made there "
                       "and stay where they were");
    EXPECT_TRUE(told[1].startsWith("\"link\": it stays where it was: ")) << told[1].toStdString();
    EXPECT_TRUE(told[2].startsWith("\"what?\": it stays where it was: the volume there does not allow this name"))
        << told[2].toStdString();
    finishWork();
    EXPECT_EQ(readAll(at("ex/F/plain")), "plain");
    EXPECT_EQ(readAll(at("F/what?")), "refused");
    EXPECT_TRUE(existsNoFollow(at("F/link")));
    std::lock_guard lock(state->fired->mutex);
    // Part of the folder did arrive, but F still exists at its old path, so an event saying it
    // moved would mislead those who follow it.
    EXPECT_TRUE(state->fired->moved.empty());
}

// Copying asks a question in this case; moving has nothing to ask, as the items are already where
// they should go.
TEST_F(FileCommandsTest, MovingItemsIntoTheirOwnFolderSaysSoAndFiresNothing)
{
    const auto a = makeFile("D/a");
    store->perform(GlobalCommands::move(pathsOf({a})));
    chooseFolder("D");
    QMessageBox* alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "No items needed to be moved to \"D\".");
    finishWork();
    std::lock_guard lock(state->fired->mutex);
    EXPECT_TRUE(state->fired->moved.empty());
}

// One item fails and the other goes, so the event has to be built from what really moved and not
// from what was asked for.
TEST_F(FileCommandsTest, MovingTwoItemsOfWhichOneFailsFiresOnlyTheOtherAndTellsTheFailure)
{
    makeFolder("D");
    makeFile("D/a", "already here");
    const auto a = makeFile("a", "A");
    const auto b = makeFile("b", "B");
    store->perform(GlobalCommands::move(pathsOf({a, b})));
    chooseFolder("D");
    EXPECT_EQ(m_panelTitle, "Move To") << "the panel says what it is for";
    QMessageBox* alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "The item \"a\" could not be moved.");
    finishWork();
    EXPECT_TRUE(existsNoFollow(a));
    EXPECT_FALSE(existsNoFollow(b));
    EXPECT_EQ(readAll(at("D/a")), "already here");
    // Taken after finishWork(), which may have to wait for a job that needs this same mutex.
    std::lock_guard lock(state->fired->mutex);
    ASSERT_EQ(state->fired->moved.size(), 1u);
    const auto& moved = state->fired->moved.front().items;
    ASSERT_EQ(moved.size(), 1u);
    // Each entry leads from the old path to the new one.
    EXPECT_EQ(moved.begin()->first->url().path(), b);
    EXPECT_EQ(moved.begin()->second->url().path(), at("D/b"));
}

// Pairing refuses D, as its destination would lie inside itself. The refusal is shown in the same
// alert as a failed move.
TEST_F(FileCommandsTest, MovingAFolderIntoItselfIsRefusedAndTold)
{
    makeFolder("D/inner");
    store->perform(GlobalCommands::move(pathsOf({at("D")})));
    chooseFolder("D/inner");
    QMessageBox* alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "The item \"D\" could not be moved.");
    EXPECT_TRUE(alert->informativeText().contains("itself")) << alert->informativeText().toStdString();
    finishWork();
    EXPECT_TRUE(existsNoFollow(at("D/inner")));
}

// The commands carry no paths and RecordingState offers no selection. None of them may show a
// panel or an alert; open differs by logging an error.
TEST_F(FileCommandsTest, WithoutPathsOrASelectionNothingHappensAndOpenSaysSo)
{
    test::LogCapture log;
    UrlCatcher catcher;
    for (auto command : {GlobalCommands::open(), GlobalCommands::reveal(), GlobalCommands::copy(),
                         GlobalCommands::move(), GlobalCommands::trash()})
        store->perform(command);
    finishWork();
    EXPECT_TRUE(test::openPanels().isEmpty());
    EXPECT_EQ(visibleAlert(), nullptr);
    EXPECT_TRUE(catcher.urls.isEmpty());
    EXPECT_TRUE(log.contains("[error] there is no scenario where we ask which files to open"));
    std::lock_guard lock(state->fired->mutex);
    EXPECT_TRUE(state->fired->trashed.empty());
}

TEST_F(FileCommandsTest, OpenHandsOverTheEncodedUrlAndTellsWhatCouldNotBeOpened)
{
    // A name with three things to encode: the byte 0xE9 becomes %E9, the space %20 and the percent
    // sign %25. Decoding it as UTF-8 on the way would lose the first.
    const auto odd = makeFile(QByteArray("caf\xe9 50%"));
    const auto missing = at("missing");
    UrlCatcher catcher;
    store->perform(GlobalCommands::open(pathsOf({odd, missing})));
    QMessageBox* alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "The item \"missing\" could not be opened.");
    // One URL, although two paths were given: the missing file is told in the alert and not handed
    // over.
    EXPECT_EQ(catcher.urls, QList<QByteArray>{"file://" + QByteArray(odd).replace(QByteArray("caf\xe9 50%"), "caf%E9%2050%25")});
}

TEST_F(FileCommandsTest, RevealAsksTheFileManagerWithTheItemsUrisOffTheGuiThread)
{
    if (test::bus().address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    FakeFileManager manager;
    // The connection has a name of its own, so it can be closed at the end without touching
    // another one.
    auto service = QDBusConnection::connectToBus(test::bus().address(), QStringLiteral("fake-file-manager-reveal"));
    ASSERT_TRUE(service.isConnected());
    // The object and its service are registered before the command runs, at the path and name
    // where callers of FileManager1 look for it.
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    const auto a = makeFile(QByteArray("caf\xe9"));
    const auto b = makeFile("b c");
    UrlCatcher catcher;
    store->perform(GlobalCommands::reveal(pathsOf({a, b})));
    // The answer is served by this (main) thread's event loop: a call made on it would wait for itself.
    ASSERT_TRUE(waitUntil([&] {
        // Held just for the size check and released between polls, so that ShowItems can take it
        // while the event loop runs.
        std::lock_guard lock(manager.mutex);
        return manager.shown.size() == 2;
    }));
    finishWork();
    {
        std::lock_guard lock(manager.mutex);
        // Both items come in the order given, and the name that is not UTF-8 keeps its encoded
        // form in the URI.
        EXPECT_EQ(manager.shown, (QStringList{Path::fromLocalPath(a)->url().toString(), Path::fromLocalPath(b)->url().toString()}));
    }
    EXPECT_TRUE(catcher.urls.isEmpty()) << "no folder opened when the file manager answered";
    // Left registered, the service would still be found by the next test, which needs a bus
    // without a file manager.
    service.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-file-manager-reveal"));
}

// No service is registered here, so reveal falls back to opening folders through QDesktopServices.
TEST_F(FileCommandsTest, RevealWithoutAFileManagerOpensEachParentFolderOnce)
{
    if (test::bus().address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    makeFolder("D");
    const auto a = makeFile("D/a");
    const auto b = makeFile("D/b");
    const auto c = makeFile("c");
    UrlCatcher catcher;
    store->perform(GlobalCommands::reveal(pathsOf({a, b, c})));
    ASSERT_TRUE(waitUntil([&] { return catcher.urls.size() == 2; }));
    finishWork();
    // a and b share D, so it is opened once; c adds the root. Two URLs for three items, in the
    // order the folders first come up.
    EXPECT_EQ(catcher.urls, (QList<QByteArray>{"file://" + at("D"), "file://" + root()}));
    EXPECT_EQ(visibleAlert(), nullptr);
}

namespace {

// Built on TrashHome instead of PanelTest, so it repeats the waiting and closing that
// FileCommandsTest does, before the base class cleans up.
class TrashCommandTest : public test::TrashHome {
protected:
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        while (QMessageBox* box = visibleAlert())
            box->done(0);
        TrashHome::TearDown();
    }
};

} // namespace

TEST_F(TrashCommandTest, TrashFiresWhatWentWithTheErrorAndTellsWhatStayed)
{
    auto state = std::make_shared<RecordingState>();
    auto store = Store::create(state);
    const auto a = makeFile("a");
    const auto odd = makeFile(QByteArray("\xff name"));
    const auto missing = item("missing");
    test::LogCapture log;
    // The missing item stands between the two good ones, so "odd" is trashed just when the work
    // goes on after a failure.
    store->perform(GlobalCommands::trash(pathsOf({a, missing, odd})));
    QMessageBox* alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "The item \"missing\" could not be moved to the Trash.");
    EXPECT_TRUE(log.contains("[info] recycling item. items=["));
    // Read as soon as the alert is visible, without finishWork(): the event has to be fired before
    // the user is told.
    std::lock_guard lock(state->fired->mutex);
    // One event for the whole command: it holds the two items that went, in their order, together
    // with the error of the one that stayed.
    ASSERT_EQ(state->fired->trashed.size(), 1u);
    const auto& trashed = state->fired->trashed.front();
    ASSERT_EQ(trashed.items.size(), 2u);
    EXPECT_EQ(trashed.items[0]->url().path(), a);
    EXPECT_EQ(trashed.items[1]->url().path(), odd);
    ASSERT_TRUE(trashed.error);
    EXPECT_EQ(*trashed.error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(existsNoFollow(odd));
}

#include "FileCommandsTest.moc"
