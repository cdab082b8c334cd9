/*
 * Checks that localizeLoadedForm translates a form's controls in place and that a second pass does
 * no harm. The fixture builds the form from its .ui class with the German tables of the base
 * fixture; tests add further controls, call the function on the form and compare the texts.
 * Lookups go by a control's table and key where these are set. Several tests run it twice, since a
 * text already translated could itself be a key.
 */
#include "StringTableFixture.h"

#include "controls/FormLocalization.h"
#include "controls/ImmutableButton.h"
#include "controls/LocalizableMenuItem.h"
#include "controls/LocalizableToolBarItem.h"
#include "controls/LocalizedTextField.h"

#include "ui_LocalizedTestForm.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

class FormLocalizationTest : public GermanTables {
protected:
    void SetUp() override
    {
        GermanTables::SetUp();
        // Building the form does not translate it; the first test relies on the texts still being
        // English here.
        m_ui.setupUi(&m_form);
    }

    QWidget m_form;
    Ui::LocalizedTestForm m_ui;
};

TEST_F(FormLocalizationTest, LoadedFormKeepsItsTextsUntilLocalized)
{
    EXPECT_EQ(m_ui.kindLabel->text(), "Unknown File Type");
    // Table and key are set in the form and must survive loading, because the later lookup depends
    // on them.
    EXPECT_EQ(m_ui.closeLabel->table(), kMainMenu) << "the form's attribute reached the control";
    EXPECT_EQ(m_ui.cancelLabel->key(), QStringLiteral("Cancel"));
    EXPECT_TRUE(m_ui.lockedBox->isChecked());
}

TEST_F(FormLocalizationTest, LocalizesEveryControlOfTheForm)
{
    localizeLoadedForm(&m_form);
    EXPECT_EQ(m_ui.kindLabel->text(), QStringLiteral("Unbekannter Dateityp"));
    EXPECT_EQ(m_ui.closeLabel->text(), QStringLiteral("Fenster schließen"));
    EXPECT_EQ(m_ui.cancelLabel->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(m_ui.plainLabel->text(), "Cancel") << "a plain label is not ours to translate";
    EXPECT_TRUE(m_ui.lockedBox->isChecked());
}

TEST_F(FormLocalizationTest, LocalizesGroupTitlesAndPlainTextPlaceholdersOnce)
{
    auto* group = new QGroupBox(QStringLiteral("Cancel"), &m_form);
    auto* terms = new QPlainTextEdit(group);
    terms->setPlaceholderText(QStringLiteral("Close"));
    // Called twice on purpose: the second pass finds German texts and has to leave them alone.
    localizeLoadedForm(&m_form);
    localizeLoadedForm(&m_form);
    EXPECT_EQ(group->title(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(terms->placeholderText(), QStringLiteral("Schließen"));
}

// Three ways an action can belong to a form: as its child, as the child of a menu inside it, and
// merely added to one of its widgets while owned by an object outside.
TEST_F(FormLocalizationTest, FindsActionsOwnedByTheFormOrAddedToIt)
{
    auto* owned = new LocalizableMenuItem("Preferences", &m_form);
    auto* menu = new QMenu(&m_form);
    auto* inMenu = new LocalizableMenuItem("Quit", menu);
    inMenu->setTable(kMainMenu);
    // The key differs from the visible text "Quit", so the expected "Quorvel beenden" can only
    // come from the key and its table.
    inMenu->setKey("Quit Quorvel");
    menu->addAction(inMenu);
    // Outside the form's object tree, so a search through the form's children alone would not find
    // the action below.
    QObject elsewhere;
    auto* added = new LocalizableToolBarItem("Actions", &elsewhere);
    m_ui.kindLabel->addAction(added);

    localizeLoadedForm(&m_form);
    EXPECT_EQ(owned->text(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(inMenu->text(), QStringLiteral("Quorvel beenden"));
    EXPECT_EQ(added->text(), QStringLiteral("Aktionen"));
}

TEST_F(FormLocalizationTest, LocalizingAgainChangesNothing)
{
    // A trap for repeated lookups: "One" gives "Two", and looking up "Two" would give "Three".
    // Texts that still read "Two" after two passes were translated once.
    const MapTranslator chain({ { { kLocalizable, "One" }, "Two" }, { { kLocalizable, "Two" }, "Three" } });
    auto* item = new LocalizableMenuItem("One", &m_form);
    m_ui.kindLabel->setText("One");
    localizeLoadedForm(&m_form);
    localizeLoadedForm(&m_form);
    EXPECT_EQ(item->text(), "Two");
    EXPECT_EQ(m_ui.kindLabel->text(), "Two");
}

TEST_F(FormLocalizationTest, ButtonsToolTipsAndPlaceholdersAreTranslatedOnce)
{
    // The same chain guards the tool tip, while the other texts go through the German tables and
    // would be spoiled only if the German were a key.
    const MapTranslator chain({ { { kLocalizable, "One" }, "Two" }, { { kLocalizable, "Two" }, "Three" } });
    auto* button = new QPushButton("Cancel", &m_form);
    button->setToolTip("One");
    auto* field = new QLineEdit(&m_form);
    field->setPlaceholderText("Close");
    m_form.setWindowTitle("Preferences");
    localizeLoadedForm(&m_form);
    localizeLoadedForm(&m_form);
    EXPECT_EQ(button->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(button->toolTip(), "Two");
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Schließen"));
    EXPECT_EQ(m_form.windowTitle(), QStringLiteral("Einstellungen"));
}

} // namespace
} // namespace quorvel::test
