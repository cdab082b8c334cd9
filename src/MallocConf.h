// The program's allocator (src/MallocConf.cpp), only where it is linked with jemalloc
// (QUORVEL_JEMALLOC).
#pragma once

namespace quorvel {

/// Starts jemalloc's background thread, which gives freed memory back to the system about a
/// second after it is freed. Any thread; calling it again changes nothing.
void startReturningFreedMemory();

} // namespace quorvel
