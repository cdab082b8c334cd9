/*
 * Builds file URLs from raw paths and from URL text, then compares what they give back byte for
 * byte. Paths enter through fromPath and text through fromUrlText, whose empty result means the
 * text was refused. Two tables of cases cover splitting a path and reading URL text, and the
 * remaining tests pin down equality, escaping, hashing and display. The tests share only the
 * constant path table, so they can run in any order.
 */
#include "platform/FileUrl.h"

#include <optional>

#include <gtest/gtest.h>

#include <unordered_set>

using quorvel::FileUrl;

namespace {

// Paths and names are byte arrays because a row may hold bytes that are not valid UTF-8.
struct UrlCase {
    const char* label;
    QByteArray path;
    QByteArray parent;     // deletingLastComponent().standardized()
    QByteArray last;
    QByteArray extension;
};

// The extension is what follows the last dot, without the dot: "report.tar.gz" gives "gz". A dot
// that starts or ends the name gives no extension.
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
        // Removing the last component alone can leave dots behind: "/a/b/../c" becomes "/a/b/..",
        // which standardises to "/a".
        EXPECT_EQ(url.deletingLastComponent().standardized().path(), c.parent);
        EXPECT_EQ(url.lastComponent(), c.last);
        EXPECT_EQ(url.pathExtension(), c.extension);
    }
}

TEST(FileUrl, TrailingSlashIsTheOnlyRuleAtCreation)
{
    EXPECT_EQ(FileUrl::fromPath("/a/b/"), FileUrl::fromPath("/a/b"));
    // Root keeps its slash, which is the whole path.
    EXPECT_EQ(FileUrl::fromPath("/").path(), "/");
    // Nothing else is normalised: "." components stay until standardised.
    EXPECT_NE(FileUrl::fromPath("/a/./b"), FileUrl::fromPath("/a/b"));
    EXPECT_EQ(FileUrl::fromPath("/a/./b").standardized(), FileUrl::fromPath("/a/b"));
    // Going up from root stays at root.
    EXPECT_EQ(FileUrl::fromPath("/../..").standardized().path(), "/");
}

TEST(FileUrl, RawBytesSurviveTheUrlText)
{
    // The lone byte E9 is not valid UTF-8, and "%", "#" and "?" have meanings of their own in a
    // URL, so each must be escaped to come back unchanged.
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

// Scheme and host are case-insensitive; a "%" that is not followed by two hex digits is a "%"; a NUL,
// raw or escaped, refuses the text.
TEST(FileUrl, ReadsUrlTextAsItsSendersMeantIt)
{
    struct Case {
        const char* what;
        QByteArray text;
        std::optional<QByteArray> path;
    };
    // Escapes are decoded once: "100%25ff" gives "100%ff", and the new "%ff" is left alone. The
    // raw NUL row passes its length, 15, because the literal would otherwise end at the NUL.
    const Case cases[] = {
        { "a % before letters", "file:///tmp/50%off.txt", QByteArray("/tmp/50%off.txt") },
        { "a % before a full stop", "file:///tmp/100%.txt", QByteArray("/tmp/100%.txt") },
        { "a % at the end", "file:///tmp/100%", QByteArray("/tmp/100%") },
        { "a % and one hex digit at the end", "file:///tmp/a%4", QByteArray("/tmp/a%4") },
        { "an escaped % before hex digits", "file:///tmp/100%25ff", QByteArray("/tmp/100%ff") },
        { "lower-case escapes", "file:///tmp/caf%c3%a9", QByteArray("/tmp/caf\xC3\xA9") },
        { "upper-case scheme", "FILE:///tmp/x", QByteArray("/tmp/x") },
        { "mixed-case scheme and host", "File://LocalHost/tmp/x", QByteArray("/tmp/x") },
        { "upper-case host", "file://LOCALHOST/tmp/x", QByteArray("/tmp/x") },
        { "a host that only starts like localhost", "file://localhostx/tmp/x", std::nullopt },
        { "a raw NUL", QByteArray("file:///tmp/a\0b", 15), std::nullopt },
        { "an escaped NUL", "file:///tmp/a%00b", std::nullopt },
        { "another scheme", "files:///tmp/x", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto url = FileUrl::fromUrlText(QString::fromUtf8(c.text));
        // A mismatch ends the test here, so the expected path is dereferenced only when it exists.
        ASSERT_EQ(url.has_value(), c.path.has_value());
        if (url) {
            EXPECT_EQ(url->path(), *c.path);
        }
    }
}

// A decoded NUL would cut the path short at the first system call: "/tmp/a%00b" is no "/tmp/a".
TEST(FileUrl, RefusesAPathThatDecodesToANulByte)
{
    EXPECT_FALSE(FileUrl::fromUrlText("file:///tmp/a%00b").has_value());
    EXPECT_FALSE(FileUrl::fromUrlText("file:///tmp/%00").has_value());
    // "%01" takes just two digits and the following "00" is plain text. The expected literal is
    // split because "\x0100" would be read as one hex escape.
    EXPECT_EQ(FileUrl::fromUrlText("file:///tmp/a%0100")->path(), QByteArray("/tmp/a\x01" "00"));
}

TEST(FileUrl, AppendingAndHashing)
{
    EXPECT_EQ(FileUrl::fromPath("/").appendingComponent("etc").path(), "/etc");
    EXPECT_EQ(FileUrl::fromPath("/a").appendingComponent("b").path(), "/a/b");
    // Both spellings must be equal and hash alike for the set to keep one entry.
    std::unordered_set<FileUrl> set{FileUrl::fromPath("/a/b"), FileUrl::fromPath("/a/b/")};
    EXPECT_EQ(set.size(), 1u);
}

TEST(FileUrl, DisplayTextReplacesBadBytes)
{
    const FileUrl url = FileUrl::fromPath(QByteArray("/caf\xe9"));
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character, so display text cannot be
    // turned back into the original path.
    EXPECT_EQ(url.displayPath(), QString::fromUtf8("/caf\xef\xbf\xbd"));
}
