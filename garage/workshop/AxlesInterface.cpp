/*
 * Connects the three axle sliders to the axles of one vehicle. Initialize pairs each slider with
 * an axle index, Setup chooses the tune and loads its range and value into the sliders, and Show
 * decides which of them are visible. A moved slider goes through OnTuneSliderChanged, which uses
 * tune_id to pick the value to change on the paired axle. The stored indexes belong to the vehicle
 * given to Initialize, so it has to run again when the vehicle or its axle list changes.
 */
#include "garage/workshop/AxlesInterface.h"

#include "garage/workshop/GearsInterface.h"
#include "garage/workshop/WorkshopLookups.h"
#include "platform/core/GameObject.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"
#include "vehicle/runninggear/SuspensionsVehicle.h"

namespace offroad {

using workshop::StartsWith;

namespace {
// The suspension value a tune id names: "suspensions_width" is "width".
std::string SuspensionValue(const std::string& tune) { return tune.substr(std::string("suspensions_").size()); }

// The slider's parent object is what gets shown and hidden, so that whatever sits beside the
// slider goes with it. Null for a missing slider or one without a parent.
eng::GameObject* Holder(CustomSlider* slider) {
    eng::Transform* parent = slider ? slider->transform()->parent() : nullptr;
    return parent ? parent->gameObject : nullptr;
}

// Pairs of tune id and heading. Setup leaves the heading as it was for an id that is not listed
// here.
const char* const tuneNames[][2] = {
    {"wheels_width", "WHEEL WIDTH"},          {"wheels_radius", "WHEEL RADIUS"},     {"wheels_rims_radius", "RIMS RADIUS"},
    {"tracks_size", "TRACK SIZE"},            {"tracks_width", "TRACK WIDTH"},       {"suspensions_width", "WIDTH"},
    {"suspensions_travel", "TRAVEL"},         {"suspensions_stiffness", "STIFFNESS"}, {"suspensions_damping", "DAMPING"},
    {"suspensions_rebound", "REBOUND"},       {"suspensions_steering", "STEERING"}};
}  // namespace

void AxlesInterface::Start() {
    // A second Start would subscribe again, and each movement would then be handled twice.
    if (subscribed) return;
    subscribed = true;
    for (CustomSlider* s : {uiSliderFront.Get(), uiSliderRear.Get(), uiSliderAll.Get()}) {
        if (!s) continue;
        // The subscriptions hold a handle, so an event raised after this component is gone does
        // nothing.
        eng::Handle<AxlesInterface> self(this);
        s->OnValueChanged.Subscribe([self](CustomSlider* slider) {
            if (AxlesInterface* a = self.Get()) a->OnTuneSliderChanged(slider);
        });
        s->OnTouchUp.Subscribe([self](CustomSlider* slider) {
            if (AxlesInterface* a = self.Get()) a->OnSliderTouchUp.Invoke(slider);
        });
    }
}

CustomSlider* AxlesInterface::SliderOf(const std::string& axle_name) const {
    if (axle_name == "front") return uiSliderFront.Get();
    if (axle_name == "rear") return uiSliderRear.Get();
    if (axle_name == "all") return uiSliderAll.Get();
    return nullptr;
}

// The result is a position in the drivetrain's axle list, not an axle_id.
int AxlesInterface::AxleOf(const CustomSlider* slider) const {
    for (const auto& [s, axle] : axles)
        if (s.Get() == slider) return axle;
    return -1;
}

void AxlesInterface::Initialize(VehicleMain* vehicleMain) {
    vehicle = vehicleMain;
    // Cleared before the drivetrain check, so with no vehicle the sliders are left without an axle
    // and changes to them are ignored.
    axles.clear();
    const DrivetrainVehicle* dv = vehicleMain ? vehicleMain->drivetrainVehicle.Get() : nullptr;
    if (!dv) return;
    for (size_t i = 0; i < dv->axles.size(); ++i) {
        // With axles named front, rear, rear, the front slider gets index 0 and the rear slider
        // index 1; index 2 has no slider of its own.
        CustomSlider* s = SliderOf(DrivetrainVehicle::AxleName(dv->axles[i].axle_id));
        // The first axle of a name has the slider.
        if (s && AxleOf(s) < 0) axles.emplace_back(s, static_cast<int>(i));
    }
    // The tune chosen last is kept across vehicles; only its ranges and values are loaded anew.
    Setup(tune_id);
}

// Wheel and track limits come from the drivetrain and their values from the axle's record;
// suspension limits come from the fitted suspension item and the value from the suspension itself.
// out is written only when the result is true.
bool AxlesInterface::RangeOf(int axle, const std::string& tune, Range& out) const {
    const VehicleMain* v = vehicle.Get();
    const DrivetrainVehicle* dv = v ? v->drivetrainVehicle.Get() : nullptr;
    if (!dv || axle < 0 || axle >= static_cast<int>(dv->axles.size())) return false;
    const DrivetrainVehicle::Axle& a = dv->axles[static_cast<size_t>(axle)];
    const AxleData* data = a.axleData.get();
    if (!data) return false;
    // The format is left out here and so stays "F2"; stiffness, damping and rebound below replace
    // it with "F0".
    if (tune == "wheels_width") out = {dv->min_wheelWidth, dv->max_wheelWidth, data->wheel_width};
    else if (tune == "wheels_radius") out = {dv->min_wheelRadius, dv->max_wheelRadius, data->wheel_radius};
    else if (tune == "wheels_rims_radius") out = {dv->min_wheelRimsRadius, dv->max_wheelRimsRadius, data->rims_radius};
    else if (tune == "tracks_size") out = {dv->min_tracksSize, dv->max_tracksSize, data->tracks_size};
    else if (tune == "tracks_width") out = {dv->min_tracksWidth, dv->max_tracksWidth, data->tracks_width};
    else if (StartsWith(tune, "suspensions_")) {
        SuspensionsVehicle* s = a.suspensionsVehicle.Get();
        const SuspensionItem* item = s ? s->suspensionItem.get() : nullptr;
        // TuneValue gives a pointer to the current value; null means that this suspension has no
        // such tune.
        float* value = s ? s->TuneValue(tune) : nullptr;
        if (!item || !value) return false;
        const std::string what = SuspensionValue(tune);
        // Steering can be tuned only where the item allows it. It has no limits of its own in the
        // item and takes the 0 to 1 range of the last branch.
        if (what == "steering" && !item->tuneSteering) return false;
        if (what == "width") out = {item->minWidth, item->maxWidth, *value};
        else if (what == "travel") out = {item->minTravel, item->maxTravel, *value};
        else if (what == "stiffness") out = {item->minStiffness, item->maxStiffness, *value, "F0"};
        else if (what == "damping") out = {item->minDamping, item->maxDamping, *value, "F0"};
        else if (what == "rebound") out = {item->minRebound, item->maxRebound, *value, "F0"};
        else out = {0.0f, 1.0f, *value};
    } else {
        return false;
    }
    return true;
}

void AxlesInterface::Setup(const std::string& tune) {
    // Kept in step with the sliders, because OnTuneSliderChanged relies on it to know which value
    // a movement changes.
    tune_id = tune;
    for (const auto& [s, axle] : axles) {
        Range r;
        if (CustomSlider* slider = s.Get(); slider && RangeOf(axle, tune, r))
            GearsInterface::PrepareSlider(*slider, r.min, r.max, r.value, r.format);
    }
    if (auto* label = tuneLabel.Get())
        for (const auto& [id, name] : tuneNames)
            if (tune == id) label->text = std::string("<b>") + name + "</b>";
}

void AxlesInterface::Show(const std::string& group) {
    if (auto* go = ui.Get()) go->SetActivation(true);
    if (auto* t = tabsTuneWheels.Get()) t->SetActivation(group == "wheels");
    if (auto* t = tabsTuneTracks.Get()) t->SetActivation(group == "tracks");
    if (auto* t = tabsTuneSuspensions.Get()) t->SetActivation(group == "suspensions");
    // Everything is hidden first, since the loop below visits only sliders that have an axle. The
    // others would otherwise stay visible from the vehicle before.
    for (CustomSlider* s : {uiSliderFront.Get(), uiSliderRear.Get(), uiSliderAll.Get()})
        if (auto* h = Holder(s)) h->SetActivation(false);
    for (eng::GameObject* r : {resetFront.Get(), resetRear.Get(), resetAll.Get()})
        if (r) r->SetActivation(false);
    const VehicleMain* v = vehicle.Get();
    const DrivetrainVehicle* dv = v ? v->drivetrainVehicle.Get() : nullptr;
    for (const auto& [s, axle] : axles) {
        const AxleData* data = dv ? dv->axles[static_cast<size_t>(axle)].axleData.get() : nullptr;
        // Only the start of the type counts. With wheels in front and tracks at the rear, "wheels"
        // shows the front slider and "tracks" the rear one, while "suspensions" shows both. An
        // axle without a record has an empty type and appears only under "suspensions".
        const std::string type = data ? data->wheelsType : "";
        const bool shown = group == "suspensions" || (group == "wheels" && StartsWith(type, "wheels")) ||
                           (group == "tracks" && StartsWith(type, "tracks"));
        if (auto* h = Holder(s.Get())) h->SetActivation(shown);
        eng::GameObject* reset = s.Get() == uiSliderFront.Get() ? resetFront.Get()
                                 : s.Get() == uiSliderRear.Get() ? resetRear.Get()
                                                                 : resetAll.Get();
        if (reset) reset->SetActivation(shown);
    }
}

void AxlesInterface::Hide() {
    if (auto* go = ui.Get()) go->SetActivation(false);
}

void AxlesInterface::OnTuneTab(const std::string& tune) { Setup(tune); }

void AxlesInterface::OnTuneSliderChanged(CustomSlider* slider) {
    VehicleMain* v = vehicle.Get();
    DrivetrainVehicle* dv = v ? v->drivetrainVehicle.Get() : nullptr;
    const int axle = AxleOf(slider);
    if (!dv || axle < 0 || !slider) return;
    DrivetrainVehicle::Axle& a = dv->axles[static_cast<size_t>(axle)];
    AxleData* data = a.axleData.get();
    const float value = slider->value;
    // Wheel and track values are written to the axle's record and then applied to the axle, which
    // happens even when there is no record. Suspension values go through OnTune alone.
    if (StartsWith(tune_id, "wheels")) {
        if (data) {
            if (tune_id == "wheels_width") data->wheel_width = value;
            else if (tune_id == "wheels_radius") data->wheel_radius = value;
            else data->rims_radius = value;
        }
        a.TuneWheels(tune_id, value);
    } else if (StartsWith(tune_id, "tracks")) {
        if (data) (tune_id == "tracks_size" ? data->tracks_size : data->tracks_width) = value;
        a.TuneTracks(tune_id, value);
    } else if (SuspensionsVehicle* s = a.suspensionsVehicle.Get()) {
        s->OnTune(tune_id, value);
    }
}

// Works on the tune currently selected, and needs the slider to have an axle and the vehicle to
// have its catalogue item.
void AxlesInterface::OnButtonReset(const std::string& axle_name) {
    CustomSlider* slider = SliderOf(axle_name);
    const VehicleMain* v = vehicle.Get();
    const DrivetrainVehicle* dv = v ? v->drivetrainVehicle.Get() : nullptr;
    const int axle = AxleOf(slider);
    if (!slider || !dv || axle < 0 || !v->vehicleItem) return;
    const DrivetrainVehicle::Axle& a = dv->axles[static_cast<size_t>(axle)];
    bool known = false;
    float value = 0.0f;
    if (StartsWith(tune_id, "suspensions_")) {
        const SuspensionsVehicle* s = a.suspensionsVehicle.Get();
        // Suspension defaults come from the item fitted to this axle, so they follow a changed
        // suspension. Without an item, known stays false.
        if (const SuspensionItem* item = s ? s->suspensionItem.get() : nullptr) {
            const std::string what = SuspensionValue(tune_id);
            known = true;
            value = what == "width"       ? item->default_width
                    : what == "travel"    ? item->default_travel
                    : what == "stiffness" ? item->default_stiffness
                    : what == "damping"   ? item->default_damping
                    : what == "rebound"   ? item->default_rebound
                                          : item->default_steering;
        }
    } else {
        // Wheel and track defaults come from the vehicle's catalogue record whose group id equals
        // the axle name. The loop does not stop at a match, so the last matching record counts.
        for (const auto& d : v->vehicleItem->default_vehicle_data.axleDatas)
            if (d && d->axle_group_id == axle_name) {
                known = true;
                value = tune_id == "wheels_width"    ? d->wheel_width
                        : tune_id == "wheels_radius" ? d->wheel_radius
                        : tune_id == "tracks_size"   ? d->tracks_size
                        : tune_id == "tracks_width"  ? d->tracks_width
                                                     : d->rims_radius;
            }
    }
    // Without a catalogue value the slider stays, and the tune is priced again all the same.
    if (known) {
        slider->SetValueQuietly(value);
        slider->RefreshValueLabel();
        // Called by hand after the quiet setter, so the default reaches the record and the axle as
        // a dragged value would.
        OnTuneSliderChanged(slider);
    }
    OnSliderTouchUp.Invoke(slider);
}

}  // namespace offroad
