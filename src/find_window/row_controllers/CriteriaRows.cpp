/*
 * Turns the rows of search criteria into store events. Each row borrows its widgets, listens for
 * what the person does and fires one event with the row's whole current setting, so the reducer
 * needs no earlier event to understand it. Boxes and pop-ups act at once, while typed text waits
 * for a debouncer that flush() can cut short. The name row also checks its value first, and
 * reports a refusal instead of a criterion when it cannot be used. Until a row has its store, it
 * fires nothing.
 */
#include "find_window/row_controllers/CriteriaRows.h"

#include "renaming/RegularExpression.h"
#include "find_window/FindWindowState.h"
#include "platform/StringTables.h"
#include "store/Store.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace quorvel {

namespace {

// A missing box and a partly checked one both count as off.
bool isOn(const QCheckBox* box)
{
    return box && box->checkState() == Qt::Checked;
}

} // namespace

// The order must match the pop-up's items, since the constructor pairs them by position. The
// spelling matters too: "-or" at the end selects how terms are joined, and "not-" at the start
// marks the criterion as negated.
const QStringList& NameRow::optionKeys()
{
    static const QStringList keys { QStringLiteral("contains-or"), QStringLiteral("contains-and"),
        QStringLiteral("not-contains-or"), QStringLiteral("starts-or"), QStringLiteral("ends-or"), QStringLiteral("is"),
        QStringLiteral("matches"), QStringLiteral("length") };
    return keys;
}

NameRow::NameRow(QCheckBox* enabledCheckbox, QComboBox* searchTypePopup, QPlainTextEdit* valueTextField,
    QCheckBox* caseSensitiveCheckbox, QLabel* problemLabel)
    : m_enabled(enabledCheckbox)
    , m_searchType(searchTypePopup)
    , m_value(valueTextField)
    , m_caseSensitive(caseSensitiveCheckbox)
    , m_problem(problemLabel)
{
    // The key is stored with the item, so translated item texts play no part. An item beyond the
    // list gets no key, and somethingChanged() then ignores it.
    const auto& keys = optionKeys();
    for (int i = 0; i < m_searchType->count() && i < keys.size(); ++i)
        m_searchType->setItemData(i, keys[i]);
    // clicked() and activated() report the person's actions only; setting these widgets from code
    // fires no event.
    QObject::connect(m_enabled, &QCheckBox::clicked, m_enabled, [this] { somethingChanged(Sender::other); });
    QObject::connect(m_caseSensitive, &QCheckBox::clicked, m_caseSensitive, [this] { somethingChanged(Sender::other); });
    QObject::connect(m_searchType, &QComboBox::activated, m_searchType, [this] { somethingChanged(Sender::popup); });
    // This signal also comes when code sets the text, which is why m_settingText exists.
    QObject::connect(m_value, &QPlainTextEdit::textChanged, m_value, [this] { textChanged(); });
}

void NameRow::textChanged()
{
    // Set while this class replaces or clears the text itself; without it the correction below
    // would call this method again from within.
    if (m_settingText)
        return;
    if (m_isCheckingLength) {
        // The length takes digits only; anything else is refused with a beep.
        const QString text = m_value->toPlainText();
        QString digits;
        // isDigit() is also true for digits of other scripts; the bound of 128 leaves 0 to 9.
        // "1a2" becomes "12".
        for (const QChar c : text)
            if (c.isDigit() && c.unicode() < 128)
                digits += c;
        if (digits != text) {
            QApplication::beep();
            m_settingText = true;
            m_value->setPlainText(digits);
            // Replacing the text puts the cursor at the start, so the next digit would otherwise
            // land in front of the others.
            m_value->moveCursor(QTextCursor::End);
            m_settingText = false;
        }
    }
    // Each keystroke restarts the pause, so a quickly typed word gives one event, not one per
    // letter.
    m_debouncer.setHandler([this] { somethingChanged(Sender::other); });
    m_debouncer.renewInterval();
    // A value mended turns Search back on at once, not after the pause; one going bad waits for
    // the pause, so a "(" still being typed is not flagged.
    if (m_showsInvalidPattern && m_searchType && !parse(m_searchType->currentData().toString(), isOn(m_caseSensitive)).problem)
        flush();
}

// Reads the field and builds the option, but changes no widget and fires nothing, which lets
// textChanged() use it as a trial. When `problem` is set, the option must not be used.
NameRow::Parsed NameRow::parse(const QString& key, bool caseSensitive) const
{
    const QString text = m_value->toPlainText();
    // Each line is one term. Even an empty field gives a list of one empty string.
    const QStringList terms = text.split(QLatin1Char('\n'));
    const BooleanOperator join = key.endsWith(QLatin1String("-or")) ? BooleanOperator::or_ : BooleanOperator::and_;
    Parsed parsed;
    if (key == QLatin1String("length")) {
        bool fits = false;
        // The conversion fails for an empty field as well as for overflow, so the two are told
        // apart by the text. "" gives a length of 0 without a problem, "12" gives 12, and twenty
        // nines exceed 64 bits and are refused.
        const auto count = text.toULongLong(&fits);
        // An empty field is no minimum; digits that overflow would silently become 0.
        if (!text.isEmpty() && !fits)
            parsed.problem = localized(QStringLiteral("The number of characters is too large."));
        parsed.option = NameSearchOption::length(fits ? count : 0);
        return parsed;
    }
    if (key == QLatin1String("matches")) {
        // Only the first line is taken as the expression; further lines are ignored.
        auto compiled = RegularExpression::compile(terms.value(0), !caseSensitive);
        if (auto* reason = std::get_if<QString>(&compiled))
            parsed.problem = *reason; // a whole sentence that says what is wrong
        else
            parsed.option = NameSearchOption::matches(std::get<RegularExpressionPtr>(compiled));
        return parsed;
    }
    // Matching the end of the key catches "not-contains-or" as well; the negation is worked out
    // separately in somethingChanged().
    if (key.endsWith(QLatin1String("contains-or")) || key == QLatin1String("contains-and"))
        parsed.option = NameSearchOption::contains(terms, join);
    else if (key == QLatin1String("starts-or"))
        parsed.option = NameSearchOption::startsWith(terms, join);
    else if (key == QLatin1String("ends-or"))
        parsed.option = NameSearchOption::endsWith(terms, join);
    else
        parsed.option = NameSearchOption::is(terms);
    // One term with text is enough, so a blank line among names is accepted, while a field of
    // nothing but line breaks is refused. Spaces count as text.
    if (std::all_of(terms.begin(), terms.end(), [](const QString& t) { return t.isEmpty(); }))
        parsed.problem = localized(QStringLiteral("Type a name to search for."));
    return parsed;
}

void NameRow::flush()
{
    // With nothing pending there is no event, so calling this before each search does not repeat
    // the last criterion.
    if (m_debouncer.isPending())
        m_debouncer.flush();
}

// Checks the whole row and fires a single event: the criterion switched off, a refusal, or the new
// criterion. Sender::popup marks a change of search type, which may also change what the field
// accepts.
void NameRow::somethingChanged(Sender sender)
{
    if (!m_store || !m_searchType || m_searchType->currentIndex() < 0)
        return;
    const QString key = m_searchType->currentData().toString();
    if (!optionKeys().contains(key))
        return;
    if (sender == Sender::popup) {
        const bool wasLength = m_isCheckingLength;
        m_isCheckingLength = key == QLatin1String("length");
        m_caseSensitive->setEnabled(!m_isCheckingLength);
        // Text and a number of characters cannot stand in for each other, so the field is cleared
        // on entering or leaving the length type. Going from "contains-or" to "starts-or" keeps
        // the terms.
        if (m_isCheckingLength != wasLength) {
            m_settingText = true;
            m_value->clear();
            m_settingText = false;
        }
    }
    // Under the field it is about, and only while there is something to say: no empty row.
    if (m_problem) {
        m_problem->clear();
        m_problem->hide();
    }
    // The marks of an earlier refusal are removed before the value is checked again, so they also
    // disappear when the box is unticked.
    m_value->setStyleSheet(QString());
    m_showsInvalidPattern = false;
    const bool enabled = isOn(m_enabled);
    const bool caseSensitive = isOn(m_caseSensitive);
    const bool negated = key.startsWith(QLatin1String("not-"));
    // Unticking the box always clears the criterion, whatever the field holds.
    if (!enabled) {
        m_store->fire(NameCriterionUpdated { false, NameSearchOption {}, caseSensitive, negated });
        return;
    }
    const Parsed parsed = parse(key, caseSensitive);
    if (parsed.problem) {
        m_value->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid #b00020; }"));
        if (m_problem) {
            m_problem->setText(*parsed.problem);
            m_problem->show();
        }
        m_showsInvalidPattern = true;
        // The criterion in force stays; Search is off until the field is mended.
        if (key == QLatin1String("matches"))
            m_store->fire(InvalidRegexPatternEntered {});
        else
            m_store->fire(NameValueRefused {});
        return;
    }
    // The disabled case box may still be ticked from before, so its value is masked for a length.
    m_store->fire(NameCriterionUpdated { true, parsed.option, caseSensitive && !m_isCheckingLength, negated });
}

ExtensionRow::ExtensionRow(QCheckBox* enabledCheckbox, QComboBox* typePopup, QLineEdit* valueField)
    : m_enabled(enabledCheckbox)
    , m_type(typePopup)
    , m_value(valueField)
{
    QObject::connect(m_enabled, &QCheckBox::clicked, m_enabled, [this] { onChange(); });
    QObject::connect(m_type, &QComboBox::activated, m_type, [this] { onChange(); });
    // textEdited() is sent for typing but not for text set by code, so this row needs no guard
    // like the name row's.
    QObject::connect(m_value, &QLineEdit::textEdited, m_value, [this] {
        m_debouncer.setHandler([this] { onChange(); });
        m_debouncer.renewInterval();
    });
}

// Sends a delayed edit now; doSearching() relies on this to search for the extension just typed.
void ExtensionRow::flush()
{
    if (m_debouncer.isPending())
        m_debouncer.flush();
}

void ExtensionRow::onChange()
{
    // Sent for an unticked box too, because that is how the reducer learns to drop the criterion.
    // The pop-up's second item, index 1, negates the match.
    if (m_store)
        m_store->fire(ExtensionCriterionUpdated { isOn(m_enabled), m_value->text(), m_type->currentIndex() == 1 });
}

// Holds two independent criteria: the visibility box with its pop-up, and the package box alone.
// Each has its own handler, so changing one does not resend the other.
PackageAndVisibilityRow::PackageAndVisibilityRow(
    QCheckBox* visibilityEnabledCheckbox, QCheckBox* packageEnabledCheckbox, QComboBox* visibilityPopup)
    : m_visibilityEnabled(visibilityEnabledCheckbox)
    , m_packageEnabled(packageEnabledCheckbox)
    , m_visibility(visibilityPopup)
{
    QObject::connect(m_visibilityEnabled, &QCheckBox::clicked, m_visibilityEnabled, [this] { onVisibilityFieldsChanged(); });
    QObject::connect(m_visibility, &QComboBox::activated, m_visibility, [this] { onVisibilityFieldsChanged(); });
    QObject::connect(m_packageEnabled, &QCheckBox::clicked, m_packageEnabled, [this] { onPackageFieldChanged(); });
}

void PackageAndVisibilityRow::onVisibilityFieldsChanged()
{
    // The first item, index 0, asks for invisible items and any other for visible ones, so the
    // form's order must stay as it is.
    if (m_store)
        m_store->fire(VisibiltyCriterionUpdated { isOn(m_visibilityEnabled), m_visibility->currentIndex() == 0 });
}

void PackageAndVisibilityRow::onPackageFieldChanged()
{
    // There is no separate enabled flag here: the box itself is the value, and unticked means
    // false.
    if (m_store)
        m_store->fire(PackageCriterionUpdated { isOn(m_packageEnabled) });
}

ItemTypeRow::ItemTypeRow(QCheckBox* packageRequirementEnabledCheckbox, QComboBox* packageRequirementPopup)
    : m_requirementEnabled(packageRequirementEnabledCheckbox)
    , m_requirement(packageRequirementPopup)
{
    QObject::connect(
        m_requirementEnabled, &QCheckBox::clicked, m_requirementEnabled, [this] { packageRequirementCriterionChanged(); });
    QObject::connect(m_requirement, &QComboBox::activated, m_requirement, [this] { packageRequirementCriterionChanged(); });
}

void ItemTypeRow::packageRequirementCriterionChanged()
{
    // Index 0 requires packages and the other choice excludes them. With the box unticked the
    // pop-up's value is still sent, but the reducer ignores it and clears the criterion.
    if (m_store)
        m_store->fire(PackageRequirementCriterionUpdated { isOn(m_requirementEnabled), m_requirement->currentIndex() == 0 });
}

} // namespace quorvel
