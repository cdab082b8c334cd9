/*
 * Feeds raw byte paths and URL text into FileUrl and checks what comes back out. One table drives
 * the component and parent checks; the other tests cover creation, the round trip through URL
 * text, refusal of unsuitable URLs, appending, hashing and display. Paths are compared as
 * QByteArray because a file name here need not be UTF-8, and only the display text may lose bytes.
 */
#include "platform/FileUrl.h"

#include <gtest/gtest.h>

#include <unordered_set>

using quorvel::FileUrl;

namespace {

struct UrlCase {
    const char* label;
    QByteArray path;
    // Both steps matter: for "/a/b/../c" dropping the last component leaves "/a/b/..", and
    // standardizing that gives "/a".
    QByteArray parent;     // deletingLastComponent().standardized()
    QByteArray last;
    QByteArray extension;
};

// The rows pin the edge cases. Root is its own parent and its own last component, a leading dot as
// in ".profile" starts no extension, a final dot leaves the extension empty, and "report.tar.gz"
// yields only "gz".
const UrlCase kUrls[] = {
    {"root", "/", "/", "/", ""},
    {"topLevel", "/Users", "/", "Users", ""},
    {"dotDot", "/a/b/../c", "/a", "c", ""},
    {"trailingSlash", "/a/b/", "/a", "b", ""},
    {"extension", "/a/report.tar.gz", "/a", "report.tar.gz", "gz"},
    {"dotName", "/a/.profile", "/a", ".profile", ""},
    {"trailingDot", "/a/name.", "/a", "name.", ""},
    {"nonUtf8", QByteArray("/a/caf\xe9.txt"), "/a", QByteArray("caf\xe9.txt"), "txt"},
    {"newline", "/a/two\nlines", "/a", "two\nlines", ""},
};

} // namespace

TEST(FileUrl, ComponentsAndParents)
{
    for (const auto& c : kUrls) {
        SCOPED_TRACE(c.label);
        const FileUrl url = FileUrl::fromPath(c.path);
        EXPECT_EQ(url.deletingLastComponent().standardized().path(), c.parent);
        EXPECT_EQ(url.lastComponent(), c.last);
        EXPECT_EQ(url.pathExtension(), c.extension);
    }
}

TEST(FileUrl, TrailingSlashIsTheOnlyRuleAtCreation)
{
    EXPECT_EQ(FileUrl::fromPath("/a/b/"), FileUrl::fromPath("/a/b"));
    EXPECT_EQ(FileUrl::fromPath("/").path(), "/");
    // Nothing else is normalised: "." components stay until standardised.
    EXPECT_NE(FileUrl::fromPath("/a/./b"), FileUrl::fromPath("/a/b"));
    EXPECT_EQ(FileUrl::fromPath("/a/./b").standardized(), FileUrl::fromPath("/a/b"));
    // A ".." at the root has nowhere to go, so both are dropped and the path stays "/".
    EXPECT_EQ(FileUrl::fromPath("/../..").standardized().path(), "/");
}

TEST(FileUrl, RawBytesSurviveTheUrlText)
{
    // Each awkward byte would break the text if left bare: "%" starts an escape, "#" a fragment
    // and "?" a query, while 0xE9 alone is not valid UTF-8.
    const QByteArray odd("/tmp/caf\xe9 100%\n#?.txt");
    const FileUrl url = FileUrl::fromPath(odd);
    EXPECT_TRUE(url.toString().startsWith("file:///tmp/caf%E9%20100%25%0A%23%3F.txt"));
    const auto back = FileUrl::fromUrlText(url.toString());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->path(), odd);
    EXPECT_EQ(*back, url);
}

TEST(FileUrl, ParsesOnlyFileUrls)
{
    EXPECT_EQ(FileUrl::fromUrlText("file:///a%20b/")->path(), "/a b");
    EXPECT_EQ(FileUrl::fromUrlText("file://localhost/etc")->path(), "/etc");
    EXPECT_FALSE(FileUrl::fromUrlText("http://example.org/a").has_value());
    EXPECT_FALSE(FileUrl::fromUrlText("file://otherhost/a").has_value());
    EXPECT_FALSE(FileUrl::fromUrlText("/plain/path").has_value());
}

// A decoded NUL would cut the path short at the first system call: "/tmp/a%00b" is no "/tmp/a".
TEST(FileUrl, RefusesAPathThatDecodesToANulByte)
{
    EXPECT_FALSE(FileUrl::fromUrlText("file:///tmp/a%00b").has_value());
    EXPECT_FALSE(FileUrl::fromUrlText("file:///tmp/%00").has_value());
    // Decoding takes exactly two hex digits, so "%0100" is byte 1 followed by the text "00". The
    // expected literal is split because a C++ hex escape would otherwise swallow those zeros too.
    EXPECT_EQ(FileUrl::fromUrlText("file:///tmp/a%0100")->path(), QByteArray("/tmp/a\x01" "00"));
}

TEST(FileUrl, AppendingAndHashing)
{
    EXPECT_EQ(FileUrl::fromPath("/").appendingComponent("etc").path(), "/etc");
    EXPECT_EQ(FileUrl::fromPath("/a").appendingComponent("b").path(), "/a/b");
    // Equal URLs must hash alike; the trailing slash is gone at creation, so the set keeps one
    // entry.
    std::unordered_set<FileUrl> set{FileUrl::fromPath("/a/b"), FileUrl::fromPath("/a/b/")};
    EXPECT_EQ(set.size(), 1u);
}

TEST(FileUrl, DisplayTextReplacesBadBytes)
{
    const FileUrl url = FileUrl::fromPath(QByteArray("/caf\xe9"));
    // EF BF BD is U+FFFD, the replacement character. The original byte cannot be recovered from
    // this text, so file operations need path().
    EXPECT_EQ(url.displayPath(), QString::fromUtf8("/caf\xef\xbf\xbd"));
}
