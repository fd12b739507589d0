// Loads one shared library into a process that holds no Qt yet, calls its entry and prints
// the time from dlopen to the call's return and the process's peak resident size:
//   bench_dlopen module LIBRARY   calls DBSyncXE with the connection block in $R208_BLOCK
//   bench_dlopen empty LIBRARY    calls EmptyEntry
#include <dlfcn.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s module|empty LIBRARY\n", argv[0]);
        return 2;
    }
    const bool module = std::strcmp(argv[1], "module") == 0;
    const char* block = std::getenv("R208_BLOCK");
    const auto start = std::chrono::steady_clock::now();
    void* library = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    const double loadMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    int status = 0;
    if (module) {
        using DBSyncXEFn = int (*)(void*, void*, const char*);
        auto dbSync = reinterpret_cast<DBSyncXEFn>(dlsym(library, "DBSyncXE"));
        status = dbSync ? dbSync(nullptr, nullptr, block ? block : "") : -1;
    } else {
        using EmptyFn = int (*)();
        auto entry = reinterpret_cast<EmptyFn>(dlsym(library, "EmptyEntry"));
        status = entry ? entry() : -1;
    }
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
        std::fprintf(stderr, "%s: the call returned %d\n", argv[1], status);
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s milliseconds=%.1f load_milliseconds=%.1f peak_kb=%ld\n", argv[1], milliseconds,
                loadMilliseconds, usage.ru_maxrss);
    if (module) {
        using LibExitFn = int (*)();
        if (auto libExit = reinterpret_cast<LibExitFn>(dlsym(library, "LibExit"))) {
            libExit();
        }
    }
    std::fflush(stdout);
    std::_Exit(0);
}
