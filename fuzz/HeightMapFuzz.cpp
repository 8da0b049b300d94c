// The map scenes' height map reader on arbitrary bytes, for a map whose size the first byte picks
// (and, by its top bit, whether the chunks' checksums are written again first).
// Beyond not crashing: a height map it takes has a sample on every metre's corner of that map,
// each 0..1; one it refuses says why and leaves nothing behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/PngChecksums.h"
#include "platform/core/Log.h"
#include "world/ground/TerrainManager.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // 0 is a map of no size, which no height map fits.
    const int terrainSize = data[0] % 64;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 0x80) bytes = fuzzpng::WithChecksums(std::move(bytes));
    std::vector<float> values;
    int side = -1;
    std::string why;
    if (!offroad::TerrainManager::ReadHeightMap(bytes, terrainSize, values, side, why)) {
        Check(!why.empty());
        Check(values.empty() && side == -1);
        return 0;
    }
    Check(why.empty());
    Check(side == terrainSize + 1);
    Check(values.size() == static_cast<size_t>(side) * static_cast<size_t>(side));
    for (const float v : values) Check(v >= 0.0f && v <= 1.0f);
    return 0;
}
