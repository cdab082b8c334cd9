// Names for an item while it is between two places (a rename cycle's parked member, a copy before
// it is put in place). Short enough that the name and its "._name" each fit one FAT long-name
// entry (13 bytes), random so that two runs do not pick the same one; the caller still creates or renames without
// replacing and tries again on a clash. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

/// ".qv" and 8 random characters of [a-z0-9]: 11 bytes, 13 with the "._" of its Mac metadata file.
std::string temporaryName();

/// Whether a name is one temporaryName() could have given (the name itself, not its "._name").
bool isTemporaryName(std::string_view name);

} // namespace quorvel
