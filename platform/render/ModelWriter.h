#pragma once
// Writes models as glTF 2.0 binary files (.glb), for tools that build them in code. The writer
// takes our space (x to the right) and mirrors x into glTF's, as the loader mirrors it back, so a
// written model loads with the poses, faces and names it was given.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

struct ModelMaterialDesc {
    std::string name;
    std::string shader;  // empty: the standard shader
    Color color = Color::White();
    float metallic = 0.0f;
    float smoothness = 0.0f;
    Color emission = Color::Black();
    // Further named values the material's shader reads, kept in the file's material extras.
    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::pair<std::string, Color>> colors;
};

struct ModelMeshDesc {
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // one per position
    std::vector<Vector2> uvs;      // empty, or one per position
    // One primitive per entry: its triangles (clockwise from the front) and its material.
    std::vector<std::pair<std::vector<uint32_t>, int>> primitives;
};

struct ModelNodeDesc {
    std::string name;
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1.0f};
    int mesh = -1;
    std::vector<ModelNodeDesc> children;
    // Its mesh surrounds the view (a room): kept in the node's extras, drawn after other opaque things.
    bool encloses = false;
};

struct ModelDesc {
    std::vector<ModelNodeDesc> roots;
    std::vector<ModelMeshDesc> meshes;
    std::vector<ModelMaterialDesc> materials;
};

class ModelWriter {
public:
    // The bytes of the .glb; the same model always gives the same bytes.
    static std::vector<unsigned char> ToGlb(const ModelDesc& model);
    // Written atomically; false with the reason in error.
    static bool WriteGlb(const ModelDesc& model, const std::string& path, std::string* error = nullptr);
};

}  // namespace eng
