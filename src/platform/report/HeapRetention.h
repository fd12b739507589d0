#pragma once

namespace r208::report {

// While one is alive, the C allocator keeps the memory a long write frees for the next
// page instead of handing it back to the system and asking for it again: every page of a
// PDF or an archive allocates and frees the same large buffers (the page's content stream,
// the compressor's state), and returning them costs a system call and fresh zeroed pages
// each time. The last one to go restores the usual settings and gives the kept memory back.
// Only the GNU C library is tuned; elsewhere this does nothing.
class HeapRetention {
public:
    HeapRetention();
    ~HeapRetention();
    HeapRetention(const HeapRetention&) = delete;
    HeapRetention& operator=(const HeapRetention&) = delete;
};

} // namespace r208::report
