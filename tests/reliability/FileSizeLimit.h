#pragma once

#include <sys/resource.h>

// A full disk for this process only: while it lives, a file cannot grow beyond the given
// size (writes past it fail with EFBIG, as they fail with ENOSPC on a full disk). The
// signal the kernel sends for such a write is ignored, so the write reports the error.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};
