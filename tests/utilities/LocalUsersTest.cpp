/*
 * Exercises the reading of passwd and group files: allUsers and allGroups turn a file into the
 * names of its well-formed records, leave out service names that begin with an underscore, and
 * give none for a file that cannot be read. Two tables of file contents feed the list tests, and
 * the fixture writes them into a temporary folder. The other tests cover the log lines, the size
 * limit, random bytes, names that are not UTF-8, the machine's own files and the helper peek.
 */
#include "utilities/LocalUsers.h"

#include "support/LogCapture.h"
#include "support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

using namespace quorvel;
using quorvel::test::LogCapture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

struct AccountFileCase {
    const char* label;
    QByteArray contents;
    QStringList names; // what allUsers / allGroups give
};

// A user record needs seven fields, a name and a numeric ID: "short" has four fields, "extra" has
// eight, and "badid" and "noid" fail on the ID. Bad lines are dropped one by one, so "kept" after
// them is still found. The entry with a zero byte passes a length, since a plain literal would end
// at that byte.
const AccountFileCase kPasswdFiles[] = {
    { "serviceNamesDropped",
        "root:x:0:0:root:/root:/bin/bash\n"
        "_spotlight:*:89:89:Spotlight:/var/empty:/usr/bin/false\n"
        "anna:x:1000:1000:Anna:/home/anna:/bin/bash\n",
        { "root", "anna" } },
    { "fileOrderNotSorted", "zed:x:2:2::/:/bin/sh\nalpha:x:1:1::/:/bin/sh\n", { "zed", "alpha" } },
    { "commentsAndBlankLines", "# local accounts\n\n   \nroot:x:0:0::/root:/bin/sh\n#anna:x:1:1::/:/bin/sh\n",
        { "root" } },
    { "crlfAndNoFinalNewline", "root:x:0:0::/root:/bin/sh\r\nanna:x:1000:1000::/home/anna:/bin/sh",
        { "root", "anna" } },
    { "malformedLinesSkipped",
        "justaname\n"
        "short:x:1:1\n"
        "extra:x:1:1:gecos:/home:/bin/sh:more\n"
        ":x:5:5::/:/bin/sh\n"
        "badid:x:one:1::/:/bin/sh\n"
        "noid:x::1::/:/bin/sh\n"
        "with space:x:7:7::/:/bin/sh\n"
        "+nisuser::::::\n"
        "-nisother::::::\n"
        "kept:x:8:8::/:/bin/sh\n",
        { "kept" } },
    { "nulInsideLine", QByteArray("nul\0led:x:3:3::/:/bin/sh\nafter:x:4:4::/:/bin/sh\n", 46), { "after" } },
    { "everyNameIsAService", "_a:x:1:1::/:/bin/sh\n_b:x:2:2::/:/bin/sh\n", {} },
    { "empty", "", {} },
};

// A group record has four fields, and the member list in the last may be empty, as in
// "staff:x:20:". Three fields, an empty ID or the seven fields of a passwd line rule a line out.
const AccountFileCase kGroupFiles[] = {
    { "serviceNamesDropped", "wheel:x:0:root\n_spotlight:*:89:\nstaff:x:20:anna,bo\n", { "wheel", "staff" } },
    { "commentsBlankAndMalformed", "# groups\n\nstaff:x:20:\nbroken:x:21\nnoid:x::\nusers:x:100:a\n",
        { "staff", "users" } },
    { "passwdLineIsNoGroup", "root:x:0:0:root:/root:/bin/bash\nadm:x:4:\n", { "adm" } },
};

// The capture's lines without their line ends.
std::vector<std::string> linesOf(const LogCapture& log)
{
    std::vector<std::string> lines;
    // The loop variable is a copy, so trimming leaves the captured lines as they are.
    for (auto line : log.lines()) {
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class LocalUsersTest : public quorvel::test::TempTree {
protected:
    QByteArray accountFile(const QByteArray& contents) { return makeFile("accounts", contents); }
};

TEST_F(LocalUsersTest, UsersAreTheWellFormedRecordsInFileOrder)
{
    for (const auto& c : kPasswdFiles) {
        SCOPED_TRACE(c.label);
        const auto users = allUsers(accountFile(c.contents));
        ASSERT_TRUE(users.has_value()) << "a readable file gives a list, possibly empty";
        EXPECT_EQ(*users, c.names);
    }
}

TEST_F(LocalUsersTest, GroupsAreTheWellFormedRecordsInFileOrder)
{
    for (const auto& c : kGroupFiles) {
        SCOPED_TRACE(c.label);
        const auto groups = allGroups(accountFile(c.contents));
        ASSERT_TRUE(groups.has_value());
        EXPECT_EQ(*groups, c.names);
    }
}

// The trace lines include "_spotlight" and "_www", so logging has to come before the filter that
// drops them. ElementsAre accepts no further lines, so nothing else may log during these calls.
TEST_F(LocalUsersTest, EveryNameIsLoggedOnTheWayServiceNamesIncluded)
{
    const QByteArray users = makeFile("passwd",
        "root:x:0:0::/root:/bin/sh\n_spotlight:*:89:89::/:/bin/false\nanna:x:1000:1000::/home/anna:/bin/sh\n");
    const QByteArray groups = makeFile("group", "wheel:x:0:\n_www:*:70:\n");
    {
        LogCapture log;
        ASSERT_TRUE(allUsers(users));
        EXPECT_THAT(linesOf(log),
            ElementsAre("[trace] filtering username. name=[root]", "[trace] filtering username. name=[_spotlight]",
                "[trace] filtering username. name=[anna]"));
    }
    {
        LogCapture log;
        ASSERT_TRUE(allGroups(groups));
        EXPECT_THAT(linesOf(log),
            ElementsAre("[trace] filtering group name. name=[wheel]", "[trace] filtering group name. name=[_www]"));
    }
}

TEST_F(LocalUsersTest, UnreadableFilesGiveNoneAndOneErrorLine)
{
    const QByteArray missing = at("missing");
    const QByteArray folder = makeFolder("folder");
    // One byte over the limit. Such a file is refused as a whole and not cut, so a partial list
    // cannot pass for a complete one.
    const QByteArray tooLarge = makeFile("large", QByteArray(int(LocalAccounts::maxFileSize) + 1, '#'));
    for (const QByteArray& path : { missing, folder, tooLarge }) {
        SCOPED_TRACE(path.toStdString());
        {
            LogCapture log;
            EXPECT_EQ(allUsers(path), std::nullopt);
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_THAT(log.lines()[0], StartsWith("[error] failed to read OpenDirectory for users. error=["));
            EXPECT_THAT(log.lines()[0], HasSubstr(path.toStdString()));
        }
        {
            LogCapture log;
            EXPECT_EQ(allGroups(path), std::nullopt);
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_THAT(log.lines()[0], StartsWith("[error] failed to read OpenDirectory for groups. error=["));
        }
    }
}

TEST_F(LocalUsersTest, AFileAtTheSizeLimitIsStillRead)
{
    QByteArray contents = "anna:x:1000:1000::/home/anna:/bin/sh\n";
    // Pads to exactly maxFileSize, the 37 bytes of the record included. Line ends serve as filler
    // because blank lines give no record.
    contents.append(QByteArray(int(LocalAccounts::maxFileSize) - contents.size(), '\n'));
    const auto users = allUsers(accountFile(contents));
    ASSERT_TRUE(users.has_value());
    EXPECT_EQ(*users, QStringList { "anna" });
}

TEST_F(LocalUsersTest, BinaryGarbageGivesAListWithoutCrashing)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated. Noise could
    // hold a valid record by chance, so the test asks for a list, not for an empty one.
    std::mt19937 random(1108);
    QByteArray noise(256 * 1024, '\0');
    for (auto& byte : noise)
        byte = static_cast<char>(random());
    EXPECT_TRUE(allUsers(accountFile(noise)).has_value());
    EXPECT_TRUE(allGroups(accountFile(noise)).has_value());
}

TEST_F(LocalUsersTest, NamesThatAreNotUtf8KeepTheirBytesBelowAndDecodeLikeOwnerNames)
{
    // In UTF-8 0xE9 opens a three-byte sequence, and none follows here, so the byte decodes to
    // U+FFFD, encoded as EF BF BD. The text form cannot be turned back into the stored name;
    // userNames still gives the raw bytes.
    const QByteArray latin1Name("caf\xe9");
    const QByteArray path = accountFile("root:x:0:0::/root:/bin/sh\n" + latin1Name + ":x:1001:1001::/home/c:/bin/sh\n");

    const auto raw = LocalAccounts::userNames(path);
    ASSERT_TRUE(raw);
    EXPECT_THAT(*raw, ElementsAre(QByteArray("root"), latin1Name));

    // Accounts::userName decodes an item's owner the same way, so the owner is found in the list.
    const auto users = allUsers(path);
    ASSERT_TRUE(users.has_value());
    EXPECT_EQ(*users, (QStringList { "root", QString::fromUtf8(latin1Name) }));
    EXPECT_EQ(users->at(1), QString::fromUtf8("caf\xef\xbf\xbd"));
}

TEST(LocalUsers, ThisMachinesAccountFilesAreRead)
{
    // Without an argument the machine's own files are read, so the test needs a user and a group
    // called "root" there.
    const auto users = allUsers();
    const auto groups = allGroups();
    ASSERT_TRUE(users.has_value());
    ASSERT_TRUE(groups.has_value());
    EXPECT_TRUE(users->contains("root"));
    EXPECT_TRUE(groups->contains("root"));
}

TEST(Peek, SeesEveryElementInOrderAndReturnsThemUnchanged)
{
    const std::vector<int> numbers { 3, 1, 2 };
    std::vector<int> seen;
    const auto list = peek(numbers, [&](int n) { seen.push_back(n); });
    EXPECT_EQ(seen, numbers);
    EXPECT_EQ(list, numbers);

    const QStringList none;
    int calls = 0;
    EXPECT_TRUE(peek(none, [&](const QString&) { ++calls; }).empty());
    EXPECT_EQ(calls, 0);
}

} // namespace
