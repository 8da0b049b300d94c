/*
 * Copies the component's colours and fog distances into the engine's shared SceneLighting when
 * enabled, and resets that state when disabled. The values are copied once, so a field changed
 * later shows only after the next OnEnable.
 */
#include "world/ground/MapAtmosphere.h"

#include "platform/render/Components.h"

namespace offroad {

void MapAtmosphere::OnEnable() {
    using eng::SceneLighting;
    SceneLighting::sky = true;
    SceneLighting::skyTopColor = skyTopColor;
    SceneLighting::skyHorizonColor = skyHorizonColor;
    SceneLighting::skyGroundColor = skyGroundColor;
    // Equal or reversed distances switch the fog off.
    SceneLighting::fog = fogEndDistance > fogStartDistance;
    SceneLighting::fogColor = fogColor;
    SceneLighting::fogStartDistance = fogStartDistance;
    SceneLighting::fogEndDistance = fogEndDistance;
    SceneLighting::ambientLight = ambientLight;
}

void MapAtmosphere::OnDisable() {
    // The shadow values belong to the quality level; only what this set goes back.
    using eng::SceneLighting;
    const float distance = SceneLighting::shadowDistance;
    const int resolution = SceneLighting::shadowResolution;
    SceneLighting::ResetToDefaults();
    SceneLighting::shadowDistance = distance;
    SceneLighting::shadowResolution = resolution;
}

}  // namespace offroad
