#pragma once
// The CPU time of the whole process so far, every thread counted: the software renderer shades on
// threads of its own, and on a shared machine their work is a steadier figure than the real time.
#include <ctime>

namespace offroad::bench {

inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace offroad::bench
