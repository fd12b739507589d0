#pragma once

// A SQLite VFS that wraps the default one and can make the Nth read from now fail with an
// I/O error, once or for good, the way SQLite's own test suite injects faults. Installed as
// the default VFS, so every database the process opens afterwards goes through it. Memory
// mapping is refused, so that every page comes through a read the shim sees.
class FailingVfs {
public:
    static void install();
    // The nth read from now (1 = the next one) fails; with persistent, every one after it too.
    static void failRead(int nth, bool persistent);
    static void disarm();
    // Reads that failed since the last arming.
    static int failedReads();
    // Reads (failed or not) since the last arming.
    static int reads();
};
