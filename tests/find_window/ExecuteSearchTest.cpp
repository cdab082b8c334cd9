/*
 * Runs ExecuteSearch over a small folder tree on disk and compares the delivered paths with an
 * expected set. A test fires its criteria into the store, then search() performs the action, waits
 * until the state no longer holds a current search, and reads what the DeliveryRecorder caught.
 * The recorder is created before the search starts. Criteria live in the store, but the home
 * folder is set outside it, so the fixture saves and restores that.
 */
#include "find_window/ExecuteSearch.h"

#include "find_window/FindWindowState.h"
#include "store/Store.h"

#include "find_window/FindWindowTestSupport.h"
#include "support/LogCapture.h"
#include "support/MacContainers.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <set>
#include <unistd.h>

namespace quorvel {
namespace {

using test::DeliveryRecorder;

// The members are public because the lambdas in the criteria table work on the fixture from
// outside.
class ExecuteSearchTest : public test::TempTree {
public:
    void SetUp() override
    {
        TempTree::SetUp();
        m_savedHome = ExecuteSearch::homeFolder();
        // A sibling whose name starts like the searched folder's must stay outside the search.
        makeFile("x/ann/report.txt");
        makeFile("x/ann/sub/report-2.txt");
        makeFile("x/ann/other.md");
        // The two dot files serve the visibility cases; only the second also matches "report".
        makeFile("x/ann/.hidden");
        makeFile("x/ann/sub/.report.cfg");
        makeFile("x/anna/report.txt");
        makeFile("x/ann-old/report.txt");
        ExecuteSearch::homeFolder() = at("x/ann");
        m_store = Store::create(std::make_shared<const FindWindowState>());
        // The location stands for whatever homeFolder() holds when the search runs, so tests may
        // still change the folder after this.
        m_store->fire(SearchLocationUpdated { SearchLocation::home() });
    }
    void TearDown() override
    {
        // Settling comes first, while the home folder and the tree that deliveries refer to are
        // still in place.
        DeliveryRecorder::settle();
        ExecuteSearch::homeFolder() = m_savedHome;
        TempTree::TearDown();
    }

    // Takes one term per line, joined by "or": "photo\nlost\nnotes" gives three terms. The split
    // keeps empty parts, so "\nreport\n" really does pass empty terms on.
    void nameContains(const QString& text, bool negated = false)
    {
        m_store->fire(NameCriterionUpdated {
            true, NameSearchOption::contains(text.split(QLatin1Char('\n')), BooleanOperator::or_), false, negated });
    }
    bool searching() const { return stateAs<FindWindowState>(*m_store->state()).currentSearch.has_value(); }

    /// Runs one search to its end; the paths delivered, relative to x/ann.
    std::optional<std::set<QString>> search(DeliveryRecorder& recorder)
    {
        // The result is empty if the search does not end in time or delivers more than once; no
        // delivery at all gives an empty set. The wait relies on the current search being in the
        // state once perform returns, or it could end too early.
        m_store->perform(ExecuteSearch {});
        if (!test::waitUntil([&] { return !searching(); }))
            return std::nullopt;
        // Also catches a delivery that arrives after the state says the search is over.
        DeliveryRecorder::settle();
        const auto got = recorder.deliveries();
        if (got.size() > 1)
            return std::nullopt;
        std::set<QString> relative;
        // The closing slash matters: a hit in x/anna does not match the prefix, keeps its full
        // path and so shows up as unexpected.
        const QString prefix = QString::fromUtf8(at("x/ann/"));
        for (const auto& d : got)
            for (const auto& p : d.results)
                relative.insert(
                    p->description().startsWith(prefix) ? p->description().mid(prefix.size()) : p->description());
        return relative;
    }

    std::shared_ptr<Store> m_store;
    QByteArray m_savedHome;
};

struct CriteriaCase {
    const char* label;
    std::function<void(ExecuteSearchTest&)> criteria;
    std::set<QString> found;
};

TEST_F(ExecuteSearchTest, FindsExactlyTheMatchingItemsBelowTheHomeFolder)
{
    const CriteriaCase cases[] = {
        { "name contains", [](auto& t) { t.nameContains("report"); },
            { "report.txt", "sub/report-2.txt", "sub/.report.cfg" } },
        { "empty terms are ignored", [](auto& t) { t.nameContains("\nreport\n"); },
            { "report.txt", "sub/report-2.txt", "sub/.report.cfg" } },
        { "negated name", [](auto& t) { t.nameContains("report", true); }, { "sub", "other.md", ".hidden" } },
        { "extension with a leading dot",
            [](auto& t) {
                // The other extension case writes "txt" without a dot; both spellings are
                // accepted.
                t.m_store->fire(ExtensionCriterionUpdated { true, ".md", false });
            },
            { "other.md" } },
        { "negated extension",
            [](auto& t) {
                // Criteria narrow each other: the name leaves three files, and ruling out "txt"
                // drops two of them.
                t.nameContains("report");
                t.m_store->fire(ExtensionCriterionUpdated { true, "txt", true });
            },
            { "sub/.report.cfg" } },
        { "invisible only",
            [](auto& t) {
                // The second flag picks invisible items when true and visible ones when false.
                t.m_store->fire(VisibiltyCriterionUpdated { true, true });
            },
            { ".hidden", "sub/.report.cfg" } },
        { "visible only",
            [](auto& t) {
                t.nameContains("report");
                t.m_store->fire(VisibiltyCriterionUpdated { true, false });
            },
            { "report.txt", "sub/report-2.txt" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DeliveryRecorder recorder;
        // A new store for each case keeps the criteria of the previous one from carrying over.
        m_store = Store::create(std::make_shared<const FindWindowState>());
        m_store->fire(SearchLocationUpdated { SearchLocation::home() });
        c.criteria(*this);
        const auto found = search(recorder);
        ASSERT_TRUE(found) << "the search did not end, or delivered more than once";
        EXPECT_EQ(*found, c.found);
    }
}

TEST_F(ExecuteSearchTest, AnItemsAppleDoubleFileIsNoHitOfItsOwn)
{
    // A "._" file is left out only if it has AppleDouble content and the file it belongs to is
    // there. The lost one lacks the partner, the notes one the content.
    const QByteArray appleDouble = test::mac::plainAppleDouble(QByteArray(32, '\0'), {});
    makeFile("x/ann/mac/photo.jpg", "jpeg");
    makeFile("x/ann/mac/._photo.jpg", appleDouble);
    makeFile("x/ann/mac/._lost.jpg", appleDouble);
    makeFile("x/ann/mac/notes.txt", "n");
    makeFile("x/ann/mac/._notes.txt", "not AppleDouble");
    DeliveryRecorder recorder;
    nameContains("photo\nlost\nnotes");
    const auto found = search(recorder);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (std::set<QString> { "mac/photo.jpg", "mac/._lost.jpg", "mac/notes.txt", "mac/._notes.txt" }))
        << "an orphan, and a \"._\" file that is not AppleDouble, are hits";
}

TEST_F(ExecuteSearchTest, ASearchWithNothingFoundOpensNothing)
{
    DeliveryRecorder recorder;
    nameContains("no-such-name");
    const auto found = search(recorder);
    ASSERT_TRUE(found);
    // Needed besides the empty set, which a delivery without results would produce as well.
    EXPECT_TRUE(recorder.deliveries().empty());
}

TEST_F(ExecuteSearchTest, AHomeFolderReachedThroughALinkIsSearched)
{
    makeLink("home-link", at("x/ann"));
    ExecuteSearch::homeFolder() = at("home-link");
    DeliveryRecorder recorder;
    nameContains("report");
    const auto found = search(recorder);
    ASSERT_TRUE(found);
    // Hits must carry the path of the link's target: one starting with home-link would keep its
    // full path and not match.
    EXPECT_EQ(*found, (std::set<QString> { "report.txt", "sub/report-2.txt", "sub/.report.cfg" }));
}

TEST_F(ExecuteSearchTest, AFolderThatCannotBeSearchedIsReported)
{
    ExecuteSearch::homeFolder() = at("x/no-such-folder");
    DeliveryRecorder recorder;
    nameContains("report");
    ASSERT_TRUE(search(recorder));
    EXPECT_TRUE(recorder.deliveries().empty());
    // Keeps the state alive, since `problem` refers into it.
    const auto state = m_store->state();
    const auto& problem = stateAs<FindWindowState>(*state).searchProblem;
    ASSERT_TRUE(problem) << "the person learns that nothing was searched";
    EXPECT_TRUE(problem->text.contains(QString::fromUtf8(at("x/no-such-folder")))) << problem->text.toStdString();

    // The next search that works leaves no problem behind.
    ExecuteSearch::homeFolder() = at("x/ann");
    // The recorder can be reused because the failed search delivered nothing, so this one still
    // makes the first delivery.
    ASSERT_TRUE(search(recorder));
    EXPECT_FALSE(stateAs<FindWindowState>(*m_store->state()).searchProblem);
}

TEST_F(ExecuteSearchTest, StopsAtTheMaximum)
{
    // With the three files of the fixture, 53 names match. Only the number of hits is checked, not
    // which seven they are.
    for (int i = 0; i < 50; ++i)
        makeFile("x/ann/many/report-" + QByteArray::number(i));
    DeliveryRecorder recorder;
    nameContains("report");
    m_store->fire(MaxResultsUpdated { 7 });
    const auto found = search(recorder);
    ASSERT_TRUE(found);
    ASSERT_EQ(recorder.deliveries().size(), 1u);
    EXPECT_EQ(recorder.deliveries()[0].results.size(), 7u);
}

TEST_F(ExecuteSearchTest, TheLogCountsThePathsFoundInsteadOfListingThem)
{
    DeliveryRecorder recorder;
    const test::LogCapture log;
    nameContains("report");
    ASSERT_TRUE(search(recorder));
    bool counted = false;
    for (const auto& line : log.lines()) {
        if (line.find("paths found") == std::string::npos)
            continue;
        // Without this flag the test would pass even if no such line were logged.
        counted = true;
        // All the matching paths contain "report", so a listed path would give itself away.
        EXPECT_EQ(line.find("report"), std::string::npos) << line;
    }
    EXPECT_TRUE(counted);
}

// As root the permission bits do not apply; the search runs with an ordinary effective user instead
// (every thread of the process, so the walk's as well).
class AsOrdinaryUser {
public:
    // Someone who is not root is already bound by the permission bits, so nothing changes and
    // applies() holds. It is false only when root could not switch.
    AsOrdinaryUser()
    {
        if (::geteuid() != 0) {
            m_applies = true;
            return;
        }
        m_changed = ::seteuid(65534) == 0;
        m_applies = m_changed;
    }
    ~AsOrdinaryUser()
    {
        // Carrying on as the wrong user would distort the tests that follow, so a failed switch
        // back ends the process.
        if (m_changed && ::seteuid(0) != 0)
            std::abort();
    }
    bool applies() const { return m_applies; }

private:
    bool m_changed = false;
    bool m_applies = false;
};

TEST_F(ExecuteSearchTest, AnUnreadableFolderIsSkippedAndLoggedOnce)
{
    makeFile("x/ann/locked/report-inside.txt");
    // The ordinary user must be able to get from the root of the tree down to the searched
    // folders, so that only "locked" stops the walk.
    for (const char* folder : { "", "/x", "/x/ann", "/x/ann/sub" })
        setMode(root() + folder, 0755);
    setMode(at("x/ann/locked"), 0);
    DeliveryRecorder recorder;
    const test::LogCapture log;
    nameContains("report");
    std::optional<std::set<QString>> found;
    {
        // The block ends before the mode is put back, because changing it takes the rights of the
        // original user.
        const AsOrdinaryUser user;
        if (!user.applies())
            GTEST_SKIP() << "running as root without a way to give up the permission override";
        found = search(recorder);
    }
    setMode(at("x/ann/locked"), 0755);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (std::set<QString> { "report.txt", "sub/report-2.txt", "sub/.report.cfg" }));
    int warnings = 0;
    // Each matching line adds one, so a second warning about the same folder would fail the test.
    for (const auto& line : log.lines())
        warnings += line.find("could not be read") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

} // namespace
} // namespace quorvel
