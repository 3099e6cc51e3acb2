#include "CPeakMemory.h"

#include <fstream>
#include <string>

namespace {

// A "Name:   123 kB" line of /proc/self/status, in bytes; -1 when absent.
std::int64_t StatusField(const char* name) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(name) + ":";
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::stoll(line.substr(prefix.size())) * 1024;
        }
    }
    return -1;
}

}  // namespace

bool CPeakMemory::Reset() {
    // Writing 5 to clear_refs resets the peak resident set size (Linux 4.0 and later).
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

std::int64_t CPeakMemory::ResidentBytes() {
    return StatusField("VmRSS");
}

std::int64_t CPeakMemory::PeakBytes() {
    return StatusField("VmHWM");
}
