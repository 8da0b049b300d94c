#include "platform/render/ShadowLookups.h"

namespace eng::gl {

std::string WithoutShadowLookups(std::string_view fragmentSource) {
    std::string source(fragmentSource);
    const size_t start = source.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || source.compare(start, 8, "#version") != 0) return source;
    const size_t end = source.find('\n', start);
    if (end == std::string::npos) return source + "\n#define LIT_NO_SHADOW_LOOKUPS\n";
    source.insert(end + 1, "#define LIT_NO_SHADOW_LOOKUPS\n");
    return source;
}

}  // namespace eng::gl
