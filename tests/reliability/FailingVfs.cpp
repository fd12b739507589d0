/*
 * Puts a layer between SQLite and its default VFS that forwards calls, except that a read may be
 * turned into an I/O error and memory mapping is declined. install must run before the databases
 * under test are opened. shimOpen then gives each file the shim's method table, and each xRead
 * asks readShouldFail, which uses one countdown shared by all files of the process. failRead arms
 * that countdown and disarm stops it.
 */
#include "FailingVfs.h"

#include <sqlite3.h>

#include <atomic>

namespace {

// SQLite treats its per-file memory as a sqlite3_file, so base must stay the first member for the
// casts to hold. The wrapped VFS's own file object lies directly behind this struct, where real
// points.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs shimVfs{};
sqlite3_io_methods shimMethods{};
// Reads left until the failure: 0 or less means disarmed, 1 means the next read fails.
std::atomic<int> countdown{0};
std::atomic<bool> persistentFailure{false};
std::atomic<int> failures{0};
std::atomic<int> readCount{0};

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<ShimFile*>(file)->real;
}

// Counts the read, then takes one off the countdown if it is armed. After failRead(3, false),
// fetch_sub returns 3, 2 and 1 over three reads; the third fails and leaves 0, so later reads
// pass.
bool readShouldFail() {
    ++readCount;
    if (countdown.load() <= 0) {
        return false;
    }
    if (countdown.fetch_sub(1) == 1) {
        if (persistentFailure) {
            // With 1 put back, the next fetch_sub returns 1 again, so later reads keep failing
            // until disarm or a new failRead.
            countdown = 1;
        }
        ++failures;
        return true;
    }
    return false;
}

int shimRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    if (readShouldFail()) {
        return SQLITE_IOERR_READ;
    }
    return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
}

int shimClose(sqlite3_file* file) {
    return real(file)->pMethods->xClose(real(file));
}
int shimWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    return real(file)->pMethods->xWrite(real(file), data, amount, offset);
}
int shimTruncate(sqlite3_file* file, sqlite3_int64 size) {
    return real(file)->pMethods->xTruncate(real(file), size);
}
int shimSync(sqlite3_file* file, int flags) {
    return real(file)->pMethods->xSync(real(file), flags);
}
int shimFileSize(sqlite3_file* file, sqlite3_int64* size) {
    return real(file)->pMethods->xFileSize(real(file), size);
}
int shimLock(sqlite3_file* file, int lock) {
    return real(file)->pMethods->xLock(real(file), lock);
}
int shimUnlock(sqlite3_file* file, int lock) {
    return real(file)->pMethods->xUnlock(real(file), lock);
}
int shimCheckReservedLock(sqlite3_file* file, int* result) {
    return real(file)->pMethods->xCheckReservedLock(real(file), result);
}
int shimFileControl(sqlite3_file* file, int op, void* argument) {
    return real(file)->pMethods->xFileControl(real(file), op, argument);
}
int shimSectorSize(sqlite3_file* file) {
    return real(file)->pMethods->xSectorSize(real(file));
}
int shimDeviceCharacteristics(sqlite3_file* file) {
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}
int shimShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    return real(file)->pMethods->xShmMap(real(file), region, size, extend, memory);
}
int shimShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* file) {
    real(file)->pMethods->xShmBarrier(real(file));
}
int shimShmUnmap(sqlite3_file* file, int deleteFlag) {
    return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}
// A null pointer with SQLITE_OK is no error to SQLite: it falls back to xRead. shimUnfetch
// therefore has nothing to release.
int shimFetch(sqlite3_file*, sqlite3_int64, int, void** pointer) {
    *pointer = nullptr; // no memory mapping: every page is read
    return SQLITE_OK;
}
int shimUnfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

int shimOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Clearing it first
    // shows whether the real xOpen set it, and the shim mirrors that: null stays null, otherwise
    // shimClose will reach the real file.
    shim->real->pMethods = nullptr;
    const int rc = realVfs->xOpen(realVfs, name, shim->real, flags, outFlags);
    shim->base.pMethods = shim->real->pMethods ? &shimMethods : nullptr;
    return rc;
}
int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return realVfs->xDelete(realVfs, name, syncDir);
}
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
    return realVfs->xAccess(realVfs, name, flags, result);
}
int shimFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return realVfs->xFullPathname(realVfs, name, size, out);
}
int shimRandomness(sqlite3_vfs*, int size, char* out) {
    return realVfs->xRandomness(realVfs, size, out);
}
int shimSleep(sqlite3_vfs*, int microseconds) {
    return realVfs->xSleep(realVfs, microseconds);
}
int shimCurrentTime(sqlite3_vfs*, double* now) {
    return realVfs->xCurrentTime(realVfs, now);
}
int shimGetLastError(sqlite3_vfs*, int size, char* out) {
    return realVfs->xGetLastError(realVfs, size, out);
}
int shimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
    return realVfs->xCurrentTimeInt64(realVfs, now);
}

} // namespace

void FailingVfs::install() {
    // After the first call the default VFS is the shim itself; wrapping it again would make every
    // forwarded call recurse.
    if (realVfs) {
        return;
    }
    sqlite3_initialize();
    realVfs = sqlite3_vfs_find(nullptr);
    shimMethods = sqlite3_io_methods{3,
                                     shimClose,
                                     shimRead,
                                     shimWrite,
                                     shimTruncate,
                                     shimSync,
                                     shimFileSize,
                                     shimLock,
                                     shimUnlock,
                                     shimCheckReservedLock,
                                     shimFileControl,
                                     shimSectorSize,
                                     shimDeviceCharacteristics,
                                     shimShmMap,
                                     shimShmLock,
                                     shimShmBarrier,
                                     shimShmUnmap,
                                     shimFetch,
                                     shimUnfetch};
    shimVfs.iVersion = 2;
    // Room for both objects in one block: with a 16-byte ShimFile and a real file of 120 bytes,
    // SQLite reserves 136 and shimOpen puts the real one at offset 16.
    shimVfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + realVfs->szOsFile;
    shimVfs.mxPathname = realVfs->mxPathname;
    shimVfs.zName = "r208-failing";
    shimVfs.xOpen = shimOpen;
    shimVfs.xDelete = shimDelete;
    shimVfs.xAccess = shimAccess;
    shimVfs.xFullPathname = shimFullPathname;
    shimVfs.xDlOpen = realVfs->xDlOpen;
    shimVfs.xDlError = realVfs->xDlError;
    shimVfs.xDlSym = realVfs->xDlSym;
    shimVfs.xDlClose = realVfs->xDlClose;
    shimVfs.xRandomness = shimRandomness;
    shimVfs.xSleep = shimSleep;
    shimVfs.xCurrentTime = shimCurrentTime;
    shimVfs.xGetLastError = shimGetLastError;
    shimVfs.xCurrentTimeInt64 = shimCurrentTimeInt64;
    // SQLite keeps this pointer, so shimVfs must have static storage; the 1 makes it the default.
    sqlite3_vfs_register(&shimVfs, 1);
}

void FailingVfs::failRead(int nth, bool persistent) {
    failures = 0;
    readCount = 0;
    persistentFailure = persistent;
    // Set last, because a positive countdown is what arms the shim: the counters and the
    // persistence flag must be ready by then.
    countdown = nth;
}

// Leaves failures and readCount alone, so a test can disarm first and then ask what happened.
void FailingVfs::disarm() {
    countdown = 0;
    persistentFailure = false;
}

int FailingVfs::failedReads() {
    return failures;
}

int FailingVfs::reads() {
    return readCount;
}
