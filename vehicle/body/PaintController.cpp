/*
 * Stamps a decal and its matching metal/smoothness picture into the textures of the vehicle found
 * above the painter's target. The setters only fill the two stampers, paintDecal and
 * paintDecalMSE; nothing reaches the body until PaintAt runs, from LateUpdate as a preview or from
 * ApplyDecal as a placed stamp. PaintAt calls StampBoth once, and again with a reflected pose when
 * mirror is set. The target has to be set before a mirrored stamp or the first DecalMode
 * LateUpdate.
 */
#include "vehicle/body/PaintController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Tween.h"
#include "platform/paint/ColorOverlay.h"
#include "platform/paint/PaintableTexture.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

void PaintController::Awake() {
    tempScale = eng::Vector3(1.0f);
    clampedScale = eng::Vector3(1.0f);
}

void PaintController::OnEnable() {
    // Creators set the target right after making the painter: only a painter still without one
    // once it would draw is an error.
    if (!target && paintMode == PaintMode::DecalMode && started) {
        eng::Log::Error("PaintController: target not set!");
        gameObject->SetActivation(false);
    }
}

// Tweens are tied to the transform they move, so stopping them here keeps a disabled painter from
// being moved further.
void PaintController::OnDisable() { eng::Tweens::Kill(transform()); }

void PaintController::OnDestroy() { generatedTexMSE.reset(); }

void PaintController::LateUpdate() {
    started = true;
    if (paintMode != PaintMode::DecalMode) return;
    if (!target) {
        eng::Log::Error("PaintController: target not set!");
        gameObject->SetActivation(false);
        return;
    }
    PaintAt(StampPoint(), transform()->rotation(), true, press);
}

eng::Vector3 PaintController::StampPoint() const { return transform()->position() + transform()->forward() * offset; }

// Does not look at paintMode, so a painter in either mode can place its stamp.
void PaintController::ApplyDecal() { PaintAt(StampPoint(), transform()->rotation(), false, press); }

// The search starts at the target when there is one, so the painter itself need not sit under the
// vehicle; null when no VehicleMain is above.
VehicleMain* PaintController::Vehicle() const {
    const eng::Transform* from = target ? target.Get() : transform();
    return from ? from->gameObject->FindComponentAbove<VehicleMain>() : nullptr;
}

void PaintController::StampBoth(const eng::Vector3& position, const eng::Quaternion& rotation, bool preview, float pressure) {
    VehicleMain* vehicle = Vehicle();
    if (!vehicle || !paintDecal.texture) return;
    eng::paint::PaintableTexture* colour = vehicle->DecalTexture();
    eng::paint::PaintableTexture* ms = vehicle->DecalMSTexture();
    if (!colour || !ms) return;
    // Read only after DecalTexture(): its first call swaps the body's mesh for the atlas copy, and
    // a surface taken earlier would carry the old UVs.
    const eng::paint::PaintSurface surface = vehicle->BodyPaintSurface();
    eng::paint::DecalStamp c = eng::paint::StampAt(position, rotation, paintDecal.scale, paintDecal.angle, widthPerSize);
    c.picture = paintDecal.texture;
    c.tint = paintDecal.color;
    c.pressure = pressure;
    colour->Stamp(surface, c, preview, priority);
    if (paintDecalMSE.texture) {
        eng::paint::DecalStamp m = eng::paint::StampAt(position, rotation, paintDecalMSE.scale, paintDecalMSE.angle, widthPerSize);
        m.picture = paintDecalMSE.texture;
        m.shape = paintDecalMSE.shape;
        m.pressure = pressure;
        // Alpha of this picture holds smoothness, so the coverage goes into green instead.
        m.coverageInGreen = true;
        ms->Stamp(surface, m, preview, priority);
    }
}

void PaintController::MirrorPose(const eng::Transform& target, const eng::Vector3& position, const eng::Quaternion& rotation,
                                 eng::Vector3& mirroredPosition, eng::Quaternion& mirroredRotation) {
    eng::Vector3 local = target.WorldToLocalPoint(position);
    local.x = -local.x;
    mirroredPosition = target.LocalToWorldPoint(local);
    // Mirrored in the target's own space, so a turned vehicle mirrors across its own centre plane:
    // the axis's x negated and the quaternion's w negated is the reflection of the rotation.
    const eng::Quaternion targetRotation = target.rotation();
    // The rotation relative to the target. For a local yaw of 30 degrees, w is 0.966 and y 0.259;
    // negating w below gives (-0.966, 0, 0.259, 0), the same orientation as a yaw of -30.
    eng::Quaternion q = glm::normalize(glm::inverse(targetRotation) * rotation);
    const float angle = glm::angle(q);
    // Without a turn there is no axis to read, so x stands in; the sine is 0 and the choice does
    // not show in the result.
    eng::Vector3 axis = std::fabs(angle) > 1e-6f ? glm::axis(q) : eng::Vector3(1, 0, 0);
    axis.x = -axis.x;
    eng::Quaternion m = glm::angleAxis(angle, axis);
    m.w = -m.w;
    mirroredRotation = targetRotation * m;
}

void PaintController::PaintAt(const eng::Vector3& position, const eng::Quaternion& rotation, bool preview, float pressure) {
    StampBoth(position, rotation, preview, pressure);
    if (!mirror || !target) return;
    eng::Vector3 mp;
    eng::Quaternion mr;
    // The mirror image is placed from the object's own position, without the offset.
    MirrorPose(*target, transform()->position(), rotation, mp, mr);
    // A rotation cannot turn a picture into its mirror image, so the width's sign and the angle
    // are flipped for the second stamp. The loop after it flips them back: GetSize reads scale.x
    // and would otherwise return a negative size.
    for (DecalStamper* s : {&paintDecal, &paintDecalMSE}) {
        s->scale.x = -s->scale.x;
        s->angle = -s->angle;
    }
    StampBoth(mp, mr, preview, pressure);
    for (DecalStamper* s : {&paintDecal, &paintDecalMSE}) {
        s->scale.x = -s->scale.x;
        s->angle = -s->angle;
    }
}

void PaintController::SetSize(float scale) {
    // The finite test comes first because clamp passes NaN through. Infinity also becomes 1, not
    // maxSize. At widthPerSize the limits give decals from 0.05 m to 6 m wide.
    const float size = std::isfinite(scale) ? std::clamp(scale, minSize, maxSize) : 1.0f;
    for (DecalStamper* s : {&paintDecal, &paintDecalMSE}) s->scale = eng::Vector2(size, size);
    clampedScale = eng::Vector3(size);
}

void PaintController::SetAngle(float angle) {
    const float a = std::isfinite(angle) ? angle : 0.0f;
    for (DecalStamper* s : {&paintDecal, &paintDecalMSE}) s->angle = a;
}

void PaintController::SetColor(const eng::Color& color) {
    paintDecal.color = color;
    // A copy of the tint's alpha; the stamp itself uses the alpha inside paintDecal.color.
    opacity = color.a;
}

void PaintController::SetTexture(const std::shared_ptr<eng::Texture>& texture) {
    paintDecal.texture = texture;
    if (auto* quad = floatingRenderer.Get())
        if (auto* m = quad->material()) m->SetTexture("_Texture", texture), m->SetTexture("_MainTex", texture);
    // The finish picture is made from the colour picture, so a new picture needs it rebuilt with
    // the shading already stored.
    SetShading(decal_shading);
}

eng::Color PaintController::ShadingValues(const std::string& shading) {
    // Red is the metallic and alpha the smoothness.
    if (shading == "metal") return {0.72f, 0.0f, 0.0f, 0.83f};
    if (shading == "matte") return {0.30f, 0.0f, 0.0f, 0.20f};
    return {0.45f, 0.0f, 0.0f, 0.68f};
}

void PaintController::SetShading(const std::string& shading) {
    // Stored before the picture is checked, so a shading chosen before there is a picture is
    // applied by the later SetTexture.
    decal_shading = shading;
    if (!paintDecal.texture) return;
    if (!generatedTexMSE) {
        generatedTexMSE = std::make_shared<eng::Texture>(eng::Image(msTextureSize, msTextureSize));
        generatedTexMSE->wrap = eng::WrapMode::Clamp;
        generatedTexMSE->mipmaps = false;
    }
    generatedTexMSE->image = eng::paint::ApplyColorOverlay(paintDecal.texture->image, ShadingValues(shading),
                                                          paintDecal.texture->image, msTextureSize, msTextureSize);
    // The texture object is reused and only its pixels are replaced, so the change has to be
    // announced.
    generatedTexMSE->MarkChanged();
    paintDecalMSE.texture = generatedTexMSE;
    paintDecalMSE.shape = paintDecal.texture;
}

void PaintController::ShowFloating(bool show) {
    if (auto* quad = floatingRenderer.Get()) quad->gameObject->SetActivation(show);
}

void PaintController::DecalSize(float delta) {
    if (paintMode != PaintMode::DecalMode) return;
    // Goes through SetSize for its limits: 29.8 plus 0.5 ends at 30.
    SetSize(GetSize() + delta);
}

void PaintController::DecalRotation(float delta) {
    if (paintMode != PaintMode::DecalMode) return;
    for (DecalStamper* s : {&paintDecal, &paintDecalMSE}) s->angle += delta;
}

}  // namespace offroad
