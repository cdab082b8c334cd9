// SearchDescriptor: what one Find Window search looks for (name, extension, visibility, packages),
// and NameSearchOption, the name criterion's test. Plain values; any thread. The walk does not call
// test() per entry: it prepares a NameMatcher once per search (NameMatcher.h).
#pragma once

#include "renaming/RegularExpression.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

namespace quorvel {

/// How the terms of contains, startsWith and endsWith are joined ("and"/"or" are C++ keywords).
enum class BooleanOperator { and_, or_ };

/// The name criterion's option. Equal by case and payload; a regular expression by identity.
struct NameSearchOption {
    struct Contains {
        QStringList value;
        BooleanOperator joinUsing = BooleanOperator::or_;
        friend bool operator==(const Contains&, const Contains&) = default;
    };
    struct StartsWith {
        QStringList value;
        BooleanOperator joinUsing = BooleanOperator::or_;
        friend bool operator==(const StartsWith&, const StartsWith&) = default;
    };
    struct EndsWith {
        QStringList value;
        BooleanOperator joinUsing = BooleanOperator::or_;
        friend bool operator==(const EndsWith&, const EndsWith&) = default;
    };
    struct Is {
        QStringList value;
        friend bool operator==(const Is&, const Is&) = default;
    };
    /// The expression carries its own case option; ignoringCase does not apply.
    struct Matches {
        RegularExpressionPtr pattern;
        friend bool operator==(const Matches& a, const Matches& b) { return a.pattern == b.pattern; }
    };
    /// At least `count` user-perceived characters (grapheme clusters).
    struct Length {
        std::uint64_t count = 0;
        friend bool operator==(const Length&, const Length&) = default;
    };
    using Case = std::variant<Contains, StartsWith, EndsWith, Is, Matches, Length>;

    Case value = Contains {};

    static NameSearchOption contains(QStringList terms, BooleanOperator joinUsing);
    static NameSearchOption startsWith(QStringList terms, BooleanOperator joinUsing);
    static NameSearchOption endsWith(QStringList terms, BooleanOperator joinUsing);
    static NameSearchOption is(QStringList terms);
    static NameSearchOption matches(RegularExpressionPtr pattern);
    static NameSearchOption length(std::uint64_t count);

    /// Whether `against` satisfies the option. Empty terms are left out, as if never typed. A
    /// regular expression that gives up on the name (time limit) does not satisfy it. Uses the
    /// user's locale (QLocale()) for case. Prepares the option anew on every call: for many names,
    /// make one NameMatcher instead.
    bool test(const QString& against, bool ignoringCase) const;

    std::size_t hash() const;
    friend bool operator==(const NameSearchOption&, const NameSearchOption&) = default;
};

struct SearchDescriptor {
    struct NameCriterion {
        bool caseSensitive = false;
        NameSearchOption options;
        /// Keeps the names that fail the option.
        bool negate = false;
        friend bool operator==(const NameCriterion&, const NameCriterion&) = default;
    };
    struct ExtensionCriterion {
        /// As typed: a leading "." is allowed ("." + "jpg" is "jpg").
        QString value;
        bool negate = false;
        friend bool operator==(const ExtensionCriterion&, const ExtensionCriterion&) = default;
    };

    std::optional<NameCriterion> name;
    std::optional<ExtensionCriterion> extension;
    /// Absent: visibility does not matter; true: only invisible items; false: only visible ones.
    std::optional<bool> invisible;
    bool includePackageContents = false;
    /// Absent: any item; true: only packages; false: only items that are not packages.
    std::optional<bool> isPackage;

    friend bool operator==(const SearchDescriptor&, const SearchDescriptor&) = default;
};

} // namespace quorvel

template <>
struct std::hash<quorvel::NameSearchOption> {
    std::size_t operator()(const quorvel::NameSearchOption& option) const noexcept { return option.hash(); }
};
