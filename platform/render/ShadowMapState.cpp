#include "platform/render/ShadowMapState.h"

#include <cstring>

namespace eng {

namespace {
// FNV-1a over raw bytes: the same floats give the same key, any change of a bit another.
class KeyBuilder {
public:
    void Add(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    template <class T>
    void Add(const T& v) {
        Add(&v, sizeof(T));
    }
    uint64_t value = 14695981039346656037ull;
};
}  // namespace

bool ShadowMapState::NeedsDraw(const LightData& light) {
    if (held && key == light.casterKey && resolution == light.shadowResolution) return false;
    held = true;
    key = light.casterKey;
    resolution = light.shadowResolution;
    return true;
}

void KeyShadowCasters(SceneData& scene, const Vector3& centre, float reach) {
    KeyBuilder k;
    // Copies are summed, so that the same copies split otherwise between seen and unseen give the same key.
    uint64_t copiesSum = 0;
    k.Add(scene.light.shadowResolution);
    k.Add(&scene.light.viewProjection[0][0], sizeof(Matrix4));
    for (const DrawItem& item : scene.items) {
        if (!item.castShadows || !item.mesh) continue;
        if (item.instances.empty()) {
            k.Add(item.mesh->id());
            k.Add(item.mesh->version());
            k.Add(&item.model[0][0], sizeof(Matrix4));
            continue;
        }
        for (const Matrix4& m : item.instances) {
            const Matrix4 placed = item.model * m;
            if (glm::length(Vector3(placed[3]) - centre) > reach) continue;
            KeyBuilder copy;
            copy.Add(item.mesh->id());
            copy.Add(item.mesh->version());
            copy.Add(&placed[0][0], sizeof(Matrix4));
            copiesSum += copy.value;
        }
    }
    k.Add(copiesSum);
    scene.light.casterKey = k.value;
}

}  // namespace eng
