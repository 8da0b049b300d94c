#pragma once
// Lit fragment stages in three builds: with no shadow-map lookups, with the one hard lookup, and
// with the four soft ones. The software driver runs both sides of a branch on a uniform, so a
// lookup a uniform turns off still costs its texture reads on every pixel; each draw takes the
// build of the shadows that fall on it.
#include <string>
#include <string_view>

namespace eng::gl {

enum class ShadowLookups { None, Hard, Soft };

// The fragment source with the symbol kLitFragmentCommon tests for the lookups defined straight
// after its version line. A source with no version line first comes back as it is (its
// ShadowFactor then chooses by the uniforms, as a build of every lookup).
std::string WithShadowLookups(std::string_view fragmentSource, ShadowLookups lookups);

}  // namespace eng::gl
