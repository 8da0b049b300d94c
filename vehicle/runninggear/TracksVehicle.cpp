/*
 * Makes live copies of a track pair template for an axle's wheel pairs and keeps each copy on its
 * wheels. Initialize chooses the wheel pairs, BuildRig adds a TracksRig to tracksRigs per copy,
 * and the record's size and width come after that because they act on rigs already in the list.
 * From then on PlaceAll runs after each physics step, posing the rigs from their wheels' visuals
 * and scrolling the belt texture. Sizing, shadows, placing and teardown share tracksRigs and reach
 * scene objects through handles, skipping those that no longer resolve.
 */
#include "vehicle/runninggear/TracksVehicle.h"

#include <algorithm>
#include <cctype>

#include "frame/records/AxleData.h"
#include "frame/settings/QualityLevelListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/ContentTextures.h"
#include "platform/render/DetailLevelGroup.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

namespace {

// "all", "all0", "all12" belong to the axle "all"; "allx" does not.
bool NamedAfter(const std::string& group, const std::string& axle) {
    // A group name shorter than the axle's compares unequal here, so the iterator offset below
    // stays inside the string.
    if (group.compare(0, axle.size(), axle) != 0) return false;
    // An empty rest passes, which is how the bare axle name matches. The cast keeps isdigit
    // defined for negative chars.
    return std::all_of(group.begin() + static_cast<std::ptrdiff_t>(axle.size()), group.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

std::vector<eng::MeshDrawer*> RenderersNamed(eng::Transform* under, const std::string& name) {
    std::vector<eng::MeshDrawer*> out;
    if (!under) return out;
    for (auto* r : under->gameObject->FindComponentsBelow<eng::MeshDrawer>(true))
        if (r->gameObject->name == name) out.push_back(r);
    return out;
}

}  // namespace

void TracksVehicle::Awake() {
    vehicle = FindComponentAbove<VehicleMain>();
    drivetrainVehicle = FindComponentAbove<DrivetrainVehicle>();
}

void TracksVehicle::Initialize(DrivetrainVehicle::Axle& axle) {
    axle_id = axle.axle_id;
    // Repeats Awake's lookups for whatever is still unset, so Initialize does not depend on Awake
    // having run.
    if (!vehicle) vehicle = FindComponentAbove<VehicleMain>();
    if (!drivetrainVehicle) drivetrainVehicle = FindComponentAbove<DrivetrainVehicle>();
    eng::VehicleController* vc = FindComponentAbove<eng::VehicleController>();
    if (vc && rigRoot) {
        // The controller's wheels in its own order, to tell which belt a wheel runs on.
        std::vector<eng::WheelController*> order;
        // Wheels that resolve to another controller are left out: the belt lists are indices into
        // this order, and an extra entry would shift those after it.
        for (auto* w : vc->gameObject->FindComponentsBelow<eng::WheelController>(true))
            if (w->FindComponentAbove<eng::VehicleController>() == vc) order.push_back(w);
        const eng::TrackedDriveSettings& belts = vc->tracks.settings;
        // Gives 0 for the left belt, 1 for the right and -1 for neither. With left wheels {0, 2,
        // 4}, the third wheel in order has index 2 and gives 0. A wheel listed on both counts as
        // left, which is asked first.
        auto beltOf = [&](const eng::WheelController* w) {
            if (!belts.enabled || !w) return -1;
            const auto at = std::find(order.begin(), order.end(), w);
            const int index = static_cast<int>(at - order.begin());
            if (at == order.end()) return -1;
            if (std::count(belts.left.wheels.begin(), belts.left.wheels.end(), index)) return 0;
            if (std::count(belts.right.wheels.begin(), belts.right.wheels.end(), index)) return 1;
            return -1;
        };
        // Indices outside the wheels found are dropped, so a belt list longer than the machine is
        // tolerated.
        auto beltWheels = [&](const std::vector<int>& list) {
            std::vector<eng::Handle<eng::WheelController>> out;
            for (int i : list)
                if (i >= 0 && static_cast<size_t>(i) < order.size()) out.emplace_back(order[static_cast<size_t>(i)]);
            return out;
        };
        const std::string name = DrivetrainVehicle::AxleName(axle.axle_id);
        // These point into vc->wheelGroups, so that vector must not change while the rigs are
        // built.
        std::vector<const eng::VehicleWheelGroup*> groups;
        for (const auto& g : vc->wheelGroups)
            if (NamedAfter(g.name, name) && g.left && g.right) groups.push_back(&g);
        std::vector<const eng::VehicleWheelGroup*> onBelts;
        for (const auto* g : groups) {
            // Both wheels must sit on their own side's belt; a pair that is half on a belt gets a
            // rig of its own like a free pair.
            const bool belted = beltOf(g->left.Get()) == 0 && beltOf(g->right.Get()) == 1;
            if (!belted) {
                BuildRig(g->left.Get(), g->right.Get(), {g->left, g->right});
                continue;
            }
            // onBelts doubles as the done mark: the first belted pair fills it and builds the
            // shared rig, and later belted pairs find it filled and build nothing.
            if (onBelts.empty()) {
                // One track pair for the two belts, on the middle pair of the axle's belted pairs.
                for (const auto* h : groups)
                    if (beltOf(h->left.Get()) == 0 && beltOf(h->right.Get()) == 1) onBelts.push_back(h);
                // Of five belted pairs this takes index 2, the true middle; of four it also takes
                // index 2, the third.
                const auto* middle = onBelts[onBelts.size() / 2];
                auto sized = beltWheels(belts.left.wheels);
                for (auto& w : beltWheels(belts.right.wheels)) sized.push_back(w);
                BuildRig(middle->left.Get(), middle->right.Get(), std::move(sized));
            }
        }
    } else if (!rigRoot) {
        eng::Log::Warning("TracksVehicle: no track pair template on " + gameObject->name);
    }
    // The template goes once the copies are made. With rigRoot null, another call builds no rigs
    // and ends in the warning above.
    if (eng::GameObject* templateObject = rigRoot.Get()) eng::Destroy(templateObject);
    rigRoot = nullptr;
    if (axle.axleData) {
        SetSize(axle.axleData->tracks_size);
        SetWidth(axle.axleData->tracks_width);
    }
    // The callbacks hold a handle instead of this, so a call arriving after the component is gone
    // does nothing.
    eng::Handle<TracksVehicle> self(this);
    if (stepListener.value == 0)
        stepListener.value = eng::Physics::AddPostStepListener([self] {
            if (TracksVehicle* t = self.Get()) t->PlaceAll();
        });
    auto* listener = gameObject->AttachComponent<QualityLevelListener>();
    qualityLevelListener = listener;
    listener->onQualityChanged.Subscribe([self](int level) {
        if (TracksVehicle* t = self.Get()) t->ApplyQuality(level);
    });
}

void TracksVehicle::BuildRig(eng::WheelController* left, eng::WheelController* right,
                             std::vector<eng::Handle<eng::WheelController>> sized) {
    eng::GameObject* copy = eng::Instantiate(rigRoot.Get(), transform());
    if (!copy) return;
    copy->SetActivation(true);
    TracksRig rig;
    eng::Transform* root = copy->transform();
    rig.trackL = root->Find("TracksRig/root/track_L");
    rig.trackR = root->Find("TracksRig/root/track_R");
    // A copy lacking either track is destroyed before it joins tracksRigs, so each listed rig
    // started with both. Missing road wheels are accepted and leave those lists empty.
    if (!rig.trackL || !rig.trackR) {
        eng::Log::Error("TracksVehicle: the track pair template has no TracksRig/root/track_L and track_R");
        eng::Destroy(copy);
        return;
    }
    if (eng::Transform* wheels = root->Find("TracksRig/root/track_L/track_visual_wheels_L"))
        for (const auto& c : wheels->Children()) rig.trackVisualWheelsL.emplace_back(c->transform());
    if (eng::Transform* wheels = root->Find("TracksRig/root/track_R/track_visual_wheels_R"))
        for (const auto& c : wheels->Children()) rig.trackVisualWheelsR.emplace_back(c->transform());
    // With no path set, belt stays null and the material keeps the texture it came with.
    std::shared_ptr<eng::Texture> belt = beltTexture.path.empty() ? nullptr : eng::ContentTextures::Load(beltTexture.path);
    std::vector<eng::LOD> lods;
    // Screen heights at which the levels hand over. The last is above zero, so a pair smaller than
    // 0.015 is not drawn at all.
    const float heights[3] = {0.25f, 0.08f, 0.015f};
    for (int lod = 0; lod < 3; ++lod) {
        auto& list = lod == 0 ? rig.renderer_lod_0 : lod == 1 ? rig.renderer_lod_1 : rig.renderer_lod_2;
        std::vector<eng::Handle<eng::MeshDrawer>> level;
        for (eng::MeshDrawer* r : RenderersNamed(root, "Tracks_LOD" + std::to_string(lod))) {
            list.emplace_back(r);
            level.emplace_back(r);
            auto& mats = r->materials();
            if (belt && tracksMatIdx >= 0 && static_cast<size_t>(tracksMatIdx) < mats.size())
                mats[static_cast<size_t>(tracksMatIdx)]->SetTexture("_MainTex", belt);
            if (VehicleMain* v = vehicle.Get()) v->SetupDirtRenderer(r);
        }
        lods.emplace_back(heights[lod], std::move(level));
    }
    // Each level is its own mesh: only one of them shows at a time.
    copy->AttachComponent<eng::DetailLevelGroup>()->lods = std::move(lods);
    rig.WheelVehicleL = left;
    rig.WheelVehicleR = right;
    rig.sizedWheels = std::move(sized);
    tracksRigs.push_back(std::move(rig));
}

void TracksVehicle::SetSize(float size) {
    for (TracksRig& rig : tracksRigs) {
        for (const auto& w : rig.sizedWheels)
            if (auto* wc = w.Get()) wc->settings.radius = size;
        // The wheel takes size as its radius while the mesh takes a ratio: with track_size 0.63,
        // size 0.945 gives radius 0.945 and scale 1.5 in x and y. z is left as SetWidth set it.
        const float s = size / track_size;
        rig.trackR_scale.x = rig.trackR_scale.y = s;
        rig.trackL_scale.x = rig.trackL_scale.y = s;
        if (auto* t = rig.trackR.Get()) t->SetLocalScale(rig.trackR_scale);
        if (auto* t = rig.trackL.Get()) t->SetLocalScale(rig.trackL_scale);
    }
}

void TracksVehicle::SetWidth(float width) {
    for (TracksRig& rig : tracksRigs) {
        for (const auto& w : rig.sizedWheels)
            if (auto* wc = w.Get()) wc->settings.width = width;
        // z is the width because Place turns each track to look along its wheel's axle. With
        // track_width 0.3, a width of 0.45 gives 1.5.
        rig.trackR_scale.z = rig.trackL_scale.z = width / track_width;
        if (auto* t = rig.trackR.Get()) t->SetLocalScale(rig.trackR_scale);
        if (auto* t = rig.trackL.Get()) t->SetLocalScale(rig.trackL_scale);
    }
}

void TracksVehicle::OnTune(const std::string& tune_id, float value) {
    if (tune_id == "tracks_size") SetSize(value);
    else if (tune_id == "tracks_width") SetWidth(value);
}

void TracksVehicle::ApplyQuality(int level) {
    for (TracksRig& rig : tracksRigs)
        for (const auto* list : {&rig.renderer_lod_0, &rig.renderer_lod_1, &rig.renderer_lod_2})
            for (const auto& h : *list)
                if (auto* r = h.Get()) r->castShadows = level == 4;
}

void TracksVehicle::PlaceAll() {
    // The fixed step is the right time span here, as this runs once per physics step and not per
    // frame.
    for (TracksRig& rig : tracksRigs) Place(rig, eng::Time::fixedStepSeconds);
}

void TracksVehicle::Place(TracksRig& rig, float dt) {
    eng::WheelController* left = rig.WheelVehicleL.Get();
    eng::WheelController* right = rig.WheelVehicleR.Get();
    eng::Transform* leftVisual = left ? left->visual.Get() : nullptr;
    eng::Transform* rightVisual = right ? right->visual.Get() : nullptr;
    eng::Transform* trackL = rig.trackL.Get();
    eng::Transform* trackR = rig.trackR.Get();
    // If any of the four is missing, the whole rig keeps its last pose and its scroll stands
    // still.
    if (!leftVisual || !rightVisual || !trackL || !trackR) return;
    const VehicleMain* v = vehicle.Get();
    // The wheel visuals roll, so their own up would tumble the tracks; the vehicle's up keeps them
    // level with the body.
    const eng::Vector3 up = v ? v->transform()->up() : transform()->up();
    trackR->SetPositionAndRotation(rightVisual->position(), eng::Quat::RotationLookingAlong(-rightVisual->right(), up));
    trackL->SetPositionAndRotation(leftVisual->position(), eng::Quat::RotationLookingAlong(leftVisual->right(), up));
    // Done after the tracks are turned, since these wheels hang below them and would be carried
    // out of a world rotation set earlier.
    for (const auto& h : rig.trackVisualWheelsL)
        if (auto* t = h.Get()) t->SetRotation(leftVisual->rotation());
    for (const auto& h : rig.trackVisualWheelsR)
        if (auto* t = h.Get()) t->SetRotation(rightVisual->rotation());
    // The offset adds up over steps and is shared by both tracks: 10 rad/s over 0.02 s at
    // trackScroll_mlp 1 adds 0.2.
    rig.textScrollOffset.x += right->angularVelocity * dt * trackScroll_mlp;
    // Our standard shader scrolls a material's base texture by its offset.
    for (const auto* list : {&rig.renderer_lod_0, &rig.renderer_lod_1, &rig.renderer_lod_2})
        for (const auto& h : *list)
            if (auto* r = h.Get()) {
                auto& mats = r->materials();
                if (tracksMatIdx >= 0 && static_cast<size_t>(tracksMatIdx) < mats.size())
                    mats[static_cast<size_t>(tracksMatIdx)]->SetTextureShift("_MainTex", rig.textScrollOffset);
            }
}

void TracksVehicle::OnDestroy() {
    // Stops further steps before the rigs are taken apart; 0 again means that no listener is
    // registered.
    if (stepListener.value != 0) eng::Physics::RemovePostStepListener(stepListener.value);
    stepListener.value = 0;
    VehicleMain* v = vehicle.Get();
    for (TracksRig& rig : tracksRigs)
        for (auto* list : {&rig.renderer_lod_0, &rig.renderer_lod_1, &rig.renderer_lod_2})
            for (const auto& h : *list) {
                eng::MeshDrawer* r = h.Get();
                if (!r) continue;
                // The renderer leaves the dirt list before its materials are cleared below.
                // Entries whose renderer is already gone are swept out in the same pass.
                if (v) {
                    auto& dirt = v->dirtRenderers;
                    dirt.erase(std::remove_if(dirt.begin(), dirt.end(), [r](const auto& d) { return !d || d.Get() == r; }),
                               dirt.end());
                }
                // The renderer's own material copies (with the dirt values) go with it, now.
                r->materials().clear();
            }
}

}  // namespace offroad
