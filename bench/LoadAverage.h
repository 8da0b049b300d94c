#pragma once
// The machine's load over the last minute, beside the figures: on a shared machine the software
// renderer's threads compete with everything else, and the wall time with them.
#include <fstream>

namespace offroad::bench {

inline double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = -1.0;
    if (!(in >> load)) return -1.0;
    return load;
}

}  // namespace offroad::bench
