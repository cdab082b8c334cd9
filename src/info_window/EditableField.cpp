/*
 * Maps each editable field to the fixed word that log lines print for it. The words are string
 * literals, so callers may keep the pointer and must not free it.
 */
#include "info_window/EditableField.h"

namespace quorvel {

const char* caseName(EditableField field)
{
    // The switch has no default, which lets a compiler warn when a new enumerator lacks its word.
    switch (field) {
    case EditableField::name:
        return "name";
    case EditableField::icon:
        return "icon";
    case EditableField::tags:
        return "tags";
    case EditableField::hiddenExtension:
        return "hiddenExtension";
    case EditableField::nameLocked:
        return "nameLocked";
    case EditableField::fileLocked:
        return "fileLocked";
    case EditableField::invisible:
        return "invisible";
    case EditableField::stationary:
        return "stationary";
    case EditableField::created:
        return "created";
    case EditableField::modified:
        return "modified";
    case EditableField::accessed:
        return "accessed";
    case EditableField::owner:
        return "owner";
    case EditableField::group:
        return "group";
    case EditableField::ownerPermissions:
        return "ownerPermissions";
    case EditableField::groupPermissions:
        return "groupPermissions";
    case EditableField::globalPermissions:
        return "globalPermissions";
    case EditableField::typeCode:
        return "typeCode";
    case EditableField::creatorCode:
        return "creatorCode";
    }
    // Reached by a value that matches no enumerator, for instance 0 cast to the type without going
    // through editableField's range check.
    return "unknown";
}

} // namespace quorvel
