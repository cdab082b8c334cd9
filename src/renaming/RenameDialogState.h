// RenameDialogState: the items a Rename dialog renames and every setting of the dialog, with what
// follows from them: the strategy (or why there is none) and the preview of every item. Immutable
// once made; the derived values are made with the state, by the constructor and the reducer. Any
// thread. Copies share the derived values.
#pragma once

#include "renaming/BasicRenamingStrategy.h"
#include "renaming/RenameDialogEvent.h"
#include "store/StoreState.h"
#include "utilities/Path.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

/// One item of the preview.
struct RenamePreviewRow {
    PathPtr item;
    /// The item's name as it is (raw bytes).
    QByteArray currentName;
    /// None when there is no strategy or it gave no name for this item.
    std::optional<QByteArray> newName;
    /// Why it gave no name (see `failure`), or a warning that comes with the new name (it hides the
    /// item; another listed item of the folder has or gets it too); empty when there is nothing to say.
    QString note;
    std::optional<RenameFailure> failure;

    /// Whether renaming changes this item: there is a new name and it differs from the old.
    bool isRenamed() const { return newName && *newName != currentName; }
};

/// An item whose name changes, and its new name.
struct PlannedRename {
    PathPtr item;
    QByteArray newName;
};

struct RenameDialogState final : StoreState {
    explicit RenameDialogState(std::vector<PathPtr> items);

    std::vector<PathPtr> items;
    ChangeMode mode;
    QString pattern;
    std::optional<QString> replacement;
    MatchLocation locations = MatchLocation::everywhere;
    ReplacementMode replacementMode = ReplacementMode::first;
    std::optional<QString> prefix = QString();
    std::optional<QString> suffix = QString();
    bool trimLength = false;
    std::optional<int> maxNameLength;
    bool caseSensitive = true;
    bool maintainCase = false;
    bool preserveExtensions = true;
    std::optional<CaseFormat> caseFormat;
    bool includeFiles = true;
    bool includeFolders = false;

    /// Names cannot be limited to fewer characters than this.
    static constexpr int kShortestLengthLimit = 8;

    /// Whether the dialog may execute: exactly when there is a strategy.
    bool isValid() const { return strategy() != nullptr; }
    /// The strategy the settings make; none while they make none (then `whyNoStrategy` says why).
    /// The same immutable strategy for this state on every read.
    std::shared_ptr<const BasicRenamingStrategy> strategy() const;
    /// Text for people; none when there is a strategy.
    std::optional<QString> whyNoStrategy() const;
    /// Every item, in the order of `items`.
    const std::vector<RenamePreviewRow>& preview() const;
    /// The items whose name changes, in the order of `items`: what the preview marks, the count
    /// shows and the commands rename.
    const std::vector<PlannedRename>& renames() const;

    std::shared_ptr<const StoreState> reduce(const StoreEvent& event) const override;

    /// Makes the derived values again from the fields; the reducer calls it after each change.
    void derive();

    struct Derived;

private:
    std::shared_ptr<const Derived> m_derived;
};

} // namespace quorvel
