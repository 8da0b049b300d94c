// The model loader on arbitrary bytes as a .glb. Beyond not crashing: a model read without an
// error has meshes whose indices and submeshes stay inside their vertices and indices, and a model
// refused says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/render/Components.h"
#include "platform/render/ModelLoader.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckMesh(const eng::Mesh& mesh) {
    Check(mesh.normals.empty() || mesh.normals.size() == mesh.vertices.size());
    Check(mesh.uv.empty() || mesh.uv.size() == mesh.vertices.size());
    for (uint32_t i : mesh.indices) Check(i < mesh.vertices.size());
    for (const auto& sub : mesh.subMeshes)
        Check(sub.firstIndex <= mesh.indices.size() && sub.indexCount <= mesh.indices.size() - sub.firstIndex);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        return true;
    }();
    (void)ready;
    eng::HeadlessRuntime rt;
    eng::LogCapture quiet;
    const std::vector<unsigned char> bytes(data, data + size);
    std::string error;
    auto root = eng::ModelLoader::FromBytes(bytes, "Fuzz", &error);
    Check(root != nullptr || !error.empty());
    if (!root) return 0;
    for (auto* drawer : root->FindComponentsBelow<eng::MeshDrawer>(true)) {
        Check(drawer->mesh != nullptr);
        CheckMesh(*drawer->mesh);
    }
    return 0;
}
