#include "utilities/DefaultFileSystem.h"
#include "utilities/FileSystems.h"
#include "utilities/Path.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace quorvel;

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
    std::unordered_set<PathPtr, PathPtrHash, PathPtrEqual> set{a, b};
    EXPECT_EQ(set.size(), 1u);
    EXPECT_NE(*a, *Path::fromLocalPath("/tmp/X"));
}

TEST(Path, RootPathIsOnTheDefaultFileSystem)
{
    const auto other = std::make_shared<const DefaultFileSystem>();
    const auto root = other->rootPath();
    EXPECT_EQ(root->fileSystem(), FileSystems::default_());
    EXPECT_EQ(root->description(), "/");
}

TEST(Path, DescribesListsAsLogLinesWriteThem)
{
    EXPECT_EQ(describe({Path::fromLocalPath("/a"), Path::fromLocalPath("/b c")}), "[/a, /b c]");
    EXPECT_EQ(describe({}), "[]");
}
