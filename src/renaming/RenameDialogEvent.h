// The Rename dialog store's events, one family fired as RenameDialogEvent; each records one
// setting the dialog's controls changed. Plain values; any thread.
#pragma once

#include "renaming/RenamingStrategy.h"
#include "store/StoreEvent.h"

#include <QString>

#include <optional>
#include <variant>

namespace quorvel {

/// The kind of modification. `characters`: the pattern is a list of single characters rather than
/// one text (replace and delete only).
struct ChangeMode {
    enum class Kind { replace, delete_, none, regex };
    Kind kind = Kind::replace;
    bool characters = false;

    /// The mode pop-up's item tags: 0 replace text, 1 delete text, 2 replace characters,
    /// 3 delete characters, 4 regular expression, 5 none; any other tag is none of them.
    static std::optional<ChangeMode> fromTag(int tag);
    bool isDelete() const { return kind == Kind::delete_; }
    friend bool operator==(const ChangeMode&, const ChangeMode&) = default;
};

struct NameChangeModeUpdated {
    ChangeMode mode;
};
struct PatternUpdated {
    QString value;
};
/// None when the replacement field is empty.
struct ReplacementValueUpdated {
    std::optional<QString> value;
};
struct ReplacementModeChanged {
    ReplacementMode mode;
};
struct MatchLocationsChanged {
    MatchLocation locations;
};
struct PrefixChanged {
    bool enabled;
    QString prefix;
};
struct SuffixChanged {
    bool enabled;
    QString suffix;
};
struct TrimNameToggled {
    bool enabled;
};
/// None when the length field is empty.
struct MaxNameLengthUpdated {
    std::optional<int> maxLength;
};
struct CaseFormatChanged {
    std::optional<CaseFormat> format;
};
struct CaseSensitivityToggled {
    bool enabled;
};
struct ExtensionPreservationChanged {
    bool preserveExtension;
};

using RenameDialogEvent = std::variant<NameChangeModeUpdated, PatternUpdated, ReplacementValueUpdated,
    ReplacementModeChanged, MatchLocationsChanged, PrefixChanged, SuffixChanged, TrimNameToggled, MaxNameLengthUpdated,
    CaseFormatChanged, CaseSensitivityToggled, ExtensionPreservationChanged>;

template <> inline constexpr bool isStoreEvent<RenameDialogEvent> = true;

} // namespace quorvel
