/*
 * Picks one of three preprocessor symbols and inserts its define into a copy of the shader source,
 * so the choice is settled when the shader is compiled.
 */
#include "platform/render/ShadowLookups.h"

namespace eng::gl {

std::string WithShadowLookups(std::string_view fragmentSource, ShadowLookups lookups) {
    std::string source(fragmentSource);
    const size_t start = source.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || source.compare(start, 8, "#version") != 0) return source;
    const char* symbol = lookups == ShadowLookups::None   ? "LIT_NO_SHADOW_LOOKUPS"
                         : lookups == ShadowLookups::Hard ? "LIT_HARD_SHADOW_LOOKUP"
                                                          : "LIT_SOFT_SHADOW_LOOKUPS";
    const std::string define = std::string("#define ") + symbol + "\n";
    const size_t end = source.find('\n', start);
    // A version line that ends the text has no newline to insert after, so one is added.
    if (end == std::string::npos) return source + "\n" + define;
    source.insert(end + 1, define);
    return source;
}

}  // namespace eng::gl
