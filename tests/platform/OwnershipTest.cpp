/*
 * Checks the lookup of user and group ids and the change of owner on real files. Lookups must give
 * either an id or EINVAL, and users and groups go through the same rows. Changes are read back
 * with lstat, so a link is judged by itself and not by its target.
 */
#include "platform/Ownership.h"

#include "support/TempTree.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace quorvel;

namespace {

class OwnershipTest : public test::TempTree {
protected:
    static struct stat statOf(const QByteArray& path)
    {
        struct stat st { };
        EXPECT_EQ(::lstat(path.constData(), &st), 0);
        return st;
    }
};

} // namespace

TEST(OwnershipNamesTest, NamesAndBareIdsResolve)
{
    // 4294967295 is 0xFFFFFFFF, the value chown takes as "leave this id alone", so it cannot name
    // an owner.
    const struct {
        const char* label;
        QString name;
        std::optional<std::uint32_t> id; // none: refused with EINVAL
    } cases[] = {
        { "account", QStringLiteral("root"), 0u },
        { "unknownIdShownAsDigits", QStringLiteral("424242"), 424242u },
        { "unknownName", QStringLiteral("no-such-user-here"), std::nullopt },
        { "empty", QString(), std::nullopt },
        { "signed", QStringLiteral("+5"), std::nullopt },
        { "theLeaveAsItIsValue", QStringLiteral("4294967295"), std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Both lookups share one signature, and root has id 0 as a user and as a group, so a
        // single table serves both.
        for (auto lookUp : { &Ownership::userId, &Ownership::groupId }) {
            const auto id = lookUp(c.name);
            if (c.id) {
                ASSERT_TRUE(id);
                EXPECT_EQ(*id, *c.id);
            } else {
                EXPECT_EQ(id.error(), std::errc::invalid_argument);
            }
        }
    }
}

TEST_F(OwnershipTest, ChangesTheLinkItselfAndLeavesAnIdThatIsNotGiven)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving an item to another user needs root";
    const auto target = makeFile("target", "x");
    const auto link = makeLink("link", "target");
    const auto before = statOf(target);

    ASSERT_TRUE(Ownership::setOwner(link, 65534u, std::nullopt));

    EXPECT_EQ(statOf(link).st_uid, 65534u);
    // The link and its target were made by the same process side by side, so the target's group
    // stands in for the link's former one.
    EXPECT_EQ(statOf(link).st_gid, before.st_gid);
    EXPECT_EQ(statOf(target).st_uid, before.st_uid);
}

TEST_F(OwnershipTest, ARefusalIsTheSystemsError)
{
    const auto missing = at("missing");
    EXPECT_EQ(Ownership::setOwner(missing, 0u, 0u).error(), std::errc::no_such_file_or_directory);
}
