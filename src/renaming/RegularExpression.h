// RegularExpression: one ICU pattern compiled once and shared by every name and thread that uses
// it (each match gets a matcher of its own). Immutable; any thread; held by shared_ptr.
#pragma once

#include "renaming/RenamingStrategy.h"

#include <unicode/unistr.h>

#include <memory>
#include <variant>

U_NAMESPACE_BEGIN
class RegexPattern;
class RegexMatcher;
U_NAMESPACE_END

namespace quorvel {

class RegularExpression;
using RegularExpressionPtr = std::shared_ptr<const RegularExpression>;

class RegularExpression {
public:
    /// The engine's steps one match may take before it gives up (each step is about 0.15 ms of
    /// backtracking here): long enough for any sane name, short enough to keep typing smooth.
    static constexpr std::int32_t kMatchTimeLimit = 300;

    /// The compiled expression, or why `pattern` is not one (text for people).
    static std::variant<RegularExpressionPtr, QString> compile(const QString& pattern, bool caseInsensitive);
    /// An expression that matches `text` literally, anchored as `location` says.
    static std::variant<RegularExpressionPtr, QString> literal(
        const QString& text, MatchLocation location, bool caseInsensitive);
    /// `text` as a replacement template that inserts it literally ("US$5" is not a group reference).
    static QString literalTemplate(const QString& text);

    ~RegularExpression();
    const QString& pattern() const { return m_pattern; }
    int groupCount() const;
    /// Why `replacementTemplate` cannot be used with this expression (a "$" that names no group,
    /// "$3" where there are two groups, an unknown "${name}"); none when it can.
    std::optional<QString> templateProblem(const QString& replacementTemplate) const;

    /// `subject` with its first, last or every match replaced by the template (text is the
    /// result; RenameResult carries the failure). Matching always sees the whole subject, so
    /// look-behind and anchors keep their context.
    std::variant<icu::UnicodeString, RenameResult> replace(const icu::UnicodeString& subject,
        const icu::UnicodeString& replacementTemplate, ReplacementMode mode, RenameBudget* budget,
        std::int32_t timeLimit = kMatchTimeLimit) const;

    /// A matcher of its own for one thread (the pattern is shared, a matcher never is); none when
    /// the engine cannot make one. Set its time limit before matching.
    std::unique_ptr<icu::RegexMatcher> newMatcher() const;

    RegularExpression(const RegularExpression&) = delete;
    RegularExpression& operator=(const RegularExpression&) = delete;

private:
    RegularExpression(QString pattern, std::unique_ptr<icu::RegexPattern> compiled);
    QString m_pattern;
    std::unique_ptr<icu::RegexPattern> m_compiled;
};

} // namespace quorvel
