#pragma once

#include <cstdint>

// The process's resident memory, read from /proc/self/status. Reset lowers the peak (VmHWM) to
// what is resident now, so the peak after an operation tells what that operation needed at most.
class CPeakMemory {
public:
    // False where the kernel does not let the peak be reset.
    static bool Reset();
    static std::int64_t ResidentBytes();
    static std::int64_t PeakBytes();
};
