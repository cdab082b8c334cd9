/*
 * Checks a label that is localized by its key or, without one, by the text it shows at that
 * moment. Unlike the menu and tool bar items it does not go back to an initial text, so a second
 * lookup without a key starts from the translated text. Setting the table to absent does not look
 * anything up. As with the other controls, awake() works only once and a key set earlier takes
 * effect at once.
 */
#include "StringTableFixture.h"

#include "controls/LocalizedTextField.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

class LocalizedTextFieldTest : public GermanTables { };

// An absent table or key means that the form lacks the attribute and the setter is skipped.
struct LoadCase {
    const char* label;
    QString text;
    std::optional<QString> table;
    std::optional<QString> key;
    QString expected;
};

TEST_F(LocalizedTextFieldTest, LoadingLocalizesTheKeyOrTheText)
{
    const LoadCase cases[] = {
        { "textWithEntry", "Unknown File Type", std::nullopt, std::nullopt, QStringLiteral("Unbekannter Dateityp") },
        { "textWithoutEntry", "Just Text", std::nullopt, std::nullopt, "Just Text" },
        { "keyWithEntry", "Ignored", std::nullopt, "Cancel", QStringLiteral("Abbrechen") },
        { "keyWithoutEntry", "Ignored", std::nullopt, "Quit Quorvel", "Quit Quorvel" },
        { "keyAndTable", "Ignored", kMainMenu, "Close", QStringLiteral("Fenster schließen") },
        { "tableOnly", "Close", kMainMenu, std::nullopt, QStringLiteral("Fenster schließen") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LocalizedTextField field(c.text);
        if (c.table)
            field.setTable(c.table);
        if (c.key)
            field.setKey(c.key);
        // In "keyWithEntry" setKey() has already shown "Abbrechen"; this call puts "Ignored" back,
        // and awake() has to look the key up again.
        field.setText(c.text); // the form may set the text after the attributes
        field.awake();
        EXPECT_EQ(field.text(), c.expected);
    }
}

TEST_F(LocalizedTextFieldTest, WithoutKeyLocalizedTwiceTheTranslatedTextIsTheKey)
{
    LocalizedTextField field("Unknown File Type");
    field.awake();
    field.setKey(std::nullopt);
    EXPECT_EQ(field.text(), QStringLiteral("Unbekannter Dateityp")) << "no entry for the German text: kept";

    const MapTranslator chain({ { { kLocalizable, "One" }, "Two" }, { { kLocalizable, "Two" }, "Three" } });
    LocalizedTextField chained("One");
    chained.awake();
    ASSERT_EQ(chained.text(), "Two");
    // Removing the key triggers a lookup of the shown text: awake() turned "One" into "Two", and
    // now "Two" becomes "Three".
    chained.setKey(std::nullopt);
    EXPECT_EQ(chained.text(), "Three");
}

TEST_F(LocalizedTextFieldTest, SettingTheTableToAbsentKeepsTheText)
{
    LocalizedTextField field("Ignored");
    field.setTable(kMainMenu);
    field.setKey("Close");
    field.awake();
    ASSERT_EQ(field.text(), QStringLiteral("Fenster schließen"));
    // A lookup of "Close" in the default table would give "Schließen" here. That text appears only
    // when the table is named explicitly below.
    field.setTable(std::nullopt);
    EXPECT_EQ(field.text(), QStringLiteral("Fenster schließen"));
    field.setTable(kLocalizable);
    EXPECT_EQ(field.text(), QStringLiteral("Schließen"));
}

TEST_F(LocalizedTextFieldTest, SettingAKeyAfterLoadingLooksItUp)
{
    LocalizedTextField field("Close");
    field.awake();
    field.setKey("Cancel");
    EXPECT_EQ(field.text(), QStringLiteral("Abbrechen"));
    // The key stays in force when the table changes. MainMenu has no "Cancel", so the key itself
    // replaces "Abbrechen".
    field.setTable(kMainMenu);
    EXPECT_EQ(field.text(), "Cancel");
}

TEST_F(LocalizedTextFieldTest, AwakesOnlyOnce)
{
    // The shown text serves as the key here, so a second lookup would turn "Two" into "Three".
    const MapTranslator chain({ { { kLocalizable, "One" }, "Two" }, { { kLocalizable, "Two" }, "Three" } });
    LocalizedTextField field("One");
    field.awake();
    field.awake();
    EXPECT_EQ(field.text(), "Two");
}

TEST_F(LocalizedTextFieldTest, FormPropertiesReachTheSetters)
{
    LocalizedTextField field("Ignored");
    // True only for a declared property, so the value reached setKey() and was not stored as a
    // dynamic one.
    ASSERT_TRUE(field.setProperty("key", QStringLiteral("Cancel")));
    EXPECT_EQ(field.key(), QStringLiteral("Cancel"));
    EXPECT_EQ(field.text(), QStringLiteral("Abbrechen"));
    EXPECT_TRUE(field.dynamicPropertyNames().isEmpty());
}

} // namespace
} // namespace quorvel::test
