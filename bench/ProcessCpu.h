#pragma once
// The CPU time of the whole process, every thread's: the software renderer shades on threads of
// its own, which a benchmark's own CPU column (its thread's alone) does not see.
#include <sys/resource.h>

namespace offroad::bench {

inline double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace offroad::bench
