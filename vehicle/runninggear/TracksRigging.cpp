/*
 * Moves the visible parts of a pair of tracks from the state of the vehicle controller: wheel and
 * track bones, wishbones, shocks, belt textures and sound. Initialize stores the controller and
 * raises isInitalized; until then each step of Update returns at once. TurningOnTheSpot decides,
 * for wheels and belts alike, whether the two sides run against each other or together. A missing
 * handle skips just the part that needs it.
 */
#include "vehicle/runninggear/TracksRigging.h"

#include <algorithm>
#include <cmath>

namespace offroad {

namespace {

// Points each track bone at the next in list order, so the order of the list shapes the track. The
// last has no next and looks back: of three, 0 looks at 1, 1 at 2, and 2 at 1.
void LookAlong(std::vector<TrackTorqueWheel>& wheels) {
    if (wheels.size() < 2) return;
    for (size_t i = 0; i < wheels.size(); ++i) {
        eng::Transform* bone = wheels[i].trackWheelBone.Get();
        eng::Transform* next = (i + 1 < wheels.size() ? wheels[i + 1] : wheels[i - 1]).trackWheelBone.Get();
        if (bone && next) bone->LookAt(next->position(), bone->up());
    }
}

}  // namespace

float TracksRigging::Steering() const {
    const eng::VehicleController* vc = vehicleController.Get();
    const float s = vc ? vc->input.steeringInput : 0.0f;
    return std::isfinite(s) ? s : 0.0f;
}

// True below 0.45 even without steering; the turn amount is then 0, so wheels and belts stand
// still.
bool TracksRigging::TurningOnTheSpot() const {
    const eng::VehicleController* vc = vehicleController.Get();
    return turnInPlace && vc && vc->Speed() < 0.45f;
}

void TracksRigging::Initialize(eng::VehicleController* controller) {
    vehicleController = controller;
    for (auto* list : {&torqueWheels_left, &torqueWheels_right})
        for (TrackTorqueWheel& w : *list) {
            eng::Transform* bone = w.wheelBoneVisual.Get();
            eng::WheelController* wc = w.wheelController.Get();
            if (!bone || !wc) continue;
            // The offset is added in the parent's frame before going to world space, so it follows
            // the parent's tilt. Without a parent the local position is already the world
            // position.
            const eng::Vector3 local = bone->localPosition() + eng::Vector3(0.0f, wcInitOffset, 0.0f);
            const eng::Transform* frame = bone->parent();
            wc->transform()->SetPosition(frame ? frame->LocalToWorldPoint(local) : local);
        }
    isInitalized = true;
}

void TracksRigging::UpdateTorqueWheels() {
    if (!isInitalized) return;
    for (auto* list : {&torqueWheels_left, &torqueWheels_right}) {
        for (TrackTorqueWheel& w : *list) {
            eng::Transform* bone = w.wheelBoneVisual.Get();
            eng::Transform* track = w.trackWheelBone.Get();
            eng::WheelController* wc = w.wheelController.Get();
            eng::Transform* visual = wc ? wc->visual.Get() : nullptr;
            if (!bone || !track || !visual) continue;
            bone->SetPosition(visual->position());
            w.wheelPosTemp = bone->localPosition();
            // With the visual at local height 0.50, a wheelsOffset_Y of 0.02 puts the wheel bone
            // at 0.48, and a trackOffset_Y of 0.30 then puts the track bone at 0.18. Local values
            // pass from one bone to the other, so their parent frames have to agree.
            bone->SetLocalPosition(eng::Vector3(track->localPosition().x, w.wheelPosTemp.y - wheelsOffset_Y, w.wheelPosTemp.z));
            w.trackPosTemp = track->localPosition();
            track->SetLocalPosition(eng::Vector3(w.trackPosTemp.x, bone->localPosition().y - trackOffset_Y, w.trackPosTemp.z));
        }
        LookAlong(*list);
    }
}

void TracksRigging::UpdateVisualRotation(float dt) {
    if (!isInitalized) return;
    const eng::VehicleController* vc = vehicleController.Get();
    if (!vc) return;
    if (TurningOnTheSpot()) {
        // Half steering over 0.02 s at a turnRate of 65 gives 0.65 degrees before visualTurn_mlp;
        // the right side gets the same angle negated.
        const float amount = Steering() * dt * turnRate * visualTurn_mlp;
        wheelsLeftRot = eng::Vector3(amount, 0.0f, 0.0f);
        wheelsRightRot = eng::Vector3(-amount, 0.0f, 0.0f);
    } else {
        // A forward velocity of 5 over 0.02 s turns both sides by 20 degrees; reversing makes the
        // angle negative.
        wheelsLeftRot = wheelsRightRot = eng::Vector3(dt * 200.0f * vc->ForwardVelocity(), 0.0f, 0.0f);
    }
    for (const auto& h : wheelVisuals_left)
        if (auto* t = h.Get()) t->Rotate(wheelsLeftRot);
    for (const TrackTorqueWheel& w : torqueWheels_left)
        if (auto* t = w.wheelBoneVisual.Get()) t->Rotate(wheelsLeftRot);
    for (const auto& h : wheelVisuals_right)
        if (auto* t = h.Get()) t->Rotate(wheelsRightRot);
    for (const TrackTorqueWheel& w : torqueWheels_right)
        if (auto* t = w.wheelBoneVisual.Get()) t->Rotate(wheelsRightRot);
}

void TracksRigging::UpdateWishbones() {
    if (!isInitalized) return;
    for (WishboneRig& w : wishbones) {
        eng::Transform* bone = w.whishbone.Get();
        eng::Transform* end = w.whishboneEnd.Get();
        eng::Transform* target = w.followTarget.Get();
        if (!bone || !end || !target) continue;
        const eng::Transform* frame = bone->parent();
        const float z = frame ? frame->WorldToLocalPoint(end->position()).z : end->position().z;
        w.wishBoneTargetPos = eng::Vector3(target->localPosition().x, target->localPosition().y, z);
        target->SetLocalPosition(w.wishBoneTargetPos);
        // Keeping the bone's own x holds the aim in its parent's y-z plane, so the wishbone swings
        // up and down without turning sideways.
        w.wishBoneLookPos = eng::Vector3(bone->localPosition().x, target->localPosition().y, target->localPosition().z);
        const eng::Vector3 at = frame ? frame->LocalToWorldPoint(w.wishBoneLookPos) : w.wishBoneLookPos;
        bone->LookAt(at, frame ? frame->up() : eng::Vector3(0, 1, 0));
    }
}

void TracksRigging::UpdateShocks() {
    if (!isInitalized) return;
    for (const ShockRig& s : shocks) {
        eng::Transform* top = s.top.Get();
        eng::Transform* bottom = s.bottom.Get();
        if (!top || !bottom) continue;
        bottom->LookAt(top->position(), top->up());
        top->LookAt(bottom->position(), bottom->up());
    }
}

void TracksRigging::UpdateTrackMaterial(float dt) {
    if (!isInitalized) return;
    const eng::VehicleController* vc = vehicleController.Get();
    if (!vc) return;
    if (TurningOnTheSpot()) {
        const float shift = dt * Steering() * texSpeedTurn_mlp;
        texScroll_right -= shift;
        texScroll_left += shift;
    } else {
        texScroll_right += dt * vc->ForwardVelocity() * texSpeedForward_mlp;
        // Rolling brings the left belt back to the right one's offset, dropping any difference a
        // turn built up.
        texScroll_left = texScroll_right;
    }
    eng::MeshDrawer* r = tracksRenderer.Get();
    if (!r) return;
    auto& mats = r->materials();
    // An index outside the material list, negative ones included, yields null, and that belt is
    // simply not scrolled.
    auto at = [&](int i) { return i >= 0 && static_cast<size_t>(i) < mats.size() ? mats[static_cast<size_t>(i)].get() : nullptr; };
    if (auto* m = at(tracksMatIdx_right)) m->SetTextureShift("_MainTex", eng::Vector2(texScroll_right, 0.0f));
    if (auto* m = at(tracksMatIdx_left)) m->SetTextureShift("_MainTex", eng::Vector2(texScroll_left, 0.0f));
}

void TracksRigging::UpdateTrackSound() {
    if (!isInitalized) return;
    eng::AudioSource* source = audioSource.Get();
    const eng::VehicleController* vc = vehicleController.Get();
    if (!source || !vc) return;
    const float speed = vc->Speed();
    const float s = speed / 70.0f;
    // The curve is steep near zero and would already give about 0.14 at speed 0.1, so anything
    // slower is cut to silence. At 35, s is 0.5, rolling about 0.81 and the pitch 1.0.
    const float rolling = speed < 0.1f ? 0.0f : std::pow(s, 0.3f);
    source->volume = std::min(1.0f, (rolling + std::fabs(Steering()) * 0.6f) * tracksVolume);
    source->pitch = s + 0.5f;
}

void TracksRigging::Update(float dt) {
    UpdateTorqueWheels();
    UpdateVisualRotation(dt);
    UpdateWishbones();
    UpdateShocks();
    UpdateTrackMaterial(dt);
    UpdateTrackSound();
}

}  // namespace offroad
