/*
 * Builds the rims of an axle by copying the template rig once for each wheel group, hanging the
 * copies on the wheel visuals and then applying size, colour and finish from the axle's record.
 * The setters work through rimsRigs, so they have an effect only after Initialize has filled it.
 * Later tuning arrives through OnTune and reuses SetRadius.
 */
#include "vehicle/runninggear/RimsVehicle.h"

#include "frame/catalogue/PaintsList.h"
#include "frame/settings/QualityLevelListener.h"
#include "platform/core/GameObject.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

RimsVehicle::RimsVehicle(const RimsVehicle& other) = default;

void RimsVehicle::Awake() {
    WheelRig::Found(*this, vehicle, drivetrainVehicle, allChilds);
}

void RimsVehicle::Initialize(DrivetrainVehicle::Axle& target) {
    axle = &target;
    VehicleMain* v = vehicle.Get();
    if (eng::GameObject* rig = rigRoot.Get()) {
        for (const auto& group : target.wheelGroups) {
            RimsRig r;
            eng::GameObject* copy = WheelRig::Copy(*this, *rig, allChilds, r.renderer_lod, v);
            // A failed copy adds no entry, so an index into rimsRigs need not match the same index
            // in wheelGroups.
            if (!copy) continue;
            r.rimR = copy->transform()->Find("Rim_R");
            r.rimL = copy->transform()->Find("Rim_L");
            if (const WheelVehicle* w = group.wheelVehicle_left.Get()) r.wheelVisualL = w->wheelVisual;
            if (const WheelVehicle* w = group.wheelVehicle_right.Get()) r.wheelVisualR = w->wheelVisual;
            WheelRig::ShowFirstLevel(r.renderer_lod);
            rimsRigs.push_back(std::move(r));
        }
        // The template is given up only after the last copy is made. With the handle cleared,
        // another call would skip the copying and work on the existing rigs.
        eng::Destroy(rig);
        rigRoot = nullptr;
    }
    for (auto& r : rimsRigs) {
        WheelRig::Hang(r.rimR.Get(), r.wheelVisualR.Get(), r.rimR_scale, 90.0f);
        WheelRig::Hang(r.rimL.Get(), r.wheelVisualL.Get(), r.rimL_scale, -90.0f);
    }
    // The right wheel of the first rig stands for the whole axle here.
    if (!rimsRigs.empty()) WheelRig::FollowVisual(*transform(), rimsRigs.front().wheelVisualR.Get());
    if (const AxleData* data = target.axleData.get()) {
        SetRadius(data->rims_radius);
        SetColor(data->rimsColor);
        if (const PaintsList* paints = PaintsList::instance.Get())
            if (auto finish = paints->GetRimsPaint(data->rimsPaint)) SetPaint(*finish);
    }
    // These pointers lead into the elements of rimsRigs, so they are collected after the last
    // push_back; a later reallocation of the vector would leave them dangling.
    std::vector<std::array<LodRenderers, 3>*> levels;
    for (auto& r : rimsRigs) levels.push_back(&r.renderer_lod);
    qualityLevelListener = WheelRig::ListenForShadows(*this, levels);
    WheelRig::GroupLevels(*this, Levels());
}

void RimsVehicle::SetRadius(float radius) {
    // The scale is a diameter: a radius of 0.25 gives 0.5 in x and y, while z keeps its stored
    // value.
    const float d = 2.0f * radius;
    for (auto& r : rimsRigs) {
        r.rimR_scale.x = r.rimR_scale.y = d;
        r.rimL_scale.x = r.rimL_scale.y = d;
        if (auto* t = r.rimR.Get()) t->SetLocalScale(r.rimR_scale);
        if (auto* t = r.rimL.Get()) t->SetLocalScale(r.rimL_scale);
    }
}

void RimsVehicle::SetColor(const eng::Color& color) {
    // Goes through all three levels of detail, not just the one on show, so a rim looks the same
    // when the level switches.
    for (const auto* levels : Levels())
        for (const auto& lod : *levels)
            for (const auto& h : lod)
                if (auto* r = h.Get())
                    for (auto& m : r->materials()) m->SetColor("_Color", color);
}

void RimsVehicle::SetPaint(const RimsPaint& rimsPaint) {
    for (const auto* levels : Levels())
        for (const auto& lod : *levels)
            for (const auto& h : lod)
                if (auto* r = h.Get())
                    for (auto& m : r->materials()) {
                        m->SetFloat("_Metallic", rimsPaint.metallic);
                        m->SetFloat("_Smoothness", rimsPaint.smoothness);
                    }
}

void RimsVehicle::OnTune(const std::string& tune_id, float value) {
    // Other tune ids are ignored, and the new radius is not written to the axle's record here.
    if (tune_id == "wheels_rims_radius") SetRadius(value);
}

std::vector<const std::array<LodRenderers, 3>*> RimsVehicle::Levels() const {
    std::vector<const std::array<LodRenderers, 3>*> out;
    for (const auto& r : rimsRigs) out.push_back(&r.renderer_lod);
    return out;
}

void RimsVehicle::OnDestroy() { WheelRig::TearDown(allChilds, Levels(), vehicle.Get(), transform()); }

}  // namespace offroad
