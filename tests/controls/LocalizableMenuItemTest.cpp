/*
 * Checks when a menu item looks up its title and what it uses as the key. Before awake() a key is
 * looked up at once, while a table alone changes nothing. awake() localizes by the key or, without
 * one, by the title the item was created with, and later setter calls look up again from the same
 * source. The last test drives the setters through Qt properties, as a form does.
 */
#include "StringTableFixture.h"

#include "controls/LocalizableMenuItem.h"

#include <QMetaProperty>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

class LocalizableMenuItemTest : public GermanTables { };

// An absent table or key stands for an attribute the form does not have; its setter is then not
// called at all.
struct LoadCase {
    const char* label;
    QString title;
    std::optional<QString> table;
    std::optional<QString> key;
    QString expected;
};

// The form creates the item with its title, sets the attributes it has, then awakes it.
TEST_F(LocalizableMenuItemTest, LoadingLocalizesTheTitle)
{
    // A key without an entry is shown itself, not the title: "Cancel" is missing from MainMenu, so
    // "Anything" becomes "Cancel". Without a table the lookup uses Localizable, which is why
    // "Close" gives a different text in "keyOnly" than in "tableOnly".
    const LoadCase cases[] = {
        { "neitherWithEntry", "Preferences", std::nullopt, std::nullopt, QStringLiteral("Einstellungen") },
        { "neitherWithoutEntry", "Nothing To Translate", std::nullopt, std::nullopt, "Nothing To Translate" },
        { "keyAndTableWithEntry", "Quit", kMainMenu, "Quit Quorvel", QStringLiteral("Quorvel beenden") },
        { "keyAndTableWithoutEntry", "Anything", kMainMenu, "Cancel", "Cancel" },
        { "keyOnly", "Anything", std::nullopt, "Close", QStringLiteral("Schließen") },
        { "tableOnly", "Close", kMainMenu, std::nullopt, QStringLiteral("Fenster schließen") },
        { "unknownTable", "Close", "NoSuchTable", std::nullopt, "Close" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LocalizableMenuItem item(c.title);
        if (c.table)
            item.setTable(c.table);
        if (c.key)
            item.setKey(c.key);
        item.awake();
        EXPECT_EQ(item.text(), c.expected);
    }
}

TEST_F(LocalizableMenuItemTest, BeforeAwakeOnlyAKeyTakesEffect)
{
    LocalizableMenuItem keyed("Anything");
    keyed.setKey("Cancel");
    EXPECT_EQ(keyed.text(), QStringLiteral("Abbrechen"));

    LocalizableMenuItem tabled("Close");
    tabled.setTable(kMainMenu);
    EXPECT_EQ(tabled.text(), "Close") << "no initial title yet, so nothing to look up";
    tabled.awake();
    EXPECT_EQ(tabled.text(), QStringLiteral("Fenster schließen"));
}

TEST_F(LocalizableMenuItemTest, SettersAfterLoadingLookUpTheKeyOrTheInitialTitle)
{
    LocalizableMenuItem item("Close");
    item.awake();
    ASSERT_EQ(item.text(), QStringLiteral("Schließen"));

    item.setKey("Cancel");
    EXPECT_EQ(item.text(), QStringLiteral("Abbrechen"));
    item.setKey(std::nullopt);
    EXPECT_EQ(item.text(), QStringLiteral("Schließen")) << "the initial title, not the shown one, is the key";
    item.setTable(kMainMenu);
    EXPECT_EQ(item.text(), QStringLiteral("Fenster schließen"));
    // An absent table means Localizable again, so the initial title "Close" goes back from the
    // MainMenu text to the default one.
    item.setTable(std::nullopt);
    EXPECT_EQ(item.text(), QStringLiteral("Schließen"));
}

TEST_F(LocalizableMenuItemTest, AwakesOnlyOnce)
{
    // If the second awake() took the shown "Two" as its key, the title would end as "Three".
    const MapTranslator chain({ { { kLocalizable, "One" }, "Two" }, { { kLocalizable, "Two" }, "Three" } });
    LocalizableMenuItem item("One");
    item.awake();
    item.awake();
    EXPECT_EQ(item.text(), "Two");
}

TEST_F(LocalizableMenuItemTest, FormPropertiesReachTheSetters)
{
    LocalizableMenuItem item("Anything");
    // setProperty() returns true only for a declared property. An undeclared name would become a
    // dynamic property, which the check for an empty list below rules out.
    ASSERT_TRUE(item.setProperty("table", kMainMenu));
    ASSERT_TRUE(item.setProperty("key", QStringLiteral("Close")));
    EXPECT_EQ(item.table(), kMainMenu);
    EXPECT_EQ(item.key(), QStringLiteral("Close"));
    // No awake() was needed: setting the key looked it up at once, in the table set before it.
    EXPECT_EQ(item.text(), QStringLiteral("Fenster schließen"));
    EXPECT_EQ(item.property("key").toString(), "Close");
    EXPECT_TRUE(item.dynamicPropertyNames().isEmpty());

    const auto tableProperty = item.metaObject()->property(item.metaObject()->indexOfProperty("table"));
    // reset() succeeds only if the property declares a reset function. It makes the table absent,
    // and the key "Close" is looked up again in Localizable.
    ASSERT_TRUE(tableProperty.reset(&item));
    EXPECT_EQ(item.table(), std::nullopt);
    EXPECT_EQ(item.text(), QStringLiteral("Schließen"));
}

} // namespace
} // namespace quorvel::test
