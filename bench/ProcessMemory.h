#pragma once

// Memory figures of the benchmark process itself, read from /proc.

#include <fstream>
#include <string>

namespace hl::bench {

// A field of /proc/self/status in kB ("VmRSS" resident now, "VmHWM" the peak).
inline long procStatus(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

// Resets the peak to the present resident size and answers that size, so that the peak read
// later less this is what the measured work added.
inline long resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return procStatus("VmRSS");
}

} // namespace hl::bench
