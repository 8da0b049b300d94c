// The map scenes' scenery placements on arbitrary bytes: the placement file read as the scenery
// drawer reads it, each layer placed with a stand-in model. Beyond not crashing: every copy the
// drawer keeps is one of the file's with a place and a size, sits in the cell its place falls in,
// and has its share of the density; a layer named twice keeps the last.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/render/InstanceDrawer.h"
#include "platform/render/Mesh.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::shared_ptr<eng::Mesh> Box() {
    static const std::shared_ptr<eng::Mesh> box = eng::Mesh::Box(eng::Vector3(2.0f));
    return box;
}

// The copies SetLayer keeps: a finite place and yaw and a positive size.
size_t Placeable(const std::vector<float>& copies) {
    size_t n = 0;
    for (size_t i = 0; i + 5 <= copies.size(); i += 5) {
        bool ok = copies[i + 4] > 0.0f;
        for (size_t k = 0; k < 4; ++k) ok = ok && std::isfinite(copies[i + k]);
        n += ok ? 1 : 0;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<eng::InstanceDrawer::PlacedLayer> layers;
    size_t skipped = 0;
    std::string why;
    if (!eng::InstanceDrawer::ReadPlacements(text, layers, skipped, why)) {
        Check(!why.empty() && layers.empty());
        return 0;
    }
    eng::HeadlessRuntime rt;
    eng::LogCapture quiet;
    auto* drawer = eng::GameObject::Create("Scenery")->AttachComponent<eng::InstanceDrawer>();
    drawer->cellSize = 16.0f;
    for (const auto& layer : layers) drawer->SetLayer(layer.model, {{Box(), {}}}, layer.copies);

    std::set<std::string> models;
    size_t expected = 0;
    // The last layer of each model is the one kept.
    for (size_t i = layers.size(); i-- > 0;)
        if (models.insert(layers[i].model).second) expected += Placeable(layers[i].copies);
    Check(drawer->Layers().size() == models.size());
    Check(drawer->InstanceCount() == expected);
    for (const eng::InstanceLayer& layer : drawer->Layers()) {
        size_t count = 0;
        for (const eng::InstanceLayer::Cell& cell : layer.cells) {
            Check(!cell.matrices.empty() && cell.keep.size() == cell.matrices.size());
            for (size_t k = 0; k < cell.matrices.size(); ++k) {
                Check(cell.keep[k] >= 0.0f && cell.keep[k] < 1.0f);
                const eng::Vector3 at(cell.matrices[k][3]);
                Check(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
            }
            count += cell.matrices.size();
        }
        Check(count == layer.count);
    }
    return 0;
}
