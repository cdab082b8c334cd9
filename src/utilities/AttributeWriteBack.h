// Saving edited attributes to an item: what the default file system's update operations do.
// Runs on the caller's thread; throws std::system_error carrying the OS error or a clear reason.
// Only values that differ from the item's current ones are written, so an unchanged value can
// never fail; every check that can refuse runs before the first write.
#pragma once

#include "utilities/AttributeViews.h"
#include "utilities/Path.h"

#include <optional>

namespace quorvel {

/// Dates, the invisible flag and the hidden-extension flag of a changed MutableBasicAttributes;
/// anything else is ignored. The creation date cannot be set on Linux, and a name that begins
/// with a full stop cannot be made visible: asking for either fails before anything is written.
void writeBasicAttributes(const PathPtr& file, const BasicAttributeView& values);

/// The six read and write bits; execute, set-ID and sticky bits stay as they are. A
/// MutablePosixFileAttributes with a whole mode gives the item exactly that mode. The mode is
/// read back: one the volume did not keep is a failure with the reason.
void writePosixAttributes(const PathPtr& file, const PosixFileAttributeView& values);

/// The Finder comment, the type and creator codes, the stationery and name-locked flags and the
/// locked flag, from any Apple view. A code that cannot be stored as four bytes is refused
/// before anything is written.
void writeFinderAttributes(const PathPtr& file, const AppleAttributeView& values);

/// Stores the Finder comment (none removes it), as a binary property list and as the desktop's
/// plain comment. Throws when the text cannot be stored; the existing comment then stays.
void writeFinderComment(const FileUrl& url, const std::optional<QString>& text);

} // namespace quorvel
