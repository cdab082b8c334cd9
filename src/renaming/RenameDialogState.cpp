// Parts: the mode tags, the settings check, the strategy, the preview pass, the reducer.
#include "renaming/RenameDialogState.h"

#include "renaming/GraphemeClusters.h"
#include "platform/StringTables.h"

#include <QSet>

namespace quorvel {

// Turns the dialog's settings into a renaming strategy and a preview of its effect on the listed
// items, and works both out again for each dialog event. The reducer copies the state, lets one
// step set the changed fields and then calls derive, which checks the settings, builds the
// strategy and tries it on the items. That trial can still withdraw the strategy when matching
// runs out of time. The results sit in one block that copies of a state share, so derive replaces
// the block and never edits it in place. The accessors read that block without a check, relying on
// the constructor having filled it.
std::optional<ChangeMode> ChangeMode::fromTag(int tag)
{
    switch (tag) {
    case 0:
        return ChangeMode { Kind::replace, false };
    case 1:
        return ChangeMode { Kind::delete_, false };
    case 2:
        return ChangeMode { Kind::replace, true };
    case 3:
        return ChangeMode { Kind::delete_, true };
    case 4:
        return ChangeMode { Kind::regex, false };
    case 5:
        return ChangeMode { Kind::none, false };
    default:
        return std::nullopt;
    }
}

// Exactly one of `strategy` and `whyNoStrategy` is set once derive has finished. Without a
// strategy `renames` is empty and no preview row has a new name.
struct RenameDialogState::Derived {
    std::shared_ptr<const BasicRenamingStrategy> strategy;
    std::optional<QString> whyNoStrategy;
    std::vector<RenamePreviewRow> preview;
    std::vector<PlannedRename> renames;
};

namespace {

using Derived = RenameDialogState::Derived;

QString text(const char* english)
{
    return localized(QString::fromUtf8(english));
}

// The modification the settings make, or why they make none.
std::variant<NameModification, QString> modification(const RenameDialogState& s)
{
    using Kind = ChangeMode::Kind;
    const bool hasReplacement = s.replacement.has_value();
    switch (s.mode.kind) {
    case Kind::none:
        return NameModification {};
    case Kind::delete_:
        if (s.pattern.isEmpty())
            return text(s.mode.characters ? "Type the characters to delete." : "Type the text to delete.");
        // Locations and the replacement mode are not passed on here; they reach only the deletion
        // of a whole text below.
        if (s.mode.characters)
            return NameModification { NameModification::DeleteCharacters { graphemeClusters(s.pattern) } };
        // Deleting a text is replacing it with an empty one, so it obeys the same mode and
        // locations as a replacement.
        return NameModification { NameModification::Replace { s.pattern, QString(), s.replacementMode, s.locations } };
    case Kind::replace:
        if (s.pattern.isEmpty())
            return text(s.mode.characters ? "Type the characters to replace." : "Type the text to replace.");
        if (!s.mode.characters) {
            // An empty replacement is refused here although it could be carried out: that would be
            // a deletion, which has its own mode.
            if (!hasReplacement || s.replacement->isEmpty())
                return text("Type the text to put in its place.");
            return NameModification { NameModification::Replace {
                s.pattern, *s.replacement, s.replacementMode, s.locations } };
        } else {
            if (!hasReplacement)
                return text("Type the characters to put in their places.");
            // Both sides are counted in grapheme clusters, not in QString units, so a letter with
            // a combining accent counts as one. "abc" against "xy" gives 3 and 2 and is refused.
            const auto from = graphemeClusters(s.pattern);
            const auto to = graphemeClusters(*s.replacement);
            if (from.size() != to.size())
                return text("Type as many characters to put in their places as characters to replace (%1 and %2).")
                    .arg(from.size())
                    .arg(to.size());
            return NameModification { NameModification::ReplaceCharacters { from, to, s.maintainCase } };
        }
    case Kind::regex: {
        // `compile` asks whether to ignore case, the opposite of the setting, hence the negation.
        auto built = RegularExpression::compile(s.pattern, !s.caseSensitive);
        if (auto* problem = std::get_if<QString>(&built))
            return *problem;
        if (!hasReplacement)
            return text("Type what replaces each match (\"$1\" stands for the first group).");
        const auto& expression = std::get<RegularExpressionPtr>(built);
        // Checked before a strategy exists, so that "$3" in an expression with two groups becomes
        // a message in the dialog and not a failure on each name.
        if (auto problem = expression->templateProblem(*s.replacement))
            return *problem;
        return NameModification { NameModification::Regex { expression, *s.replacement, s.replacementMode } };
    }
    }
    // Reached only if the kind holds a value outside the enumeration; it is then treated like
    // `none`.
    return NameModification {};
}

// The first problem found is the one reported, so a fault in the pattern hides a length limit that
// is too small.
std::variant<std::shared_ptr<const BasicRenamingStrategy>, QString> strategyFor(const RenameDialogState& s)
{
    auto name = modification(s);
    if (auto* problem = std::get_if<QString>(&name))
        return *problem;
    BasicRenamingStrategy::Fields f;
    f.name = std::get<NameModification>(std::move(name));
    f.applyToFiles = s.includeFiles;
    f.applyToDirectories = s.includeFolders;
    f.caseSensitive = s.caseSensitive;
    f.prefix = s.prefix;
    f.suffix = s.suffix;
    f.preserveExtensions = s.preserveExtensions;
    // A stored limit counts only while trimming is on: a leftover 5 blocks nothing when it is off.
    // Trimming without a number sets no limit. With it on, 7 is refused and 8 accepted.
    if (s.trimLength)
        f.maxLength = s.maxNameLength;
    f.caseFormat = s.caseFormat;
    if (f.maxLength && *f.maxLength < RenameDialogState::kShortestLengthLimit)
        return text("Names cannot be cut to fewer than %1 characters.").arg(RenameDialogState::kShortestLengthLimit);
    return std::make_shared<const BasicRenamingStrategy>(std::move(f));
}

// An empty `failure` equals neither value, so a row without a failure is not a time-out.
bool isTimeOut(const std::optional<RenameFailure>& failure)
{
    return failure == RenameFailure::timedOut || failure == RenameFailure::budgetExhausted;
}

// A key for comparing names within a folder, not a path to open. The item must have a parent; both
// callers make sure of that.
QByteArray placeOf(const PathPtr& item, const QByteArray& name)
{
    return item->parent()->url().path() + '/' + name;
}

// Two items of one folder given one name: the rename commands never replace an item, so the later
// one will fail. Items that keep their name hold it first. Only the listed items are known here.
void markSharedNames(std::vector<RenamePreviewRow>& rows)
{
    // Names that stay are collected first, so the order of the rows cannot hide a clash with them.
    // With a to b and b to c, b is being given up and neither row gets a note; with a and b both
    // to c, the second does.
    QSet<QByteArray> taken;
    for (const auto& row : rows)
        if (row.item && row.item->parent() && !row.isRenamed())
            taken.insert(placeOf(row.item, row.currentName));
    for (auto& row : rows) {
        if (!row.isRenamed())
            continue;
        const auto place = placeOf(row.item, *row.newName);
        // The note replaces any earlier warning on the row, but the new name stays, so the item is
        // still listed among the renames.
        if (taken.contains(place))
            row.note = text("Another item in this folder has or gets this name; this one cannot be renamed to it.");
        taken.insert(place);
    }
}

// One preview pass under one budget. An expression that runs out of time on any name gives no
// strategy: renaming with it would fail, or hang, part-way through a batch.
void previewInto(Derived& d, const std::vector<PathPtr>& items)
{
    // Shared by all the names, so the work is bounded for the whole list and not just for each
    // name.
    RenameBudget budget;
    d.preview.reserve(items.size());
    for (const auto& item : items) {
        RenamePreviewRow row;
        row.item = item;
        row.currentName = item ? item->name() : QByteArray();
        if (!item || !item->parent()) {
            row.note = text("The root folder cannot be renamed.");
        } else if (d.strategy) {
            auto result = d.strategy->apply(row.currentName, &budget);
            row.newName = std::move(result.name);
            row.failure = result.failure;
            row.note = std::move(result.reason);
            if (isTimeOut(row.failure)) {
                d.whyNoStrategy
                    = text("The regular expression takes too long on \"%1\".").arg(QString::fromUtf8(row.currentName));
                // Later rows see no strategy and skip matching, yet the loop goes on so that each
                // item still gets its row.
                d.strategy.reset();
            }
        }
        d.preview.push_back(std::move(row));
    }
    if (!d.strategy) {
        // Rows before the time-out already have new names; they are cleared so the preview shows
        // no rename that cannot be run. Notes and failures stay.
        for (auto& row : d.preview)
            row.newName.reset();
        return;
    }
    markSharedNames(d.preview);
    for (const auto& row : d.preview)
        if (row.isRenamed())
            d.renames.push_back({ row.item, *row.newName });
}

// One step per event; each sets what its control changed.
void step(RenameDialogState& s, const NameChangeModeUpdated& e)
{
    s.mode = e.mode;
    // Deleting takes no replacement. The text is dropped for good: going back to replacing starts
    // with none.
    if (e.mode.isDelete())
        s.replacement.reset();
}
void step(RenameDialogState& s, const PatternUpdated& e)
{
    s.pattern = e.value;
}
void step(RenameDialogState& s, const ReplacementValueUpdated& e)
{
    s.replacement = e.value;
}
void step(RenameDialogState& s, const ReplacementModeChanged& e)
{
    s.replacementMode = e.mode;
}
void step(RenameDialogState& s, const MatchLocationsChanged& e)
{
    s.locations = e.locations;
}
void step(RenameDialogState& s, const PrefixChanged& e)
{
    // Switching off discards the text, while switching on with an empty field stores an empty
    // string.
    s.prefix = e.enabled ? std::optional<QString>(e.prefix) : std::nullopt;
}
void step(RenameDialogState& s, const SuffixChanged& e)
{
    s.suffix = e.enabled ? std::optional<QString>(e.suffix) : std::nullopt;
}
void step(RenameDialogState& s, const TrimNameToggled& e)
{
    s.trimLength = e.enabled;
}
// An empty field turns trimming off and keeps the last limit, so turning it on again restores it.
void step(RenameDialogState& s, const MaxNameLengthUpdated& e)
{
    if (e.maxLength)
        s.maxNameLength = e.maxLength;
    // Typing a number also turns trimming on, without the toggle.
    s.trimLength = e.maxLength.has_value();
}
void step(RenameDialogState& s, const CaseFormatChanged& e)
{
    s.caseFormat = e.format;
}
void step(RenameDialogState& s, const CaseSensitivityToggled& e)
{
    s.caseSensitive = e.enabled;
}
void step(RenameDialogState& s, const ExtensionPreservationChanged& e)
{
    s.preserveExtensions = e.preserveExtension;
}

} // namespace

RenameDialogState::RenameDialogState(std::vector<PathPtr> items)
    : items(std::move(items))
{
    // Reads the member `items`; the parameter of the same name has been moved from by now.
    derive();
}

void RenameDialogState::derive()
{
    auto d = std::make_shared<Derived>();
    auto made = strategyFor(*this);
    if (auto* problem = std::get_if<QString>(&made))
        d->whyNoStrategy = *problem;
    else
        d->strategy = std::get<std::shared_ptr<const BasicRenamingStrategy>>(std::move(made));
    // Must follow the choice of strategy, which it runs and may take away again, setting the
    // reason in its place.
    previewInto(*d, items);
    m_derived = std::move(d);
}

std::shared_ptr<const BasicRenamingStrategy> RenameDialogState::strategy() const
{
    return m_derived->strategy;
}

std::optional<QString> RenameDialogState::whyNoStrategy() const
{
    return m_derived->whyNoStrategy;
}

// The reference stays good only while a state sharing these derived values lives; calling derive
// again may end it.
const std::vector<RenamePreviewRow>& RenameDialogState::preview() const
{
    return m_derived->preview;
}

const std::vector<PlannedRename>& RenameDialogState::renames() const
{
    return m_derived->renames;
}

std::shared_ptr<const StoreState> RenameDialogState::reduce(const StoreEvent& event) const
{
    const auto* own = eventAs<RenameDialogEvent>(event);
    // Another store's event gives back this very object, so nothing is computed again.
    if (!own)
        return shared_from_this();
    auto next = std::make_shared<RenameDialogState>(*this);
    // The event's type picks the overload, so a new kind of event does not compile until it has a
    // step.
    std::visit([&](const auto& e) { step(*next, e); }, *own);
    // Until this call the copy still points to the old state's strategy and preview.
    next->derive();
    return next;
}

} // namespace quorvel
