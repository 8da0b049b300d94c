/*
 * Builds a copy of the tire rig for each wheel group of an axle, hangs its tires on the wheel
 * visuals, and writes size and grip into the wheel controllers. Awake collects the twin meshes
 * that Initialize may swap in. Initialize fills tiresRigs, and the size setters, the shadow
 * listener, the level grouping and OnDestroy all work from that list. OnTune calls the same
 * setters later, so a tuned size takes the same path as a recorded one.
 */
#include "vehicle/runninggear/TiresVehicle.h"

#include <algorithm>
#include <cmath>

#include "frame/settings/QualityLevelListener.h"
#include "platform/core/GameObject.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/runninggear/WheelSuspension.h"

namespace offroad {

TiresVehicle::TiresVehicle(const TiresVehicle& other) = default;

void TiresVehicle::Awake() {
    WheelRig::Found(*this, vehicle, drivetrainVehicle, allChilds);
    if (eng::GameObject* source = duallyMeshes.Get()) {
        std::shared_ptr<eng::Mesh>* slots[3] = {&duallyMesh_lod0, &duallyMesh_lod1, &duallyMesh_lod2};
        for (auto* r : source->FindComponentsBelow<eng::MeshDrawer>(true))
            for (int level = 0; level < 3; ++level)
                if (WheelRig::IsOwnLevel(r->gameObject->name, level) && !*slots[level]) *slots[level] = r->mesh;
    }
}

bool TiresVehicle::IsDually() const { return axle && axle->axleData && axle->axleData->wheelsType == "wheels_dually"; }

void TiresVehicle::Initialize(DrivetrainVehicle::Axle& target, const std::shared_ptr<TiresItem>& item) {
    // Kept as a bare pointer and read again by IsDually and SetWidth, so the axle must stay at
    // this address for as long as the tires use it.
    axle = &target;
    tiresItem = item;
    VehicleMain* v = vehicle.Get();
    if (eng::GameObject* rig = rigRoot.Get()) {
        for (const auto& group : target.wheelGroups) {
            TiresRig r;
            eng::GameObject* copy = WheelRig::Copy(*this, *rig, allChilds, r.renderer_lod, v, &r.bead_lod);
            if (!copy) continue;
            r.tireR = copy->transform()->Find("Tire_R");
            r.tireL = copy->transform()->Find("Tire_L");
            if (r.tireR) r.rimControlR = r.tireR->Find("RimControl_R");
            if (r.tireL) r.rimControlL = r.tireL->Find("RimControl_L");
            if (const WheelVehicle* w = group.wheelVehicle_left.Get()) {
                r.wheelControllerL = w->wheelController;
                r.wheelVisualL = w->wheelVisual;
            }
            if (const WheelVehicle* w = group.wheelVehicle_right.Get()) {
                r.wheelControllerR = w->wheelController;
                r.wheelVisualR = w->wheelVisual;
            }
            WheelRig::ShowFirstLevel(r.renderer_lod);
            WheelRig::ShowFirstLevel(r.bead_lod);
            tiresRigs.push_back(std::move(r));
        }
        // The template is done with once its copies exist. Clearing the handle makes a second
        // Initialize skip the copying and work on the rigs already in tiresRigs.
        eng::Destroy(rig);
        rigRoot = nullptr;
    }
    const bool dually = IsDually();
    const std::shared_ptr<eng::Mesh> twin[3] = {duallyMesh_lod0, duallyMesh_lod1, duallyMesh_lod2};
    for (auto& r : tiresRigs) {
        WheelRig::Hang(r.tireR.Get(), r.wheelVisualR.Get(), r.tireR_scale, 90.0f);
        WheelRig::Hang(r.tireL.Get(), r.wheelVisualL.Get(), r.tireL_scale, -90.0f);
        // Twin tires change meshes level by level; a level without a twin mesh keeps the one it
        // has.
        if (dually)
            for (size_t level = 0; level < 3; ++level)
                for (const auto& h : r.renderer_lod[level])
                    if (auto* drawer = h.Get(); drawer && twin[level]) drawer->mesh = twin[level];
    }
    if (!tiresRigs.empty()) WheelRig::FollowVisual(*transform(), tiresRigs.front().wheelVisualR.Get());
    // Without a record the wheels keep the size they have. SetWidth changes only x of a visual's
    // scale and SetRadius only y and z, so neither undoes the other.
    if (const AxleData* data = target.axleData.get()) {
        SetWidth(data->wheel_width);
        SetRadius(data->wheel_radius);
        SetRimsRadius(data->rims_radius);
    }
    // These pointers aim into the elements of tiresRigs, so they are gathered only after the
    // vector has stopped growing; another push_back could move the rigs and leave them dangling.
    std::vector<std::array<LodRenderers, 3>*> levels;
    for (auto& r : tiresRigs) {
        levels.push_back(&r.renderer_lod);
        levels.push_back(&r.bead_lod);
    }
    qualityLevelListener = WheelRig::ListenForShadows(*this, levels);
    WheelRig::GroupLevels(*this, Levels());
    // The friction coefficients scale whatever the ground's preset grips; the catalogue entry's
    // table adds the tire's own bite per kind of ground ("ground", "mud").
    const std::vector<eng::TerrainGrip> terrain = TerrainGripOf(tiresItem.get());
    const bool antiLock = BrakesWithAntiLock(terrain);
    for (auto& r : tiresRigs)
        for (auto* wc : {r.wheelControllerL.Get(), r.wheelControllerR.Get()}) {
            if (!wc) continue;
            wc->settings.forwardFriction.slipCoefficient = frictionSlip;
            wc->settings.forwardFriction.forceCoefficient = frictionForce;
            wc->settings.sidewaysFriction.slipCoefficient = frictionSlip;
            wc->settings.sidewaysFriction.forceCoefficient = frictionForce;
            wc->settings.terrainGrip = terrain;
            wc->settings.antiLockBrakes = antiLock;
        }
}

// Either ground counts as 1 when it is not listed, and a later duplicate wins. Ground 1.0 with mud
// 0.8 keeps anti-lock, ground 0.9 with mud 0.9 turns it off, and a table without mud keeps it
// whatever the ground value.
bool TiresVehicle::BrakesWithAntiLock(const std::vector<eng::TerrainGrip>& grip) {
    float ground = 1.0f, mud = 1.0f;
    bool listsMud = false;
    for (const eng::TerrainGrip& g : grip) {
        if (g.terrain == "ground") ground = g.forward;
        if (g.terrain == "mud") mud = g.forward, listsMud = true;
    }
    return !listsMud || mud < ground;
}

std::vector<eng::TerrainGrip> TiresVehicle::TerrainGripOf(const TiresItem* item) {
    std::vector<eng::TerrainGrip> out;
    if (!item) return out;
    for (const TireTerrainParams& p : item->tireTerrainParams) {
        if (p.preset_name.empty()) continue;
        eng::TerrainGrip g;
        g.terrain = p.preset_name;
        // The finite test has to come before the clamp: std::max(0.0f, NaN) returns 0, which would
        // leave the tire no grip instead of the neutral 1, and infinity would pass straight
        // through. A finite -0.5 becomes 0.
        g.forward = std::isfinite(p.forward_friction) ? std::max(0.0f, p.forward_friction) : 1.0f;
        g.sideways = std::isfinite(p.sideways_friction) ? std::max(0.0f, p.sideways_friction) : 1.0f;
        out.push_back(std::move(g));
    }
    return out;
}

// A width of 0.3 gives a single tire an x scale of 0.6 and a contact width of 0.21. A twin first
// grows to 0.51, which gives 1.02 and 0.357.
void TiresVehicle::SetWidth(float width) {
    const float w = IsDually() ? width * duallyWidthFactor : width;
    for (auto& r : tiresRigs) {
        auto widen = [&](eng::Transform* visual, eng::Vector3& kept, eng::WheelController* wc) {
            if (visual) {
                kept = visual->localScale();
                kept.x = 2.0f * w;
                visual->SetLocalScale(kept);
            }
            if (wc) wc->settings.width = w * contactWidthShare;
        };
        widen(r.wheelVisualR.Get(), r.tireR_scale, r.wheelControllerR.Get());
        widen(r.wheelVisualL.Get(), r.tireL_scale, r.wheelControllerL.Get());
    }
    // The suspension's wheel anchors follow the new width.
    if (axle) ReplaceWheelAnchors(*axle);
}

// The controller takes the radius itself and the visual twice that: 0.5 becomes a scale of 1.0 in
// y and z, with x left to SetWidth.
void TiresVehicle::SetRadius(float radius) {
    for (auto& r : tiresRigs) {
        auto size = [&](eng::Transform* visual, eng::Vector3& kept, eng::WheelController* wc) {
            if (wc) wc->settings.radius = radius;
            if (visual) {
                kept = eng::Vector3(visual->localScale().x, 2.0f * radius, 2.0f * radius);
                visual->SetLocalScale(kept);
            }
        };
        size(r.wheelVisualR.Get(), r.tireR_scale, r.wheelControllerR.Get());
        size(r.wheelVisualL.Get(), r.tireL_scale, r.wheelControllerL.Get());
    }
}

// Touches only the rim controls, not the wheel controllers, so the physics wheel keeps its size. A
// radius of 0.25 gives 0.5 in x and y, while z keeps its present scale.
void TiresVehicle::SetRimsRadius(float rims_size) {
    const float d = 2.0f * rims_size;
    for (auto& r : tiresRigs) {
        if (auto* t = r.rimControlR.Get()) {
            r.rimControlR_scale = eng::Vector3(d, d, t->localScale().z);
            t->SetLocalScale(r.rimControlR_scale);
        }
        if (auto* t = r.rimControlL.Get()) {
            r.rimControlL_scale = eng::Vector3(d, d, t->localScale().z);
            t->SetLocalScale(r.rimControlL_scale);
        }
    }
}

// An id other than these three is ignored.
void TiresVehicle::OnTune(const std::string& tune_id, float value) {
    if (tune_id == "wheels_width") SetWidth(value);
    else if (tune_id == "wheels_radius") SetRadius(value);
    else if (tune_id == "wheels_rims_radius") SetRimsRadius(value);
}

std::vector<const std::array<LodRenderers, 3>*> TiresVehicle::Levels() const {
    std::vector<const std::array<LodRenderers, 3>*> out;
    for (const auto& r : tiresRigs) {
        out.push_back(&r.renderer_lod);
        out.push_back(&r.bead_lod);
    }
    return out;
}

void TiresVehicle::OnDestroy() { WheelRig::TearDown(allChilds, Levels(), vehicle.Get(), transform()); }

}  // namespace offroad
