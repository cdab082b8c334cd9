// BasicRenamingStrategy: the one renaming strategy, made from the Rename dialog's settings.
// Immutable once made (its fields are fixed at construction, so a literal search is compiled once);
// apply runs on any thread. Held by shared_ptr.
#pragma once

#include "renaming/RegularExpression.h"
#include "renaming/RenamingStrategy.h"

#include <QStringList>

#include <optional>
#include <variant>

namespace quorvel {

/// What is done to the base name.
struct NameModification {
    /// Occurrences of `text`, taken literally, become `replacement`, also literal.
    struct Replace {
        QString text;
        QString replacement;
        ReplacementMode mode = ReplacementMode::first;
        MatchLocation location = MatchLocation::everywhere;
    };
    /// Matches of `expression` become `replacementTemplate` ("$1" is group 1).
    struct Regex {
        RegularExpressionPtr expression;
        QString replacementTemplate;
        ReplacementMode mode = ReplacementMode::first;
    };
    /// Each character (grapheme cluster) from[i] becomes to[i], pair after pair, while both lists
    /// have an element at i. `maintainCase` is carried, not read.
    struct ReplaceCharacters {
        QStringList from;
        QStringList to;
        bool maintainCase = false;
    };
    /// Every listed character (grapheme cluster) is dropped.
    struct DeleteCharacters {
        QStringList characters;
    };
    struct None { };

    std::variant<Replace, Regex, ReplaceCharacters, DeleteCharacters, None> value = None {};
};

class BasicRenamingStrategy final : public RenamingStrategy {
public:
    struct Fields {
        NameModification name;
        std::optional<QString> prefix;
        /// Put behind the modified base name, before a kept extension.
        std::optional<QString> suffix;
        bool applyToFiles = true; ///< carried for the caller; apply does not read it
        bool applyToDirectories = true; ///< carried for the caller; apply does not read it
        bool preserveExtensions = true;
        /// Whether the replace modification matches case; a Regex brings its own options.
        bool caseSensitive = true;
        /// The longest new name in characters as people see them (grapheme clusters).
        std::optional<int> maxLength;
        std::optional<CaseFormat> caseFormat;
        /// The ICU locale whose case rules apply; empty: the user's locale when the strategy is made.
        QByteArray locale;
    };

    BasicRenamingStrategy()
        : BasicRenamingStrategy(Fields {})
    {
    }
    explicit BasicRenamingStrategy(Fields fields);

    const Fields& fields() const { return m_fields; }
    RenameResult apply(const QByteArray& to, RenameBudget* budget = nullptr) const override;

private:
    std::optional<icu::UnicodeString> modified(
        const icu::UnicodeString& base, RenameBudget* budget, RenameResult& failure) const;

    Fields m_fields;
    // The literal search of Replace, or the Regex's expression, compiled once.
    RegularExpressionPtr m_expression;
    icu::UnicodeString m_template;
    ReplacementMode m_mode = ReplacementMode::first;
    std::optional<QString> m_buildError;
};

} // namespace quorvel
