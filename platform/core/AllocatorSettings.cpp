/*
 * Sets two glibc malloc thresholds on the first call, inside a static local's initialiser; with
 * any other C library the call does nothing.
 */
#include "platform/core/AllocatorSettings.h"

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng::AllocatorSettings {

void Choose() {
#if defined(__GLIBC__)
    static const bool chosen = [] {
        const char* tunables = std::getenv("GLIBC_TUNABLES");
        if (tunables && std::strstr(tunables, "glibc.malloc.")) return false;
        // Setting either threshold also turns off glibc's own adjustment of them.
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingFrom));
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(kOwnMappingFrom));
        return true;
    }();
    (void)chosen;
#endif
}

}  // namespace eng::AllocatorSettings
