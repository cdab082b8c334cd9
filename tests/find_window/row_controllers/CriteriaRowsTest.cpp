/*
 * Drives the criteria rows of the find window through their real widgets and reads the outcome
 * from the store that the four rows share. A click, a popup choice or typed text makes a row turn
 * its controls into a criterion in the store's state. Typed text normally waits for a pause, and
 * flush() applies it at once. A value that cannot be searched for sets invalidPattern and leaves
 * the earlier criterion in force.
 */
#include "find_window/row_controllers/CriteriaRows.h"

#include "find_window/FindWindowState.h"
#include "store/Store.h"

#include "ui_FindWindow.h"

#include "support/WaitUntil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

constexpr auto AND = BooleanOperator::and_;
constexpr auto OR = BooleanOperator::or_;

// The rows over the window's own form, each handed one store.
class CriteriaRowsTest : public ::testing::Test {
protected:
    // setupUi must come first, because it creates the widgets whose pointers the rows take. The
    // rows get their store last, once their controls are in place.
    void SetUp() override
    {
        m_ui.setupUi(&m_window);
        auto& u = m_ui;
        m_name = std::make_unique<NameRow>(u.nameEnabledCheckbox, u.nameSearchTypePopup, u.nameValueTextField,
            u.nameCaseSensitiveCheckbox, u.invalidPatternLabel);
        m_extension
            = std::make_unique<ExtensionRow>(u.extensionEnabledCheckbox, u.extensionTypePopup, u.extensionValueField);
        m_package = std::make_unique<PackageAndVisibilityRow>(
            u.visibilityEnabledCheckbox, u.packageEnabledCheckbox, u.visibilityPopup);
        m_itemType = std::make_unique<ItemTypeRow>(u.packageRequirementEnabledCheckbox, u.packageRequirementPopup);
        m_name->setStore(m_store);
        m_extension->setStore(m_store);
        m_package->setStore(m_store);
        m_itemType->setStore(m_store);
    }

    // The returned reference points into the snapshot that m_last keeps alive. The next call
    // replaces that snapshot, so a value to be compared later has to be copied, as the tests do
    // with before.
    const FindWindowState& state() const
    {
        m_last = m_store->state();
        return stateAs<FindWindowState>(*m_last);
    }
    // Qt sends activated only when a user picks an item, not when code sets the index, so the
    // signal is emitted by hand. It goes out even if the index was already current.
    static void choose(QComboBox* popup, int index)
    {
        popup->setCurrentIndex(index);
        emit popup->activated(index);
    }
    // findData gives -1 for an unknown key. The assertion then leaves only this helper, and the
    // test runs on with the old item, marked as failed.
    void chooseName(const QString& key)
    {
        const int index = m_ui.nameSearchTypePopup->findData(key);
        ASSERT_GE(index, 0) << key.toStdString();
        choose(m_ui.nameSearchTypePopup, index);
    }
    // Replaces the text key by key, with Return between the lines, since each line is one term.
    // "one\n" splits into "one" and an empty text, so it ends with Return and leaves a blank
    // second line.
    void typeName(const QString& text)
    {
        m_ui.nameValueTextField->clear();
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(m_ui.nameValueTextField, Qt::Key_Return);
            QTest::keyClicks(m_ui.nameValueTextField, lines[i]);
        }
    }

    // Members are destroyed in reverse order, so the rows go before the store and before the
    // window that owns their widgets.
    QMainWindow m_window;
    Ui::FindWindow m_ui;
    std::shared_ptr<Store> m_store = Store::create(std::make_shared<const FindWindowState>());
    // Mutable because state() is const and still has to keep the snapshot.
    mutable std::shared_ptr<const StoreState> m_last;
    std::unique_ptr<NameRow> m_name;
    std::unique_ptr<ExtensionRow> m_extension;
    std::unique_ptr<PackageAndVisibilityRow> m_package;
    std::unique_ptr<ItemTypeRow> m_itemType;
};

struct NameCase {
    const char* key;
    QString text;
    NameSearchOption option;
    bool negated;
};

TEST_F(CriteriaRowsTest, TheNameRowFiresTheOptionOfTheChosenItem)
{
    // A blank line stays in the option as an empty term, so the row passes the lines on as they
    // are. "not-contains-or" gives the same option as "contains-or" and sets negate beside it. An
    // empty field is a valid length of 0.
    const NameCase cases[] = {
        { "contains-or", "one\ntwo\nthree", NameSearchOption::contains({ "one", "two", "three" }, OR), false },
        { "contains-or", "one\n", NameSearchOption::contains({ "one", "" }, OR), false },
        { "contains-and", "a\nb", NameSearchOption::contains({ "a", "b" }, AND), false },
        { "not-contains-or", "a\nb", NameSearchOption::contains({ "a", "b" }, OR), true },
        { "starts-or", "a", NameSearchOption::startsWith({ "a" }, OR), false },
        { "ends-or", "a\nb", NameSearchOption::endsWith({ "a", "b" }, OR), false },
        { "is", "a\nb", NameSearchOption::is({ "a", "b" }), false },
        { "length", "12", NameSearchOption::length(12), false },
        { "length", "", NameSearchOption::length(0), false },
    };
    // Clicked once, outside the loop, because a second click would untick the row and clear the
    // criterion.
    m_ui.nameEnabledCheckbox->click();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text.toStdString());
        // The item is chosen before the text is typed, since entering or leaving the length item
        // empties the field.
        chooseName(QString::fromLatin1(c.key));
        typeName(c.text);
        m_name->flush();
        ASSERT_TRUE(state().criteria.name);
        EXPECT_EQ(state().criteria.name->options, c.option);
        EXPECT_EQ(state().criteria.name->negate, c.negated);
    }
}

// Titles change with the language, so the option has to come from the item's data. A row that
// looked for the word "is" in a title would find it in each item here.
TEST_F(CriteriaRowsTest, TheRowsKeyOnTheItemsNotOnTheirTitles)
{
    // Titles as a translation might give them: "is" inside the length item, no English words.
    for (int i = 0; i < m_ui.nameSearchTypePopup->count(); ++i)
        m_ui.nameSearchTypePopup->setItemText(i, QStringLiteral("this is %1").arg(i));
    m_ui.nameEnabledCheckbox->click();
    chooseName("length");
    typeName("3");
    m_name->flush();
    ASSERT_TRUE(state().criteria.name);
    EXPECT_EQ(state().criteria.name->options, NameSearchOption::length(3));
    chooseName("not-contains-or");
    typeName("x");
    m_name->flush();
    EXPECT_EQ(state().criteria.name->options, NameSearchOption::contains({ "x" }, OR));
    EXPECT_TRUE(state().criteria.name->negate);
}

TEST_F(CriteriaRowsTest, TypingFiresOnceAfterThePause)
{
    m_ui.nameEnabledCheckbox->click();
    chooseName("contains-or");
    typeName("x");
    // Starts from a valid term already in force, because typing into a refused field is applied
    // without the pause.
    m_name->flush();
    typeName("a\nb\nc");
    EXPECT_EQ(state().criteria.name->options, NameSearchOption::contains({ "x" }, OR)) << "nothing before the pause";
    // There is no flush here, so the pause itself has to apply the text, and the three lines
    // arrive together as one option.
    ASSERT_TRUE(test::waitUntil([&] {
        return state().criteria.name->options == NameSearchOption::contains({ "a", "b", "c" }, OR);
    }));
}

TEST_F(CriteriaRowsTest, TheLengthOptionFiresAtOnceAndTakesDigitsOnly)
{
    m_ui.nameEnabledCheckbox->click();
    m_ui.nameCaseSensitiveCheckbox->click();
    typeName("abc");
    m_name->flush();
    chooseName("length");
    EXPECT_TRUE(m_ui.nameValueTextField->toPlainText().isEmpty());
    EXPECT_FALSE(m_ui.nameCaseSensitiveCheckbox->isEnabled());
    ASSERT_TRUE(state().criteria.name) << "choosing length applies it at once";
    EXPECT_EQ(state().criteria.name->options, NameSearchOption::length(0));
    // Letter case means nothing to a count, so the criterion carries false while the box is
    // disabled.
    EXPECT_FALSE(state().criteria.name->caseSensitive);

    // The dash, the letter and the space are dropped, so the digits on either side join up as 12.
    QTest::keyClicks(m_ui.nameValueTextField, "1-a2 ");
    EXPECT_EQ(m_ui.nameValueTextField->toPlainText(), "12");
    m_name->flush();
    EXPECT_EQ(state().criteria.name->options, NameSearchOption::length(12));

    chooseName("contains-or");
    EXPECT_TRUE(m_ui.nameValueTextField->toPlainText().isEmpty()) << "leaving length empties the field";
    EXPECT_TRUE(m_ui.nameCaseSensitiveCheckbox->isEnabled());
    // The digit filter must go when the length item does, or the x would be lost here.
    QTest::keyClicks(m_ui.nameValueTextField, "x1");
    EXPECT_EQ(m_ui.nameValueTextField->toPlainText(), "x1");
}

TEST_F(CriteriaRowsTest, ABadExpressionIsShownAndKeepsTheCriterionInForce)
{
    m_ui.nameEnabledCheckbox->click();
    chooseName("contains-or");
    typeName("keep");
    m_name->flush();
    chooseName("matches"); // applies "keep" as an expression at once
    const auto before = state().criteria.name;
    ASSERT_TRUE(before);
    ASSERT_TRUE(std::holds_alternative<NameSearchOption::Matches>(before->options.value));

    // The open group does not compile. The row reports that in the state and on the form, and the
    // expression made from "keep" stays the criterion.
    typeName("(unbalanced");
    m_name->flush();
    EXPECT_TRUE(state().invalidPattern);
    EXPECT_EQ(state().criteria.name, before);
    EXPECT_FALSE(m_ui.invalidPatternLabel->text().isEmpty());
    EXPECT_FALSE(m_ui.nameValueTextField->styleSheet().isEmpty()) << "the field is marked";

    // Unticking clears the criterion and the mark, whatever the field holds.
    m_ui.nameEnabledCheckbox->click();
    // Both have to be cleared: an invalidPattern left behind would keep Search off because of a
    // field that is no longer in use.
    EXPECT_FALSE(state().criteria.name);
    EXPECT_FALSE(state().invalidPattern);
    EXPECT_TRUE(m_ui.invalidPatternLabel->text().isEmpty());
    EXPECT_TRUE(m_ui.nameValueTextField->styleSheet().isEmpty());

    m_ui.nameEnabledCheckbox->click();
    // The popup still stands on the expression item, so this text is read as a pattern.
    typeName("^a.*z$");
    m_name->flush();
    ASSERT_TRUE(state().criteria.name);
    EXPECT_TRUE(std::holds_alternative<NameSearchOption::Matches>(state().criteria.name->options.value));
    EXPECT_FALSE(state().invalidPattern);
}

TEST_F(CriteriaRowsTest, AValueThatCannotBeSearchedForIsRefusedInTheField)
{
    struct Row {
        const char* key;
        QString text;
    };
    // 18446744073709551616 is 2^64, the first number too large for a 64-bit count. A lone line
    // break gives two empty terms, which leaves as little to search for as an empty field.
    const Row rows[] = {
        { "length", "99999999999999999999" }, // would wrap to 0 and find everything
        { "length", "18446744073709551616" },
        { "contains-or", "" },
        { "contains-and", "\n" },
        { "starts-or", "" },
        { "is", "" },
    };
    m_ui.nameEnabledCheckbox->click();
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.key) + " \"" + r.text.toStdString() + "\"");
        // Each round first puts a valid term in force, so a refusal seen later comes from this
        // row's value and not from the row before.
        chooseName("contains-or");
        typeName("keep");
        m_name->flush();
        ASSERT_FALSE(state().invalidPattern);
        chooseName(QString::fromLatin1(r.key));
        // Copied after the item is chosen, because the choice itself can replace the criterion:
        // picking length turns "keep" into a length of 0.
        const auto before = state().criteria.name;
        // Sets the whole text in one step. Typed digit by digit, the number would pass through
        // shorter values that are valid counts.
        m_ui.nameValueTextField->setPlainText(r.text);
        m_name->flush();
        EXPECT_TRUE(state().invalidPattern) << "Search is off";
        EXPECT_FALSE(m_ui.invalidPatternLabel->text().isEmpty()) << "the reason is shown";
        EXPECT_FALSE(m_ui.nameValueTextField->styleSheet().isEmpty()) << "the field is marked";
        EXPECT_EQ(state().criteria.name, before) << "the value never reaches the criterion";
    }
    // The largest count that fits is a count.
    chooseName("length");
    // This is 2^64 - 1, one below the number refused above.
    m_ui.nameValueTextField->setPlainText("18446744073709551615");
    m_name->flush();
    EXPECT_FALSE(state().invalidPattern);
    EXPECT_EQ(state().criteria.name->options, NameSearchOption::length(18446744073709551615ULL));
    EXPECT_TRUE(m_ui.invalidPatternLabel->text().isEmpty());
}

TEST_F(CriteriaRowsTest, AMendedValueTurnsSearchOnAtOnce)
{
    m_ui.nameEnabledCheckbox->click(); // ticked with no term
    EXPECT_TRUE(state().invalidPattern);
    // No flush and no wait: the first key that makes a refused field valid is applied at once, so
    // Search does not stay off for the length of the pause. No item was chosen either, so this
    // also shows that a fresh form starts on contains with OR.
    QTest::keyClicks(m_ui.nameValueTextField, "r");
    EXPECT_FALSE(state().invalidPattern) << "not after the pause";
    EXPECT_EQ(state().criteria.name->options, NameSearchOption::contains({ "r" }, OR));
    EXPECT_TRUE(m_ui.invalidPatternLabel->text().isEmpty());
}

TEST_F(CriteriaRowsTest, TheOtherRowsReadTheirControls)
{
    auto& u = m_ui;
    u.extensionEnabledCheckbox->click();
    QTest::keyClicks(u.extensionValueField, ".txt");
    m_extension->flush();
    // The dot is stored as typed, since the matcher ignores it when it compares. The extra
    // parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(state().criteria.extension, (SearchDescriptor::ExtensionCriterion { ".txt", false }));
    // Index 1 is the negated form. The value stays and only negate changes, without a flush.
    choose(u.extensionTypePopup, 1);
    EXPECT_EQ(state().criteria.extension, (SearchDescriptor::ExtensionCriterion { ".txt", true }));
    choose(u.extensionTypePopup, 0);
    EXPECT_EQ(state().criteria.extension->negate, false);
    u.extensionEnabledCheckbox->click();
    EXPECT_FALSE(state().criteria.extension);

    u.visibilityEnabledCheckbox->click();
    EXPECT_EQ(state().criteria.invisible, true) << "index 0 is invisible";
    choose(u.visibilityPopup, 1);
    EXPECT_EQ(state().criteria.invisible, false);
    u.visibilityEnabledCheckbox->click();
    // This asks whether the optional holds a value, while the check before it asks whether the
    // value is false. An unticked row must leave no value, because false would still demand
    // visible items.
    EXPECT_FALSE(state().criteria.invisible);

    // This box decides whether package contents are included. The packageRequirement controls
    // below feed isPackage, a separate criterion on the item itself.
    u.packageEnabledCheckbox->click();
    EXPECT_TRUE(state().criteria.includePackageContents);

    u.packageRequirementEnabledCheckbox->click();
    EXPECT_EQ(state().criteria.isPackage, true) << "index 0 requires packages";
    choose(u.packageRequirementPopup, 1);
    EXPECT_EQ(state().criteria.isPackage, false);
}

} // namespace
} // namespace quorvel
