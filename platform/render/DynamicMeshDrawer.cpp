/*
 * Turns a dynamic mesh into world-space blended vertices and indices that a batch can hold beside
 * those of other meshes. Start gives the material a picture from the texture reference when it has
 * none; BuildBatch then validates the mesh, bakes the transform and the material's colour into
 * each vertex, and appends the result.
 */
#include "platform/render/DynamicMeshDrawer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/ContentTextures.h"

namespace eng {

void DynamicMeshDrawer::Start() {
    // A material that already has a base texture wins over the component's own texture reference.
    if (texture && !(material && material->baseTexture())) {
        if (!material) material = std::make_shared<Material>();
        material->SetTexture("_MainTex", ContentTextures::Load(texture.path));
    }
}

Bounds DynamicMeshDrawer::bounds() const {
    const Matrix4 m = transform() ? transform()->localToWorldMatrix() : Matrix4(1.0f);
    if (!mesh) {
        // The fourth column of the matrix is the translation, so the empty box sits at the object.
        const Vector3 p(m[3]);
        return {p, p};
    }
    return mesh->bounds().Transformed(m);
}

bool DynamicMeshDrawer::BuildBatch(BlendedBatch& out) const {
    if (!mesh || mesh->triangles.empty()) return false;
    std::string why;
    if (!mesh->Validate(&why)) {
        // Once per change, not once per frame.
        if (mesh->version() != reportedVersion) Log::Error("Dynamic mesh " + mesh->name + " is not drawn: " + why);
        reportedVersion = mesh->version();
        return false;
    }
    const Matrix4 m = transform() ? transform()->localToWorldMatrix() : Matrix4(1.0f);
    // An identity transform lets the loop copy positions without multiplying them.
    const bool moved = m != Matrix4(1.0f);
    const glm::mat3 turn(m);
    const Vector3 shift(m[3]);
    const ColorBytes tint = ColorBytes::FromColor(material ? material->color() : Color::White());
    const bool tinted = !(tint == ColorBytes{255, 255, 255, 255});
    // Multiplies two bytes as fractions of 255 in whole numbers, adding 127 to round to nearest:
    // 200 by 128 is 25600, plus 127, over 255 gives 100. White (255) leaves the other value
    // unchanged.
    auto scale = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
    out.texture = material ? material->baseTexture().get() : nullptr;
    // Mesh indices count from 0, so they are shifted past the vertices already in the batch: with
    // 100 there, index 2 becomes 102.
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    const size_t n = mesh->vertices.size();
    // Skid marks rewrite thousands of vertices a frame; this loop stays plain for that.
    out.vertices.resize(base + n);
    BlendedVertex* dst = out.vertices.data() + base;
    for (size_t i = 0; i < n; ++i) {
        BlendedVertex& v = dst[i];
        v.position = moved ? turn * mesh->vertices[i] + shift : mesh->vertices[i];
        v.uv = mesh->uv.empty() ? Vector2(0.0f) : mesh->uv[i];
        ColorBytes c = mesh->colors.empty() ? ColorBytes{255, 255, 255, 255} : mesh->colors[i];
        if (tinted) c = {scale(c.r, tint.r), scale(c.g, tint.g), scale(c.b, tint.b), scale(c.a, tint.a)};
        v.color = c;
    }
    const size_t first = out.indices.size();
    out.indices.resize(first + mesh->triangles.size());
    uint32_t* idx = out.indices.data() + first;
    for (size_t i = 0; i < mesh->triangles.size(); ++i) idx[i] = base + mesh->triangles[i];
    return true;
}

void DynamicMeshDrawer::OnEnable() { EnabledListOf<DynamicMeshDrawer>().Add(this); }
void DynamicMeshDrawer::OnDisable() { EnabledListOf<DynamicMeshDrawer>().Remove(this); }
DynamicMeshDrawer::~DynamicMeshDrawer() { EnabledListOf<DynamicMeshDrawer>().Remove(this); }

}  // namespace eng
