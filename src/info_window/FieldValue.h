// FieldValue: the value an edit of one EditableField carries, which may be absent (std::nullopt):
// an absent access date is "none", an absent type or creator code clears it. Value type; any thread.
#pragma once

#include "platform/Date.h"
#include "utilities/AttributeViews.h"

#include <QString>

#include <optional>
#include <string>
#include <variant>

namespace quorvel {

/// A flag, a text (name, owner, group, code, icon name), a date, tags, or permission bits.
using FieldContent = std::variant<bool, QString, Date, FinderTagSet, FilePermissions>;
using FieldValue = std::optional<FieldContent>;

/// The value as log lines print it; an absent value prints as "nil".
std::string describe(const FieldValue& value);

/// The value as the given alternative; nullptr when it is absent or of another type.
template <class T> const T* fieldAs(const FieldValue& value)
{
    return value ? std::get_if<T>(&*value) : nullptr;
}

} // namespace quorvel
