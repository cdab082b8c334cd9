// The resources embedded in the binary: the compiled string tables under ":/translations".
// They register themselves at start; initQuorvelResources() makes that explicit and is harmless twice.
#pragma once

namespace quorvel {

/// Registers the embedded resources; call once at start, before installing string tables.
void initQuorvelResources();

} // namespace quorvel
