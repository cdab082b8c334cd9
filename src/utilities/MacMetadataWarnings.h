// MacMetadataWarnings: the warning line for each broken or unreadable container of Mac metadata
// (an AppleDouble file, a file-share stream) that the platform layer reports while it reads or
// writes extended attributes. Install once at start-up; any thread may report after that.
#pragma once

namespace quorvel {

/// Makes the problems ExtendedAttributes reports warnings: "Malformed Mac metadata in <container>:
/// <what>", once for each container and problem. Calling it again changes nothing.
void installMacMetadataWarnings();

} // namespace quorvel
