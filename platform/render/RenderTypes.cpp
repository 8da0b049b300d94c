/*
 * Registers the renderer's components with ComponentFields, so that documents can set their fields
 * by name and call chosen methods. MeshDrawer, Camera and Light get field tables built here, while
 * the rest are registered without one; ParticleSystem and PolylineDrawer list their fields in
 * their own classes through ENG_FIELDS.
 */
#include "platform/render/RenderTypes.h"

#include "platform/core/ComponentFields.h"
#include "platform/render/Components.h"
#include "platform/render/DynamicMeshDrawer.h"
#include "platform/render/PolylineDrawer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/DetailLevelGroup.h"
#include "platform/render/InstanceDrawer.h"

namespace eng {

void RegisterRenderTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a call made from within one of them would return at once.
    done = true;

    // The strings are the names documents use and are separate from the C++ members: renaming a
    // member leaves documents working, while changing a string breaks those that use it. The table
    // is static, so it outlives this call.
    static const auto meshRendererFields =
        RecordFields<MeshDrawer>().Add("castShadows", &MeshDrawer::castShadows).Add("receiveShadows", &MeshDrawer::receiveShadows)
            .Add("encloses", &MeshDrawer::encloses);
    ComponentFields::Register<MeshDrawer>(meshRendererFields);

    static const auto cameraFields = RecordFields<Camera>()
                                         .Add("fieldOfView", &Camera::fieldOfView)
                                         .Add("orthographic", &Camera::orthographic)
                                         .Add("orthographicSize", &Camera::orthographicSize)
                                         .Add("nearDistance", &Camera::nearDistance)
                                         .Add("farDistance", &Camera::farDistance)
                                         .Add("clearFlags", &Camera::clearFlags)
                                         .Add("backgroundColor", &Camera::backgroundColor)
                                         .Add("depth", &Camera::depth)
                                         .Add("cullingMask", &Camera::cullingMask)
                                         .Add("shadows", &Camera::shadows)
                                         .Add("features", &Camera::features);
    ComponentFields::Register<Camera>(cameraFields).Method("Render", &Camera::Render);

    static const auto lightFields = RecordFields<Light>()
                                        .Add("color", &Light::color)
                                        .Add("intensity", &Light::intensity)
                                        .Add("shadows", &Light::shadows)
                                        .Add("shadowStrength", &Light::shadowStrength)
                                        .Add("shadowBias", &Light::shadowBias);
    ComponentFields::Register<Light>(lightFields);

    ComponentFields::Register<DetailLevelGroup>()
        .Method("ForceDetailLevel", &DetailLevelGroup::ForceDetailLevel)
        .Method("RecalculateBounds", &DetailLevelGroup::RecalculateBounds);

    // Emit is overloaded, so the cast picks the version taking a count; the one taking overrides
    // is not registered. Default arguments are not part of a member pointer, so Stop is passed on
    // as a method that takes a bool.
    ComponentFields::Register<ParticleSystem>()
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("Clear", &ParticleSystem::Clear)
        .Method("Emit", static_cast<void (ParticleSystem::*)(int)>(&ParticleSystem::Emit));
    ComponentFields::Register<PolylineDrawer>();
    ComponentFields::Register<DynamicMeshDrawer>();
    ComponentFields::Register<InstanceDrawer>();
}

}  // namespace eng
