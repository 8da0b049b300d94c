// Linked into the programs run from the build tree (tests, benchmarks, fuzz targets, the content
// tool): they are the game as far as paths go, with the content folder of this source tree.
#include "platform/core/Application.h"

namespace {
const bool identified = [] {
    eng::Application::SetIdentity("offroad", OFFROAD_SOURCE_CONTENT_DIR);
    return true;
}();
}  // namespace
