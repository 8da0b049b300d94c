// The map scenes' splat and base maps on arbitrary bytes: the picture reader both go through,
// then the ground's surfaces read from the picture as a splat map. Beyond not crashing: a picture
// read has its pixels; the surfaces answer only inside the map, with a surface a splat layer
// names, and nothing at all from a picture that is not two squares one under the other. An input
// whose first byte is odd has its chunks' checksums written again first (the rest is the file).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/PngChecksums.h"
#include "platform/core/Log.h"
#include "platform/render/Image.h"
#include "world/ground/GroundSurfaces.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool SplatSurface(eng::GroundSurface s) {
    using S = eng::GroundSurface;
    return s == S::Grass || s == S::Dirt || s == S::Rock || s == S::Mud || s == S::Sand || s == S::Gravel;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) bytes = fuzzpng::WithChecksums(std::move(bytes));
    eng::Image picture;
    std::string why;
    if (!eng::Png::Decode(bytes, picture, &why)) {
        Check(!why.empty());
        return 0;
    }
    Check(picture.width() > 0 && picture.height() > 0);
    Check(picture.byteSize() == static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height()) * 4);

    constexpr float kMapSize = 64.0f;
    offroad::GroundSurfaces surfaces;
    surfaces.ReadSplat(picture, kMapSize);
    const bool splat = picture.height() == 2 * picture.width();
    Check(surfaces.Empty() == !splat);
    for (float z = -8.0f; z <= kMapSize + 8.0f; z += 3.7f)
        for (float x = -8.0f; x <= kMapSize + 8.0f; x += 3.7f) {
            const auto at = surfaces.At(x, z);
            const bool inside = x >= 0.0f && z >= 0.0f && x < kMapSize && z < kMapSize;
            Check(at.has_value() == (splat && inside));
            if (at) Check(SplatSurface(*at));
        }
    return 0;
}
