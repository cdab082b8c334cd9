// RenamingStrategy: turns one file name into a new one, or says why it cannot. The Rename dialog
// makes one; the preview and the rename commands call it for the last component of each item.
// Immutable once made; apply may run on any number of threads at once. Held by shared_ptr.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace quorvel {

/// Which matches are replaced.
enum class ReplacementMode { first, last, all };
/// Where a plain search text must match.
enum class MatchLocation { beginning, end, everywhere };
/// A case conversion of a whole name; also the argument of the List Window's change-case command.
enum class CaseFormat { lower, upper, title };

/// Why a strategy gave no new name.
enum class RenameFailure {
    notUtf8, ///< the name's bytes are not UTF-8; it is left as it is
    timedOut, ///< a match ran past its time limit
    budgetExhausted, ///< the pass this name belongs to ran out of matching time
    matchFailed, ///< the expression engine refused the match or the template
    refusedName, ///< the result cannot be a file name (refusedNameReason)
};

/// The new name, or why there is none. `reason` is text for people: the failure, or a warning that
/// comes with a new name (a name that hides the item); empty when there is nothing to say.
struct RenameResult {
    std::optional<QByteArray> name;
    std::optional<RenameFailure> failure;
    QString reason;

    explicit operator bool() const { return name.has_value(); }
    static RenameResult renamed(QByteArray newName, QString warning = {});
    static RenameResult failed(RenameFailure why, QString reason);
};

/// The matching work one pass over many names may do (a preview), counted in the expression
/// engine's steps so that it is the same on every machine. Shared by the threads of one pass.
class RenameBudget {
public:
    /// About a second of heavy matching on a current machine.
    static constexpr std::int64_t kDefaultSteps = 6000;
    explicit RenameBudget(std::int64_t steps = kDefaultSteps)
        : m_left(steps)
    {
    }
    /// Takes `steps`; false once the budget is spent (and from then on).
    bool spend(std::int64_t steps) { return m_left.fetch_sub(steps) - steps >= 0; }
    bool isExhausted() const { return m_left.load() < 0; }

private:
    std::atomic<std::int64_t> m_left;
};

class RenamingStrategy {
public:
    virtual ~RenamingStrategy() = default;
    /// The new name for the file name `to` (one component, raw bytes). `budget`, when given, is
    /// shared by every name of one pass; without it only the per-match time limit applies.
    virtual RenameResult apply(const QByteArray& to, RenameBudget* budget = nullptr) const = 0;
};

using RenamingStrategyPtr = std::shared_ptr<const RenamingStrategy>;

} // namespace quorvel
