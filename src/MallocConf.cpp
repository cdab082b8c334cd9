// jemalloc's settings, which it reads from this variable when it starts. glibc's allocator keeps
// what the row-building and search threads' arenas have freed (malloc_trim cannot give back the
// free top of a thread's heap): a closed List Window of 500,000 rows left some 390 MB behind. With
// jemalloc, a background thread gives freed pages back to the system about a second after they are
// freed. Linked into the program, and into the benchmarks that measure it, only with jemalloc.
#include "MallocConf.h"

#include <jemalloc/jemalloc.h>

// The background thread is not started with the allocator: making it costs the first window a
// little of its start-up, so startReturningFreedMemory() starts it once the window is painted.
const char* malloc_conf = "background_thread:false,dirty_decay_ms:1000,muzzy_decay_ms:0";

namespace quorvel {

void startReturningFreedMemory()
{
    bool on = true;
    mallctl("background_thread", nullptr, nullptr, &on, sizeof on);
}

} // namespace quorvel
