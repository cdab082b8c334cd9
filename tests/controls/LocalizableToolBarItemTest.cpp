/*
 * Checks a tool bar item that localizes three texts, its label, palette label and tool tip, each
 * with a key of its own but with one table for all. The texts set before awake() stay the fallback
 * keys, so removing a key later returns to the translation of the initial text. Before awake() a
 * key takes effect at once and a table alone does not. The tool tip has one more state, absent,
 * which must survive awake() when neither a tip nor a key was given.
 */
#include "StringTableFixture.h"

#include "controls/LocalizableToolBarItem.h"

#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// A key of the default table, followed by its German entry.
const QString kToolTip = QStringLiteral("Perform an action on the selected items");
const QString kGermanToolTip = QStringLiteral("Eine Aktion mit den ausgewählten Objekten ausführen");

class LocalizableToolBarItemTest : public GermanTables {
protected:
    // An item as a form leaves it before awake(): label, palette label, perhaps a tool tip.
    static void fill(
        LocalizableToolBarItem& item, const QString& label, const QString& paletteLabel, const QString& toolTip = {})
    {
        item.setText(label);
        item.setPaletteLabel(paletteLabel);
        // Without a text the setter is not called, so the item has no tool tip of its own, which
        // differs from an empty one.
        if (!toolTip.isEmpty())
            item.setToolTip(toolTip);
    }
};

TEST_F(LocalizableToolBarItemTest, LoadingLocalizesTheInitialTexts)
{
    LocalizableToolBarItem item;
    fill(item, "Actions", "Actions", kToolTip);
    item.awake();
    EXPECT_EQ(item.text(), QStringLiteral("Aktionen"));
    EXPECT_EQ(item.paletteLabel(), QStringLiteral("Aktionen"));
    EXPECT_EQ(item.toolTip(), kGermanToolTip);
    EXPECT_EQ(item.ownToolTip(), kGermanToolTip);
}

TEST_F(LocalizableToolBarItemTest, LoadingLooksUpEachKeyInTheTable)
{
    LocalizableToolBarItem item;
    // None of these texts equals a key set below, so a lookup that ignored a key would show.
    fill(item, "Label", "Palette", "Tip");
    item.setTable(kMainMenu);
    item.setLabelKey("Close");
    item.setPaletteLabelKey("Quit Quorvel");
    item.setToolTipKey("Cancel");
    item.awake();
    EXPECT_EQ(item.text(), QStringLiteral("Fenster schließen"));
    EXPECT_EQ(item.paletteLabel(), QStringLiteral("Quorvel beenden"));
    EXPECT_EQ(item.ownToolTip(), "Cancel") << "no entry in this table: the key itself";
}

TEST_F(LocalizableToolBarItemTest, WithoutToolTipOrKeyItStillHasNoToolTip)
{
    LocalizableToolBarItem item;
    fill(item, "Actions", "Actions");
    item.awake();
    // toolTip() cannot tell this, because QAction derives a tip from its other texts when none was
    // set; ownToolTip() reports only a tip of the item's own.
    EXPECT_EQ(item.ownToolTip(), std::nullopt);
    // Qt's own fallbacks still follow the label, so nothing was fixed in place while reading.
    item.setText("Other");
    EXPECT_EQ(item.toolTip(), "Other");
    EXPECT_EQ(item.iconText(), "Other");
}

TEST_F(LocalizableToolBarItemTest, ReadingTheToolTipKeepsAnIconTextThatWasSet)
{
    LocalizableToolBarItem item;
    fill(item, "Actions", "Actions", kToolTip);
    // QAction uses the icon text as its fallback for the tool tip, so this text has to come
    // through awake() unchanged while label and tip are translated.
    item.setIconText("Act");
    item.awake();
    EXPECT_EQ(item.iconText(), "Act");
    EXPECT_EQ(item.text(), QStringLiteral("Aktionen"));
    EXPECT_EQ(item.ownToolTip(), kGermanToolTip);
}

// One row for each localized text, so that a single loop tests all three. The value is optional
// because ownToolTip() may be absent; the other two getters are wrapped to match.
struct FieldCase {
    const char* label;
    std::function<void(LocalizableToolBarItem&, std::optional<QString>)> setKey;
    std::function<std::optional<QString>(const LocalizableToolBarItem&)> value;
    QString localizedInitial;
};

TEST_F(LocalizableToolBarItemTest, KeySetToAbsentAfterLoadingGivesTheLocalizedInitialText)
{
    const FieldCase cases[] = {
        { "label", &LocalizableToolBarItem::setLabelKey,
            [](const LocalizableToolBarItem& i) { return std::optional(i.text()); }, QStringLiteral("Aktionen") },
        { "paletteLabel", &LocalizableToolBarItem::setPaletteLabelKey,
            [](const LocalizableToolBarItem& i) { return std::optional(i.paletteLabel()); },
            QStringLiteral("Einstellungen") },
        { "toolTip", &LocalizableToolBarItem::setToolTipKey, &LocalizableToolBarItem::ownToolTip, kGermanToolTip },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LocalizableToolBarItem item;
        // Label and palette label differ, so a setter that changed the wrong one would be noticed.
        fill(item, "Actions", "Preferences", kToolTip);
        item.awake();
        c.setKey(item, "Close");
        EXPECT_EQ(c.value(item), QStringLiteral("Schließen"));
        // For the label the shown text goes from "Aktionen" to "Schließen" and back: the lookup
        // uses the initial "Actions" again.
        c.setKey(item, std::nullopt);
        EXPECT_EQ(c.value(item), c.localizedInitial) << "the initial text, not the shown one, is the key";
    }
}

TEST_F(LocalizableToolBarItemTest, ToolTipKeySetToAbsentWithoutInitialToolTipGivesTheEmptyText)
{
    LocalizableToolBarItem item;
    fill(item, "Actions", "Actions");
    item.awake();
    item.setToolTipKey("Close");
    EXPECT_EQ(item.toolTip(), QStringLiteral("Schließen"));
    // With neither key nor initial tip, the empty text is what gets looked up, and it comes back
    // empty. awake() in the same situation leaves the tip absent.
    item.setToolTipKey(std::nullopt);
    EXPECT_EQ(item.ownToolTip(), QString()) << "present and empty, no longer absent";
}

TEST_F(LocalizableToolBarItemTest, SettingTheTableLocalizesAllTextsAgain)
{
    LocalizableToolBarItem item;
    fill(item, "Close", "Preferences...", "Quit Quorvel");
    item.awake();
    ASSERT_EQ(item.text(), QStringLiteral("Schließen"));
    ASSERT_EQ(item.paletteLabel(), "Preferences...");
    // Each lookup starts from the initial text: the label shows "Schließen" by now, but "Close" is
    // the key that finds the MainMenu entry.
    item.setTable(kMainMenu);
    EXPECT_EQ(item.text(), QStringLiteral("Fenster schließen"));
    EXPECT_EQ(item.paletteLabel(), QStringLiteral("Einstellungen …"));
    EXPECT_EQ(item.ownToolTip(), QStringLiteral("Quorvel beenden"));
}

TEST_F(LocalizableToolBarItemTest, BeforeAwakeOnlyKeysTakeEffect)
{
    LocalizableToolBarItem item;
    fill(item, "Close", "Close");
    // The table is only stored here. It takes effect with the next lookup: for the palette label
    // when its key is set, for the label in awake().
    item.setTable(kMainMenu);
    EXPECT_EQ(item.text(), "Close");
    EXPECT_EQ(item.paletteLabel(), "Close");
    item.setPaletteLabelKey("Quit Quorvel");
    EXPECT_EQ(item.paletteLabel(), QStringLiteral("Quorvel beenden"));
    item.awake();
    EXPECT_EQ(item.text(), QStringLiteral("Fenster schließen"));
    EXPECT_EQ(item.ownToolTip(), std::nullopt);
}

TEST_F(LocalizableToolBarItemTest, KeySetBeforeTheLabelKeepsTheLabelAsInitialText)
{
    // A form may set the key attribute before the label itself.
    LocalizableToolBarItem item;
    item.setLabelKey("Cancel");
    EXPECT_EQ(item.text(), QStringLiteral("Abbrechen"));
    // Overwrites the translation that the key has just produced. awake() looks the key up again
    // and keeps "Actions" as the initial text, which is why removing the key ends in "Aktionen".
    item.setText("Actions");
    item.awake();
    EXPECT_EQ(item.text(), QStringLiteral("Abbrechen"));
    item.setLabelKey(std::nullopt);
    EXPECT_EQ(item.text(), QStringLiteral("Aktionen"));
}

TEST_F(LocalizableToolBarItemTest, FormPropertiesReachTheSetters)
{
    LocalizableToolBarItem item;
    QSignalSpy paletteChanges(&item, &LocalizableToolBarItem::paletteLabelChanged);
    ASSERT_TRUE(item.setProperty("paletteLabel", QStringLiteral("Actions")));
    ASSERT_TRUE(item.setProperty("labelKey", QStringLiteral("Close")));
    ASSERT_TRUE(item.setProperty("toolTipKey", QStringLiteral("Cancel")));
    // Counted before awake(), which changes the palette label once more. The two key properties
    // set in between do not emit this signal.
    EXPECT_EQ(paletteChanges.count(), 1);
    EXPECT_EQ(item.text(), QStringLiteral("Schließen"));
    EXPECT_EQ(item.ownToolTip(), QStringLiteral("Abbrechen"));
    // The palette label has no key, so unlike the other two texts it is translated only now.
    item.awake();
    EXPECT_EQ(item.paletteLabel(), QStringLiteral("Aktionen"));
    EXPECT_EQ(item.property("labelKey").toString(), "Close");
    EXPECT_TRUE(item.dynamicPropertyNames().isEmpty());
}

} // namespace
} // namespace quorvel::test
