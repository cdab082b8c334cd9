// EditableField: the attributes an Info Window can edit. The raw value is also the tag each editing
// control carries in the window's form. Plain enumeration; any thread.
#pragma once

#include <optional>

namespace quorvel {

enum class EditableField {
    name = 1,
    icon = 2,
    tags = 3,
    hiddenExtension = 4,
    nameLocked = 5,
    fileLocked = 6,
    invisible = 7,
    stationary = 8,
    created = 9,
    modified = 10,
    accessed = 11,
    owner = 12,
    group = 13,
    ownerPermissions = 14,
    groupPermissions = 15,
    globalPermissions = 16,
    typeCode = 17,
    creatorCode = 18,
};

/// The field a control's tag names; none for a tag outside 1 to 18, and the control then does nothing.
constexpr std::optional<EditableField> editableField(int tag)
{
    if (tag < static_cast<int>(EditableField::name) || tag > static_cast<int>(EditableField::creatorCode))
        return std::nullopt;
    return static_cast<EditableField>(tag);
}

/// The case's name as log lines write it ("owner").
const char* caseName(EditableField field);

} // namespace quorvel
