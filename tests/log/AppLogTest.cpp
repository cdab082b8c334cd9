/*
 * Drives the application log from the outside: most tests switch it on under a temporary folder,
 * write through the macros, shut it down and compare the files left on disk. Smaller parts, such
 * as the rotating sink, the repeat filter and the escaping, are also run directly with hand-made
 * times and limits, so no test waits for a real day to pass. The log, its console severity, the
 * umask and the environment belong to the whole process, so tests that change them put them back
 * or shut the log down. Lines are buffered, which is why a shutdown, a flush, an error line or
 * polling comes before reading a file. The last two tests need a process that really ends and
 * therefore run their body in a child.
 */
#include "log/AppLog.h"
#include "log/DailyFileSink.h"
#include "log/LineFilter.h"

#include "support/LogCapture.h"
#include "support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::AppLog {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;
using Clock = std::chrono::system_clock;

std::string readFile(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty string rather than a failure, so a wrong path
    // shows up in the caller's comparison.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t countOf(const std::string& text, const std::string& needle)
{
    // Counts matches that do not overlap: "aa" is found once in "aaa". The needle must not be
    // empty, since the search would then stay at the same position and the loop would not end.
    std::size_t count = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

std::int64_t nanosecondsAt(Clock::time_point at)
{
    // setTimes() takes its times in this form, as nanoseconds since the clock's epoch.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

mode_t modeOf(const QByteArray& path)
{
    // Zeroed first, so a failed stat records a test failure and returns 0 instead of reading
    // uninitialised memory.
    struct stat st { };
    EXPECT_EQ(::stat(path.constData(), &st), 0) << path.constData();
    // Drops the file type but keeps the set-id and sticky bits, so a comparison with 0700 also
    // fails on one of those.
    return st.st_mode & 07777;
}

// Polls a condition that another thread makes true; false if it still does not after a long deadline.
bool waitUntil(const std::function<bool()>& done)
{
    // The steady clock keeps the deadline right when the wall clock is adjusted during the wait.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        // Looked at only after a failed poll, so the condition is tried at least once however slow
        // the machine is.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Every rotation file of a log folder, in name order, read into one text.
std::string readLogFiles(const std::filesystem::path& folder)
{
    // Directory iteration has no defined order; the set sorts the paths, which makes the joined
    // text repeatable.
    std::set<std::filesystem::path> names;
    // With an error code, opening a missing folder gives an empty range instead of an exception,
    // and the result is "". UnusableFoldersLeaveTheConsoleAlone relies on this.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (DailyFileSink::isLogFileName(entry.path().filename().native()))
            names.insert(entry.path());
    std::string text;
    for (const auto& name : names)
        text += readFile(name);
    return text;
}

int logErrorFromNamedFunction()
{
    // The macro call has to stay on the very next line: a line put between the two makes the
    // returned number differ from the one that is logged.
    const int line = __LINE__ + 1;
    APPLOG_ERROR("call-site-line");
    return line;
}

// The function's name is itself the expected output of NamesTheCallingFunctionAtDebug, so renaming
// one means changing the other.
void traceFromNamedFunction()
{
    APPLOG_TRACE();
}

// Gives a test a private tree to log into. A test may shut the log down itself in order to read
// complete files; TearDown() then does it a second time, so shutdown() has to accept being
// repeated.
class AppLogTest : public test::TempTree {
protected:
    void TearDown() override
    {
        // Comes before the base class's teardown, so the log has ended by the time the tree is
        // dealt with, also when an assertion left the test early.
        AppLog::shutdown();
        TempTree::TearDown();
    }

    QByteArray base() const { return at("data"); }
    QByteArray logsAt(const QByteArray& relative) const { return at("data/org.quorvel.Quorvel/logs/" + relative); }

    std::string readLogs(const char* kind) const { return readLogFiles(logsAt(kind).toStdString()); }

    // A true error code means failure. The assertion returns from this helper only; the calling
    // test goes on with the failure recorded.
    void enableHere() { ASSERT_FALSE(AppLog::enable(base().toStdString())); }
};

TEST_F(AppLogTest, FoldersArePrivateToTheUser)
{
    struct Case {
        const char* label;
        bool existWide; // the folders are there already, readable by everyone
        mode_t umask;
    };
    // A umask of 022 would turn a default 0777 folder into 0755, so the mode must be asked for.
    // With 0277 even a requested 0700 becomes 0500 (0700 & ~0277), so the mode must also be set
    // after the folder is made.
    const Case cases[] = {
        { "fresh", false, 022 },
        { "alreadyThereWithWideModes", true, 022 },
        { "umaskWithoutOwnerWrite", false, 0277 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A home per case, so that folders left by one case cannot satisfy the next.
        const QByteArray home = at(QByteArray("homes/") + c.label);
        const QByteArray logs = home + "/org.quorvel.Quorvel/logs";
        if (c.existWide) {
            // makeFolder() wants a path below the root, so the root and the slash after it are cut
            // off again.
            for (const char* folder : { "/full", "/error" })
                setMode(makeFolder(logs.mid(root().size() + 1) + folder), 0755);
            setMode(logs, 0777);
        }
        // The umask holds for the whole process. It is put back right after enable(), before the
        // assertion that could leave the test.
        const mode_t previous = ::umask(c.umask);
        const auto error = AppLog::enable(home.toStdString());
        ::umask(previous);
        ASSERT_FALSE(error) << error.message();
        for (const QByteArray& folder : { logs, logs + "/full", logs + "/error" })
            EXPECT_EQ(modeOf(folder), 0700u) << folder.constData();
        if (!c.existWide) { // every folder made on the way is private too
            for (const QByteArray& folder : { home, home + "/org.quorvel.Quorvel" })
                EXPECT_EQ(modeOf(folder), 0700u) << folder.constData();
        }
        AppLog::shutdown();
    }
}

TEST_F(AppLogTest, FoldersDefaultToTheXdgDataHome)
{
    struct Case {
        const char* label;
        const char* xdgDataHome; // nullptr: unset; relative below root() otherwise
        const char* expected; // below root()
    };
    // The empty string selects a relative XDG_DATA_HOME in the loop below. The XDG rules call such
    // a path invalid, so the folder under HOME is expected, just as when the variable is unset.
    const Case cases[] = {
        { "xdgSet", "xdg", "xdg/org.quorvel.Quorvel/logs/full" },
        { "xdgUnset", nullptr, "home/.local/share/org.quorvel.Quorvel/logs/full" },
        { "xdgRelativeIsIgnored", "", "home/.local/share/org.quorvel.Quorvel/logs/full" },
    };
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    // Later used only to tell set from unset. The text is copied because setenv() and unsetenv()
    // may invalidate what getenv() returned.
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdgText = savedXdg ? savedXdg : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ::setenv("HOME", at("home").constData(), 1);
        if (!c.xdgDataHome)
            ::unsetenv("XDG_DATA_HOME");
        else if (*c.xdgDataHome)
            ::setenv("XDG_DATA_HOME", at(c.xdgDataHome).constData(), 1);
        else
            ::setenv("XDG_DATA_HOME", "relative/data", 1);
        const auto error = AppLog::enable();
        // EXPECT, not ASSERT: leaving here would skip the code that restores HOME and
        // XDG_DATA_HOME for the following tests.
        EXPECT_FALSE(error) << error.message();
        EXPECT_EQ(AppLog::fullLogFolder(), std::filesystem::path(at(c.expected).constData()));
        AppLog::shutdown();
    }
    ::setenv("HOME", savedHome.c_str(), 1);
    if (savedXdg)
        ::setenv("XDG_DATA_HOME", savedXdgText.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(AppLogTest, EachFileKeepsItsSeverities)
{
    struct Case {
        spdlog::level::level_enum level;
        const char* text;
        bool inFull;
        bool inError;
    };
    // The texts do not contain one another, so a count of 1 or 0 belongs to one severity alone.
    const Case cases[] = {
        { spdlog::level::trace, "verbose-text", false, false },
        { spdlog::level::debug, "debug-text", true, false },
        { spdlog::level::info, "info-text", true, false },
        { spdlog::level::warn, "warning-text", true, false },
        { spdlog::level::err, "error-text", true, true },
    };
    enableHere();
    for (const auto& c : cases)
        APPLOG_AT(c.level, "{}", c.text);
    // Writes out what is still buffered; the files are complete only after this.
    AppLog::shutdown();
    const std::string full = readLogs("full");
    const std::string error = readLogs("error");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(countOf(full, c.text), c.inFull ? 1u : 0u);
        EXPECT_EQ(countOf(error, c.text), c.inError ? 1u : 0u);
    }
}

TEST_F(AppLogTest, EveryLineShowsItsCallSite)
{
    enableHere();
    const int line = logErrorFromNamedFunction();
    AppLog::shutdown();
    const std::string expected
        = "[error] logErrorFromNamedFunction(AppLogTest.cpp:" + std::to_string(line) + ") call-site-line";
    EXPECT_THAT(readLogs("full"), HasSubstr(expected));
    EXPECT_THAT(readLogs("error"), HasSubstr(expected));
}

TEST(AppLogTraceTest, NamesTheCallingFunctionAtDebug)
{
    test::LogCapture capture;
    traceFromNamedFunction();
    EXPECT_TRUE(capture.contains("[debug] traceFromNamedFunction"));
}

TEST_F(AppLogTest, AnErrorLineIsOnDiskAtOnceOtherLinesWithinTheFlushInterval)
{
    enableHere();
    APPLOG_INFO("batched-line");
    APPLOG_ERROR("urgent-line");
    // No flush: an error line writes what came before it too.
    EXPECT_THAT(readLogs("error"), HasSubstr("urgent-line"));
    EXPECT_THAT(readLogs("full"), HasSubstr("batched-line"));

    // No error line follows this one, so it gets to the file only through the periodic flush, and
    // the test has to poll for it.
    APPLOG_INFO("later-line");
    EXPECT_TRUE(waitUntil([&] { return readLogs("full").find("later-line") != std::string::npos; }));
}

TEST_F(AppLogTest, ExpiredFilesAreRemovedAtSetUp)
{
    struct Case {
        const char* kind;
        const char* name; // nullptr: the rotation name of the file's own day
        int ageHours;
        bool kept;
    };
    // The ages bracket the two limits: a full log survives 48 hours but not 73, an error log 312
    // hours but not 337. The last two names are not rotation names, so their files stay although
    // they are far older.
    const Case cases[] = {
        { "full", nullptr, 2 * 24, true },
        { "full", nullptr, 3 * 24 + 1, false },
        { "full", nullptr, 10 * 24, false },
        { "error", nullptr, 13 * 24, true },
        { "error", nullptr, 14 * 24 + 1, false },
        { "full", "notes.txt", 30 * 24, true },
        { "full", "quorvel-2001-01-01.log.old", 30 * 24, true },
    };
    const auto now = Clock::now();
    std::vector<QByteArray> paths;
    for (const auto& c : cases) {
        const auto mtime = now - std::chrono::hours(c.ageHours);
        const std::string name = c.name ? c.name : DailyFileSink::fileName(mtime);
        // For files with a rotation name, the name and the modification time tell the same age;
        // this test does not show which of them decides.
        paths.push_back(makeFile("data/org.quorvel.Quorvel/logs/" + QByteArray(c.kind) + "/" + name.c_str(), "old\n"));
        setTimes(paths.back(), nanosecondsAt(mtime), nanosecondsAt(mtime));
    }
    // Expired files go when the log is set up, so the old files must exist before this call.
    enableHere();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(paths[i].constData());
        EXPECT_EQ(existsNoFollow(paths[i]), cases[i].kept);
    }
}

TEST_F(AppLogTest, ANewDayStartsANewFileAndRemovesWhatExpiredMeanwhile)
{
    const QByteArray folder = makeFolder("rotating");
    const auto day1 = Clock::now();
    const auto day2 = day1 + 24h;
    // 2.5 days old at the first day, 3.5 at the second.
    const QByteArray aging = makeFile("rotating/" + QByteArray(DailyFileSink::fileName(day1 - 60h).c_str()));
    setTimes(aging, nanosecondsAt(day1 - 60h), nanosecondsAt(day1 - 60h));

    // Keeps three days: the ageing file has 60 hours at day1 and 84 at day2, and 72 is the limit
    // between them.
    auto sink = std::make_shared<DailyFileSink>(folder.toStdString(), 3);
    // Message text only, so the files can be compared whole.
    sink->set_pattern("%v");
    ASSERT_FALSE(sink->open(day1));
    EXPECT_TRUE(existsNoFollow(aging));
    sink->log(spdlog::details::log_msg(day1, {}, "quorvel", spdlog::level::info, "first-day"));
    // The message carries its own time, and that time starts the new file and the removal; the
    // real clock has not moved.
    sink->log(spdlog::details::log_msg(day2, {}, "quorvel", spdlog::level::info, "second-day"));
    // The sink is still alive and may hold lines in its buffer when the files are read.
    sink->flush();

    const std::string folderPath = folder.toStdString();
    EXPECT_EQ(readFile(folderPath + "/" + DailyFileSink::fileName(day1)), "first-day\n");
    EXPECT_EQ(readFile(folderPath + "/" + DailyFileSink::fileName(day2)), "second-day\n");
    EXPECT_EQ(sink->currentFile(), folderPath + "/" + DailyFileSink::fileName(day2));
    EXPECT_FALSE(existsNoFollow(aging));
}

TEST_F(AppLogTest, UnusableFoldersLeaveTheConsoleAlone)
{
    struct Case {
        const char* label;
        const char* fileInTheWay; // a regular file where a folder has to be
        const char* home;
        const char* failingPath;
    };
    // The first case fails at the home itself. In the second, the full folder can be made before
    // the error folder fails, so setup stops half-way. Creating a folder where a file already
    // stands normally reports "exists", yet both cases must report not_a_directory.
    const Case cases[] = {
        { "homeUnderAFile", "afile", "afile/sub", "afile/sub" },
        { "errorFolderIsAFile", "data/org.quorvel.Quorvel/logs/error", "data", "data/org.quorvel.Quorvel/logs/error" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        makeFile(c.fileInTheWay);
        ::testing::internal::CaptureStderr();
        const auto error = AppLog::enable(at(c.home).toStdString());
        APPLOG_INFO("still-on-the-console");
        const std::string stderrText = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(error, std::errc::not_a_directory);
        const std::string message = std::string("[ERROR] unable to create log directories. ")
            + std::make_error_code(std::errc::not_a_directory).message() + ": " + at(c.failingPath).constData();
        // Exactly once: the failure is reported on the console, without a repeat.
        EXPECT_EQ(countOf(stderrText, message), 1u) << stderrText;
        EXPECT_THAT(stderrText, HasSubstr("still-on-the-console"));
        EXPECT_TRUE(AppLog::fullLogFolder().empty());
        EXPECT_EQ(readLogs("full"), ""); // the folder made before the failure gets no file
    }
}

TEST_F(AppLogTest, LinesFromManyThreadsAllArriveWhole)
{
    constexpr int threads = 8;
    constexpr int perThread = 3000; // several times the write buffer
    enableHere();
    ::testing::internal::CaptureStderr(); // the console's copy is of no interest here
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([t] {
            for (int n = 0; n < perThread; ++n)
                APPLOG_INFO("writer {} line {}", t, n);
        });
    for (auto& writer : writers)
        writer.join();
    ::testing::internal::GetCapturedStderr();
    AppLog::shutdown();

    // One call site: the first lines of the burst are written, the others counted, and every line is
    // either written whole or in a count.
    const std::regex whole(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[info\] \S+\(AppLogTest\.cpp:\d+\) )"
                           R"((?:writer (\d+) line (\d+)|… repeated (\d+) times)$)");
    // A set, so a line written twice is stored once and the total below no longer adds up.
    std::set<std::pair<int, int>> seen;
    std::size_t counted = 0;
    std::istringstream lines(readLogs("full"));
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, whole)) << line;
        if (match[3].matched)
            counted += std::stoul(match[3]);
        else
            seen.emplace(std::stoi(match[1]), std::stoi(match[2]));
    }
    EXPECT_GE(seen.size(), 1u);
    EXPECT_LE(seen.size(), 20u);
    // Nothing may be lost: with 10 lines written, the counts must add up to 23990 of the 24000.
    EXPECT_EQ(seen.size() + counted, std::size_t(threads * perThread));
}

TEST_F(AppLogTest, ALongLineIsCutToAFewKilobytesAndKeepsItsPlace)
{
    const std::string huge(200 * 1024, 'x');
    enableHere();
    ::testing::internal::CaptureStderr(); // the console's copy is of no interest here
    APPLOG_INFO("before");
    APPLOG_INFO("{}", huge);
    APPLOG_INFO("after");
    ::testing::internal::GetCapturedStderr();
    AppLog::shutdown();
    const std::string full = readLogs("full");
    const auto before = full.find("before");
    // Each x is one byte and needs no escape, so the cut falls exactly at maxMessageBytes and the
    // marker names the rest of the 204800 bytes.
    const auto cut = full.find("… (" + std::to_string(huge.size() - (maxMessageBytes - 0)) + " more bytes)\n");
    const auto after = full.find("after");
    ASSERT_NE(cut, std::string::npos) << full.substr(0, 200);
    EXPECT_LT(before, cut);
    EXPECT_LT(cut, after);
    // Needed as well: npos is the largest value, so a missing "after" would pass the comparison
    // above.
    EXPECT_NE(after, std::string::npos);
    // The extra 1024 bytes leave room for the line prefixes, the two short messages and the
    // marker.
    EXPECT_LT(full.size(), maxMessageBytes + 1024);
}

TEST(AppLogLineTest, ControlCharactersAndBytesThatAreNoTextAreEscaped)
{
    struct Case {
        const char* label;
        std::string name;
        std::string shown;
    };
    // The third text gets an explicit length of 9 because it contains a NUL that would otherwise
    // end it. In the fifth, E2 82 lacks its third byte and ED A0 80 encodes a surrogate, which
    // UTF-8 forbids; the space between them stays.
    const Case cases[] = {
        { "a newline cannot forge a line", "a\n2027-01-01 00:00:00.000 [error] forged", "a\\n2027-01-01 00:00:00.000 [error] forged" },
        { "carriage return and tab", "a\rb\tc", "a\\rb\\tc" },
        { "escape, bell, delete and NUL", std::string("\x1B[31m\a\x7F\0z", 9), "\\x1B[31m\\x07\\x7F\\x00z" },
        { "a Latin-1 byte is no UTF-8", "caf\xE9", "caf\\xE9" },
        { "a cut sequence and a surrogate", "\xE2\x82 \xED\xA0\x80", "\\xE2\\x82 \\xED\\xA0\\x80" },
        { "UTF-8 stays as it is", "café ışık 🍎", "café ışık 🍎" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::LogCapture capture;
        APPLOG_WARNING("name=[{}]", c.name);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0], "[warning] name=[" + c.shown + "]\n");
    }
}

TEST(AppLogLineTest, TheCutFallsBetweenCharacters)
{
    // 12 bytes, as é takes two. With a limit of 1 it does not fit and all 12 are left over; with
    // 3, é and one x fit and 9 remain. The limit applies to the escaped text, the remainder to the
    // original: in "a\nb" the escape would make three bytes, so it is dropped whole, leaving two
    // original bytes.
    const std::string text = "é" + std::string(10, 'x');
    EXPECT_EQ(escapedMessage(text, 1), "… (12 more bytes)");
    EXPECT_EQ(escapedMessage(text, 3), "éx… (9 more bytes)");
    EXPECT_EQ(escapedMessage("a\nb", 2), "a… (2 more bytes)"); // never half an escape
}

// A site that fires many times in a row: its first lines, then their count. A pause starts anew.
TEST(AppLogLineTest, RepeatedLinesOfOneSiteAreCountedNotRepeated)
{
    using namespace std::chrono;
    // Lets three lines through per site and severity, then counts; a pause longer than two seconds
    // starts anew.
    LineFilter filter(3, 2s);
    std::vector<std::string> out;
    const auto forward = [&](const spdlog::details::log_msg& msg) {
        // Makes a copy, since a log_msg only refers to its text. The level is shown as spdlog's
        // number: 2 info, 3 warning, 4 error.
        out.push_back(fmt::format("{}:{} {}", msg.source.line, static_cast<int>(msg.level),
            std::string_view(msg.payload.data(), msg.payload.size())));
    };
    const auto start = spdlog::log_clock::now();
    const auto lineAt = [&](int site, spdlog::level::level_enum level, milliseconds at, const std::string& text) {
        spdlog::details::log_msg msg(spdlog::source_loc("Here.cpp", site, "f"), "quorvel", level, text);
        // Set by hand, so the pauses are simulated without sleeping.
        msg.time = start + at;
        filter.pass(msg, forward);
    };
    for (int n = 0; n < 10; ++n)
        lineAt(10, spdlog::level::err, milliseconds(n * 100), "gone " + std::to_string(n));
    lineAt(20, spdlog::level::info, 1000ms, "another site");
    lineAt(10, spdlog::level::warn, 1000ms, "same site, another severity");
    // Of the ten lines so far, three were written and seven are reported here. "gone 10" comes 600
    // ms after the last of them, so it is still counted. "gone again" comes 2500 ms later: the
    // pending count is written first, as "once", and then the line itself.
    filter.report(forward, false); // the flush tick
    lineAt(10, spdlog::level::err, 1500ms, "gone 10");
    lineAt(10, spdlog::level::err, 4000ms, "gone again");
    const std::vector<std::string> expected = {
        "10:4 gone 0",
        "10:4 gone 1",
        "10:4 gone 2",
        "20:2 another site",
        "10:3 same site, another severity",
        "10:4 … repeated 7 times",
        "10:4 … repeated once",
        "10:4 gone again",
    };
    EXPECT_EQ(out, expected);
}

TEST(AppLogConsoleTest, ShowsInfoAndAboveUnlessAskedForMore)
{
    ::testing::internal::CaptureStderr();
    APPLOG_DEBUG("console-debug-1");
    APPLOG_INFO("console-info-1");
    AppLog::setConsoleSeverity(Severity::verbose);
    APPLOG_VERBOSE("console-verbose-2");
    // Back to the default, since the setting outlives this test.
    AppLog::setConsoleSeverity(Severity::info);
    APPLOG_DEBUG("console-debug-3");
    AppLog::flush();
    const std::string console = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(console, Not(HasSubstr("console-debug-1")));
    EXPECT_THAT(console, HasSubstr("console-info-1"));
    EXPECT_THAT(console, HasSubstr("console-verbose-2"));
    EXPECT_THAT(console, Not(HasSubstr("console-debug-3")));
    EXPECT_EQ(AppLog::severityNamed("debug"), Severity::debug);
    EXPECT_EQ(AppLog::severityNamed("loud"), std::nullopt);
}

// A file that reaches its cap becomes the day's earlier part and replaces the one before: the oldest
// lines go first and no file passes the cap.
TEST_F(AppLogTest, EachFileHasASizeCapAndTheOldestLinesGoFirst)
{
    constexpr std::uintmax_t cap = 2000;
    const std::filesystem::path folder = at("capped").toStdString();
    std::filesystem::create_directories(folder);
    const auto now = Clock::now();
    {
        DailyFileSink sink(folder, 3, cap);
        sink.set_pattern("%v");
        ASSERT_FALSE(sink.open(now));
        // These lines take 8890 bytes, more than four times the cap, so the file is replaced
        // several times and not just once.
        for (int n = 0; n < 1000; ++n) {
            const std::string text = "line " + std::to_string(n);
            sink.log(spdlog::details::log_msg(now, {}, "quorvel", spdlog::level::info, text));
        }
    }
    const auto current = folder / DailyFileSink::fileName(now);
    const auto earlier = folder / DailyFileSink::earlierFileName(now);
    EXPECT_LE(std::filesystem::file_size(current), cap);
    EXPECT_LE(std::filesystem::file_size(earlier), cap);
    // The earlier part was well filled before it was set aside, not cut off after a few lines.
    EXPECT_GT(std::filesystem::file_size(earlier), cap / 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
    // What is kept is the newest lines, whole and in order, up to the last.
    std::istringstream lines(readFile(earlier) + readFile(current));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    // Skips "line " to get the number. Where the kept lines begin depends on the roll-overs, so
    // the check starts from whatever number is found first.
    int next = std::stoi(line.substr(5));
    EXPECT_GT(next, 0);
    for (++next; std::getline(lines, line); ++next)
        ASSERT_EQ(line, "line " + std::to_string(next));
    EXPECT_EQ(next, 1000);
    EXPECT_TRUE(DailyFileSink::isLogFileName(earlier.filename().native()));
}

// The two ends a process may meet: exit() without a shutdown, and a crash handler's flush. Each runs
// in a fresh process rather than a fork of this one: a fork inherits the memory of other tests' threads
// but not the threads, which the sanitizer builds refuse or report as leaks. The fresh process runs
// the test again from the start and finds the parent's folder in the environment.
class AppLogEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Remembered because the style is a global flag that other death tests share; TearDown()
        // restores it.
        m_style = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // True in the parent only. The child inherits the variable, uses the parent's folder and
        // does not own it, so the folder is still there when the parent reads the files.
        if (!std::getenv(homeVariable)) {
            m_dir.emplace();
            ASSERT_TRUE(m_dir->isValid());
            ::setenv(homeVariable, m_dir->path().toLocal8Bit().constData(), 1);
        }
        m_home = std::getenv(homeVariable);
    }
    // Removing the variable makes the next test create its own folder instead of taking this one
    // for a parent's.
    void TearDown() override
    {
        ::unsetenv(homeVariable);
        GTEST_FLAG_SET(death_test_style, m_style);
    }

    const std::string& home() const { return m_home; }
    std::string readFull() const { return readLogFiles(m_home + "/org.quorvel.Quorvel/logs/full"); }

private:
    static constexpr const char* homeVariable = "QUORVEL_TEST_LOG_HOME";
    std::string m_style;
    // Holds a folder in the parent and is empty in the child; the folder lasts until the fixture
    // is destroyed, after the test body has read it.
    std::optional<QTemporaryDir> m_dir;
    std::string m_home;
};

TEST_F(AppLogEndTest, NothingIsLostAtExit)
{
    EXPECT_EXIT(
        {
            AppLog::enable(home());
            for (int n = 0; n < 5000; ++n)
                APPLOG_DEBUG("exit-line {}", n);
            APPLOG_DEBUG("last-line");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // Reached by the parent only, once the child has ended.
    const std::string full = readFull();
    // The burst's first lines and the count of the others: the count reaches the file at exit too.
    std::size_t counted = 0;
    // The bracket before the dots closes the call site, so this matches the filter's own count
    // lines.
    const std::regex repeated(R"(\) … repeated (\d+) times)");
    for (std::sregex_iterator it(full.begin(), full.end(), repeated), end; it != end; ++it)
        counted += std::stoul((*it)[1]);
    EXPECT_EQ(countOf(full, "exit-line ") + counted, 5000u);
    EXPECT_THAT(full, HasSubstr("last-line\n"));
}

TEST_F(AppLogEndTest, ACrashHandlerCanWriteThePendingLines)
{
    // abort() runs no exit handlers or destructors, so the buffered info line depends on
    // flushAfterCrash().
    EXPECT_EXIT(
        {
            AppLog::enable(home());
            APPLOG_INFO("before-the-crash");
            AppLog::flushAfterCrash();
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    // Exactly once: the crash flush must neither lose the line nor write it twice.
    EXPECT_EQ(countOf(readFull(), "before-the-crash"), 1u);
}

} // namespace
} // namespace quorvel::AppLog
