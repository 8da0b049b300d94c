/*
 * Builds a batch from a dynamic mesh in the same steps as DynamicMeshDrawer, but multiplies the
 * colours as floating point values and transforms each position by the full matrix.
 */
#include "platform/render/DynamicMeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/ContentTextures.h"

namespace eng {

void DynamicMeshRenderer::Start() {
    // The texture reference is loaded only when the material brings no main texture; a missing
    // material is made first to hold it.
    if (texture && !(material && material->mainTexture())) {
        if (!material) material = std::make_shared<Material>();
        material->SetTexture("_MainTex", ContentTextures::Load(texture.path));
    }
}

Bounds DynamicMeshRenderer::bounds() const {
    const Matrix4 m = transform() ? transform()->localToWorldMatrix() : Matrix4(1.0f);
    if (!mesh) {
        const Vector3 p(m[3]);
        return {p, p};
    }
    return mesh->bounds().Transformed(m);
}

bool DynamicMeshRenderer::BuildBatch(BlendedBatch& out) const {
    if (!mesh || mesh->triangles.empty()) return false;
    std::string why;
    if (!mesh->Validate(&why)) {
        // Once per change, not once per frame.
        if (mesh->version() != reportedVersion) Log::Error("Dynamic mesh " + mesh->name + " is not drawn: " + why);
        reportedVersion = mesh->version();
        return false;
    }
    const Matrix4 m = transform() ? transform()->localToWorldMatrix() : Matrix4(1.0f);
    const Color tint = material ? material->color() : Color::White();
    out.texture = material ? material->mainTexture().get() : nullptr;
    // Taken before any vertex is added, because the indices below are offset by it: after 40
    // earlier vertices, index 0 becomes 40.
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    const size_t n = mesh->vertices.size();
    out.vertices.reserve(out.vertices.size() + n);
    for (size_t i = 0; i < n; ++i) {
        BlendedVertex v;
        v.position = Vector3(m * Vector4(mesh->vertices[i], 1.0f));
        v.uv = mesh->uv.empty() ? Vector2(0.0f) : mesh->uv[i];
        const Color c = mesh->colors.empty() ? Color::White() : mesh->colors[i].ToColor();
        // Tinting happens on fractions before the conversion to bytes, so a vertex red of 0.5
        // under a tint of 0.5 becomes 0.25. Alpha is scaled in the same way, so the material can
        // fade the whole mesh.
        v.color = Color32::FromColor(Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a));
        out.vertices.push_back(v);
    }
    out.indices.reserve(out.indices.size() + mesh->triangles.size());
    for (uint32_t i : mesh->triangles) out.indices.push_back(base + i);
    return true;
}

}  // namespace eng
