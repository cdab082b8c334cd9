/*
 * Runs tables of names through the two checks on a new file name, one that refuses a name and one
 * that only warns. The tables compare whether a reason is given, not its wording, except that a
 * warning must quote the name.
 */
#include "utilities/NameCheck.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(NameCheck, RefusesNamesNoFileCanHave)
{
    // The limit is 255 bytes, not characters: 128 times a two-byte character makes 256 and is
    // refused. The explicit length 3 keeps the NUL byte inside its name.
    const struct {
        const char* label;
        QByteArray name;
        bool refused;
    } cases[] = {
        { "empty", "", true },
        { "dot", ".", true },
        { "dotDot", "..", true },
        { "slash", "a/b", true },
        { "nul", QByteArray("a\0b", 3), true },
        { "tooLong", QByteArray(256, 'x'), true },
        { "tooLongInUtf8", QByteArray("\xC3\xA9").repeated(128), true },
        { "longest", QByteArray(255, 'x'), false },
        { "threeDots", "...", false },
        { "notUtf8", "caf\xE9", false }, // a Linux name is bytes
        { "dotName", ".jpg", false },
        { "macMetadataName", "._photo.jpg", true },
        { "bareDotUnderscore", "._", true },
        { "dotDotUnderscore", ".._x", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(refusedNameReason(c.name).has_value(), c.refused);
    }
}

TEST(NameCheck, WarnsOfANameThatHidesTheItem)
{
    // The warning is for a change from visible to hidden, so a dot-name that replaces another
    // dot-name passes.
    const struct {
        const char* label;
        QByteArray name;
        QByteArray oldName;
        bool warned;
    } cases[] = {
        { "emptyBase", ".jpg", "photo.jpg", true },
        { "noOldName", ".profile", "", true },
        { "alreadyHidden", ".profile2", ".profile", false },
        { "plain", "photo.jpg", "IMG_1.jpg", false },
        { "refusedIsNotAWarning", "..", "a", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto warning = nameWarningReason(c.name, c.oldName);
        EXPECT_EQ(warning.has_value(), c.warned);
        if (warning)
            EXPECT_TRUE(warning->contains(QString::fromUtf8(c.name)));
    }
}
