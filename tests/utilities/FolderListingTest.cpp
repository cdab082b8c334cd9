// A folder's entries as the windows list them: an item's "._name" is part of the item.
#include "utilities/FolderListing.h"

#include "platform/AppleDoubleCompanion.h"
#include "utilities/FileSystem.h"

#include "support/MacContainers.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quorvel {
namespace {

// Builds real entries on disk and checks what FolderListing keeps of them. The verdict on a
// "._name" depends on both its bytes and on what stands beside it, so the tests vary the two
// separately.
class FolderListingTest : public test::TempTree {
protected:
    // A container whose Finder record is 32 zero bytes and which carries no further attributes. It
    // is recognised as AppleDouble by its format, not by holding anything useful.
    static QByteArray appleDouble() { return test::mac::plainAppleDouble(QByteArray(32, '\0'), {}); }

    // A listing that fails is reported here and then reads as an empty folder, so the remaining
    // cases still run.
    std::vector<std::string> listed(const QByteArray& folder) const
    {
        const auto entries = FolderListing::contents(*Path::fromLocalPath(at(folder)));
        EXPECT_TRUE(entries);
        std::vector<std::string> names;
        for (const auto& p : entries.value_or(std::vector<PathPtr>()))
            names.push_back(p->name().toStdString());
        // Expected lists must be written in byte order: '.' sorts before letters, so "._notes.txt"
        // comes before "notes.txt" and "._._z" before "._z".
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FolderListingTest, AnItemsAppleDoubleFileIsLeftOutAndEveryOtherDotUnderscoreNameStays)
{
    struct Case {
        const char* what;
        // The contents are ignored for a folder and for the name "link", which the loop below
        // turns into a symbolic link.
        std::vector<std::pair<const char*, QByteArray>> files; // a name ending in "/" is a folder
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        { "a file's", { { "photo.jpg", "jpeg" }, { "._photo.jpg", appleDouble() } }, { "photo.jpg" } },
        { "a folder's", { { "Folder/", {} }, { "._Folder", appleDouble() } }, { "Folder" } },
        { "a link's, the link dangling", { { "link", {} }, { "._link", appleDouble() } }, { "link" } },
        { "an orphan stays", { { "._gone.txt", appleDouble() } }, { "._gone.txt" } },
        { "not AppleDouble stays", { { "notes.txt", "n" }, { "._notes.txt", "my own notes" } },
            { "._notes.txt", "notes.txt" } },
        { "too short stays", { { "x", "x" }, { "._x", QByteArray("\0\5", 2) } }, { "._x", "x" } },
        { "a folder named so stays", { { "y", "y" }, { "._y/", {} } }, { "._y", "y" } },
        { "names of no item stay", { { "._", appleDouble() }, { "._.", appleDouble() } }, { "._", "._." } },
        { "an AppleDouble file has none of its own", { { "._z", appleDouble() }, { "._._z", appleDouble() } },
            { "._._z", "._z" } },
    };
    // A numbered folder for each case keeps an item of one case from standing as the owner of a
    // "._name" in another.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray folder = "case-" + QByteArray::number(++n);
        makeFolder(folder);
        for (const auto& [name, contents] : c.files) {
            const QByteArray path = folder + "/" + name;
            if (path.endsWith('/'))
                makeFolder(path.chopped(1));
            else if (QByteArray(name) == "link")
                makeLink(path, "nowhere");
            else
                makeFile(path, contents);
        }
        EXPECT_EQ(listed(folder), c.listed);
    }
}

TEST_F(FolderListingTest, EntriesOfSeveralFoldersAreJudgedEachInItsOwnFolder)
{
    makeFile("a/item", "i");
    makeFile("a/._item", appleDouble());
    makeFile("b/._item", appleDouble()); // b has no item of that name
    std::vector<PathPtr> entries;
    // "a/._item" comes before its item, so the filter may not rely on having met the item already.
    // Matching by last name alone would also drop "b/._item", because "item" exists in a.
    for (const char* p : { "a/._item", "b/._item", "a/item" })
        entries.push_back(Path::fromLocalPath(at(p)));
    std::vector<QByteArray> kept;
    for (const auto& p : FolderListing::withoutAppleDoubleCompanions(entries))
        kept.push_back(p->url().path());
    // Compared unsorted: what is kept stays in the order it was given.
    EXPECT_EQ(kept, (std::vector<QByteArray> { at("b/._item"), at("a/item") }));
}

// The entries are the only holders of their paths: what the filter drops is freed while the rest
// are still judged, and a later entry asks after the name of one dropped before it.
TEST_F(FolderListingTest, AnEntryJudgedAfterADroppedOneStillFindsItsItemByName)
{
    makeFile("f/a", "a");
    makeFile("f/._a", appleDouble());
    makeFile("f/m", "m");
    makeFile("f/._._a", appleDouble());
    std::vector<PathPtr> entries;
    // "f/._._a" asks after "._a", which has been dropped by then. It stays all the same, since
    // "._a" is itself an AppleDouble file and has no companion.
    for (const char* p : { "f/a", "f/._a", "f/m", "f/._._a" })
        entries.push_back(Path::fromLocalPath(at(p)));
    std::vector<QByteArray> kept;
    // Moving the vector hands over the only references, which a copy kept by the test would
    // prolong.
    for (const auto& p : FolderListing::withoutAppleDoubleCompanions(std::move(entries)))
        kept.push_back(p->url().path());
    EXPECT_EQ(kept, (std::vector<QByteArray> { at("f/a"), at("f/m"), at("f/._._a") }));
}

} // namespace
} // namespace quorvel
