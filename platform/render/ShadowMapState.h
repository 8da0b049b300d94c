#pragma once
// What a device's shadow map holds, so that it is cleared and drawn again only when what it shows
// has changed: the light's space, the map's size or any caster in it (see LightData::casterKey).
#include <cstdint>

#include "platform/render/RenderDevice.h"

namespace eng {

class ShadowMapState {
public:
    // True when the map must be drawn for this light; from then on the map counts as holding it.
    bool NeedsDraw(const LightData& light);
    // The map's contents are gone (remade, or the device lost them).
    void Forget() { held = false; }

private:
    bool held = false;
    uint64_t key = 0;
    int resolution = 0;
};

// A key of what the shadow map of the scene's light shows: its light space, its size, and each
// caster drawn into it (mesh, mesh version, pose). Instanced copies count where they stand within
// reach of centre, whichever list the view sorted them into. Sets casterKey in the light.
void KeyShadowCasters(SceneData& scene, const Vector3& centre, float reach);

}  // namespace eng
