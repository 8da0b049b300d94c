#pragma once
// Lit fragment stages in two builds: with the shadow-map lookups of ShadowFactor and without them.
// The software driver runs both sides of a branch on a uniform, so a lookup a uniform turns off
// still costs its texture reads on every pixel; what no shadow falls on draws with the build that
// has none.
#include <string>
#include <string_view>

namespace eng::gl {

// The fragment source with the lookups compiled out: the symbol kLitFragmentCommon tests is
// defined straight after the version line. A source with no version line first comes back as it
// is (its ShadowFactor keeps the lookups behind the uniform).
std::string WithoutShadowLookups(std::string_view fragmentSource);

}  // namespace eng::gl
