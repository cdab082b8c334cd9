/*
 * Checks paths as values: how a parent is derived, when two paths are equal, how lists of them are
 * written to the log and how PathLookup finds them. Equality, hash and lookup have to agree,
 * because sets and lookups treat separate objects for one place as the same path.
 */
#include "utilities/DefaultFileSystem.h"
#include "utilities/FileSystems.h"
#include "utilities/Path.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace quorvel;

// Dots are resolved before the last component is removed: "/a/b/../c" becomes "/a/c", whose parent
// is "/a", not "/a/b/..".
TEST(Path, ParentIsTheStandardisedUrlWithoutItsLastComponent)
{
    const struct {
        const char* path;
        const char* parent; // nullptr: none
    } cases[] = {{"/", nullptr}, {"/Users", "/"}, {"/a/b/../c", "/a"}, {"/a/./b", "/a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto parent = Path::fromLocalPath(c.path)->parent();
        if (!c.parent) {
            EXPECT_EQ(parent, nullptr);
            continue;
        }
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->description(), c.parent);
        EXPECT_EQ(parent->fileSystem(), FileSystems::default_());
    }
}

TEST(Path, EqualityIgnoresTheFileSystem)
{
    const auto other = std::make_shared<const DefaultFileSystem>();
    const auto a = Path::make(other, FileUrl::fromPath("/tmp/x"));
    const auto b = Path::fromLocalPath("/tmp/x/");
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(a->hash(), b->hash());
    // Needs equal hashes as well as equality, or the two paths could land in different buckets and
    // both be kept.
    std::unordered_set<PathPtr, PathPtrHash, PathPtrEqual> set{a, b};
    EXPECT_EQ(set.size(), 1u);
    EXPECT_NE(*a, *Path::fromLocalPath("/tmp/X"));
}

TEST(Path, RootPathIsOnTheDefaultFileSystem)
{
    const auto other = std::make_shared<const DefaultFileSystem>();
    // Even when asked of another instance, the root belongs to the shared default file system.
    const auto root = other->rootPath();
    EXPECT_EQ(root->fileSystem(), FileSystems::default_());
    EXPECT_EQ(root->description(), "/");
}

TEST(Path, DescribesListsAsLogLinesWriteThem)
{
    EXPECT_EQ(describe({Path::fromLocalPath("/a"), Path::fromLocalPath("/b c")}), "[/a, /b c]");
    EXPECT_EQ(describe({}), "[]");
    // A long list gives its count and its first ten items.
    std::vector<PathPtr> many;
    for (int n = 0; n < 100000; ++n)
        many.push_back(Path::fromLocalPath("/f" + QByteArray::number(n)));
    EXPECT_EQ(describe(many), "[100000 items: /f0, /f1, /f2, /f3, /f4, /f5, /f6, /f7, /f8, /f9, …]");
}

TEST(Path, LookupFindsPathsByValueAndNoOthers)
{
    // Enough paths to wrap the probe sequence around the table more than once.
    std::vector<PathPtr> paths;
    for (int i = 0; i < 1000; ++i)
        paths.push_back(Path::fromLocalPath("/list/f" + QByteArray::number(i)));
    // The null and the copy are the last two of 1002 entries and add nothing to the size. Being
    // last, they also leave paths[i] matching number i in the loop below.
    paths.push_back(nullptr);
    paths.push_back(Path::fromLocalPath("/list/f7")); // a second copy of one
    const PathLookup lookup(paths);
    EXPECT_EQ(lookup.size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
        const auto same = Path::fromLocalPath("/list/f" + QByteArray::number(i));
        EXPECT_TRUE(lookup.contains(same)) << i; // another object, the same path
        EXPECT_TRUE(lookup.contains(paths[std::size_t(i)]));
    }
    for (const char* other : { "/list/f1000", "/list", "/list/F1", "/list/f1/", "/list/f1/x" }) {
        const auto path = Path::fromLocalPath(other);
        // The expected answer comes from operator== itself, so the lookup is held to the same idea
        // of equality.
        EXPECT_EQ(lookup.contains(path), *path == *paths[1]) << other; // "/list/f1/" is "/list/f1"
    }
    // The list did contain a null, yet a null is never found.
    EXPECT_FALSE(lookup.contains(PathPtr()));
    EXPECT_FALSE(PathLookup().contains(paths[0]));
    EXPECT_FALSE(PathLookup(std::vector<PathPtr>{}).contains(paths[0]));
}
