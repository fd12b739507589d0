#include "platform/report/HeapRetention.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace r208::report {

namespace {

std::atomic<int> holders{0};

#if defined(__GLIBC__)
// Freed memory at the heap's top up to this much stays with the process.
constexpr int keptWhileWriting = 256 * 1024 * 1024;
// Each time the heap grows, it grows by this much more, so a page's buffers rarely need a
// system call.
constexpr int growthWhileWriting = 16 * 1024 * 1024;
// Blocks up to this size come from the heap rather than from a mapping of their own, which
// would be returned to the system when freed.
constexpr int ownMappingAbove = 64 * 1024 * 1024;
// The GNU C library's documented defaults for the three.
constexpr int defaultTrimThreshold = 128 * 1024;
constexpr int defaultTopPad = 128 * 1024;
constexpr int defaultMmapThreshold = 128 * 1024;
#endif

} // namespace

HeapRetention::HeapRetention() {
    if (holders.fetch_add(1) == 0) {
#if defined(__GLIBC__)
        mallopt(M_MMAP_THRESHOLD, ownMappingAbove);
        mallopt(M_TRIM_THRESHOLD, keptWhileWriting);
        mallopt(M_TOP_PAD, growthWhileWriting);
#endif
    }
}

HeapRetention::~HeapRetention() {
    if (holders.fetch_sub(1) == 1) {
#if defined(__GLIBC__)
        mallopt(M_TOP_PAD, defaultTopPad);
        mallopt(M_TRIM_THRESHOLD, defaultTrimThreshold);
        mallopt(M_MMAP_THRESHOLD, defaultMmapThreshold);
        malloc_trim(0);
#endif
    }
}

} // namespace r208::report
