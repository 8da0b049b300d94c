/*
 * Prints the failed check to stderr, flushed explicitly because abort need not flush streams.
 */
#include "platform/core/DebugCheck.h"

#include <cstdio>
#include <cstdlib>

namespace eng::detail {

void DebugCheckFailed(const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: %s\n", file, line, message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace eng::detail
