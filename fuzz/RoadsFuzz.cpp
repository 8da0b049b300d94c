// The map scenes' roads file on arbitrary bytes: its splines read as the roads' container reads
// them, and each laid as a road of a small map, carved on the processor. Beyond not crashing: a
// road with a knot off the map is left out and changes nothing; one on it takes no more samples
// than the map allows, keeps every height inside the map's range and lays a road mesh of its
// samples.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SplineContainer.h"
#include "world/ground/RoadMesh.h"
#include "world/ground/TerrainManager.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

constexpr int kMapSize = 64;
constexpr int kMapHeight = 64;
// More than this many roads in one input only repeats the work.
constexpr size_t kMostRoads = 8;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    offroad::RoadMesh::processorOnly = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<eng::Spline> splines;
    std::string why;
    if (!eng::SplineContainer::ReadSplines(text, splines, why)) {
        Check(!why.empty() && splines.empty());
        return 0;
    }
    eng::HeadlessRuntime rt;
    eng::LogCapture quiet;
    eng::GameObject* ground = eng::GameObject::Create("Terrain");
    ground->SetActivation(false);
    auto* terrain = ground->AttachComponent<offroad::TerrainManager>();
    terrain->terrainSize = kMapSize;
    terrain->terrainHeight = kMapHeight;
    const std::vector<float> flat(static_cast<size_t>(kMapSize + 1) * (kMapSize + 1), 0.25f);
    terrain->SetHeights(flat, kMapSize + 1);
    ground->SetActivation(true);
    const int limit = offroad::RoadMesh::StepLimit(terrain);
    Check(limit == 8 * kMapSize);

    for (size_t r = 0; r < splines.size() && r < kMostRoads; ++r) {
        const std::vector<float> before = terrain->Heights();
        eng::GameObject* go = eng::GameObject::Create("Road");
        go->SetActivation(false);
        go->AttachComponent<eng::SplineContainer>()->splines.push_back(splines[r]);
        auto* road = go->AttachComponent<offroad::RoadMesh>();
        road->terrain = terrain;
        go->SetActivation(true);

        std::string off;
        if (!offroad::RoadMesh::KnotsOnMap(splines[r], *terrain, off)) {
            Check(!off.empty());
            Check(road->Steps() == 0 && !road->Road() && road->RoadVertices().empty());
            Check(terrain->Heights() == before);
        } else {
            Check(road->Steps() >= 0 && road->Steps() <= limit);
            const size_t across = static_cast<size_t>(road->road_width) + 1;
            if (road->Road()) Check(road->RoadVertices().size() == static_cast<size_t>(road->Steps()) * across);
            Check(terrain->HeightSide() == kMapSize + 1);
            for (const float h : terrain->Heights()) Check(h >= 0.0f && h <= 1.0f);
        }
        eng::Destroy(go);
        eng::Runtime::FlushDestroys();
    }
    return 0;
}
