/*
 * Gathers the Suspensions and the detail-level renderers below a set's root, starts them for a
 * catalogue item, and passes tuning and data changes on to the Suspensions. FindParts fills both
 * lists, on Awake or from Initialize while no VehicleMain is known; later calls walk them through
 * handles and skip the dead ones. The renderers are also handed to VehicleMain for dirt, and
 * OnDestroy takes them out of its list.
 */
#include "vehicle/runninggear/SuspensionsVehicle.h"

#include <algorithm>

#include "frame/settings/QualityLevelListener.h"
#include "frame/records/VehicleData.h"
#include "platform/core/GameObject.h"
#include "platform/render/ModelInstance.h"
#include "vehicle/runninggear/Suspensions.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

SuspensionsVehicle::SuspensionsVehicle(const SuspensionsVehicle& other) = default;

namespace {
bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}
}  // namespace

void SuspensionsVehicle::Awake() { FindParts(); }

// Can run more than once, so both lists are emptied before they are filled.
void SuspensionsVehicle::FindParts() {
    eng::ModelInstance::BuildAll(gameObject);
    vehicleMain = FindComponentAbove<VehicleMain>();
    suspensions.clear();
    for (Suspensions* s : FindComponentsBelow<Suspensions>(true)) suspensions.push_back(s);
    rendererLods.clear();
    if (transform()->childCount() == 0) return;
    // Only direct children of the first child count as levels, matched by the end of their name:
    // "Arm_LOD1" is listed but hidden, "Arm_LOD3" is passed over and left as it was.
    for (const auto& child : transform()->GetChild(0)->Children()) {
        auto* r = child->FindComponent<eng::MeshDrawer>();
        if (!r) continue;
        const bool nearest = EndsWith(child->name, "LOD0");
        if (!nearest && !EndsWith(child->name, "LOD1") && !EndsWith(child->name, "LOD2")) continue;
        rendererLods.push_back(r);
        // Without a detail group to choose, the nearest level shows: the three overlap.
        r->SetEnabled(nearest);
    }
}

void SuspensionsVehicle::Initialize(const std::shared_ptr<SuspensionItem>& item) {
    suspensionItem = item;
    if (item) axle = item->axle;
    // The vehicle handle doubles as the sign that the search succeeded, so a set hung below its
    // vehicle only after Awake is searched again here.
    if (!vehicleMain) FindParts();
    for (const auto& h : suspensions)
        if (Suspensions* s = h.Get()) s->Initialize();

    if (VehicleMain* v = vehicleMain.Get())
        for (const auto& h : rendererLods)
            if (eng::MeshDrawer* r = h.Get()) {
                v->SetupDirtRenderer(r);
                if (eng::Material* m = r->material()) m->SetFloat("_DirtSmoothness", 0.6f);
            }

    // The guard keeps a repeated Initialize from adding a second listener. The callback holds a
    // handle instead of this, so a quality change after the set is gone does nothing.
    if (!qualityLevelListener) {
        auto* listener = gameObject->AttachComponent<QualityLevelListener>();
        qualityLevelListener = listener;
        eng::Handle<SuspensionsVehicle> self(this);
        listener->onQualityChanged.Subscribe([self](int level) {
            // Shadows are cast at level 4 alone; 3 or 5 turns them off.
            if (SuspensionsVehicle* s = self.Get()) s->SetShadows(level == 4);
        });
    }
}

void SuspensionsVehicle::SetShadows(bool on) {
    for (const auto& h : rendererLods)
        if (eng::MeshDrawer* r = h.Get()) r->castShadows = on;
}

// Gives the address of the live field: a write through it changes this set but does not by itself
// reach the Suspensions, which hear of a tune through OnTune.
float* SuspensionsVehicle::TuneValue(const std::string& tune_id) {
    if (tune_id == tuneWidth) return &width;
    if (tune_id == tuneTravel) return &travel;
    if (tune_id == tuneStiffness) return &stiffness;
    if (tune_id == tuneDamping) return &damping;
    if (tune_id == tuneRebound) return &rebound;
    if (tune_id == tuneSteering) return &steering;
    return nullptr;
}

void SuspensionsVehicle::SetParams(const SuspensionsData& data) {
    width = data.width;
    travel = data.travel;
    stiffness = data.stiffness;
    damping = data.damping;
    rebound = data.rebound;
    // On a front set, or one without an item, the steering value already held stays.
    if (IsRear()) steering = data.steering;
}

void SuspensionsVehicle::OnTune(const std::string& tune_id, float value) {
    for (const auto& h : suspensions)
        if (Suspensions* s = h.Get()) s->OnTune(tune_id, value);
}

void SuspensionsVehicle::SaveTuneData(SuspensionsData* data) {
    SuspensionsData* into = data ? data : suspensionsData.get();
    if (!into) return;
    into->width = width;
    into->travel = travel;
    into->stiffness = stiffness;
    into->damping = damping;
    into->rebound = rebound;
    into->steering = steering;
}

void SuspensionsVehicle::OnDataChanged() {
    for (const auto& h : suspensions)
        if (Suspensions* s = h.Get()) s->OnDataChanged();
}

void SuspensionsVehicle::OnDestroy() {
    VehicleMain* v = vehicleMain.Get();
    if (!v) return;
    auto& dirt = v->dirtRenderers;
    auto mine = [&](const eng::Handle<eng::MeshDrawer>& d) {
        // Dead handles are dropped along with this set's own renderers.
        if (!d) return true;
        return std::any_of(rendererLods.begin(), rendererLods.end(), [&](const auto& r) { return r.Get() == d.Get(); });
    };
    dirt.erase(std::remove_if(dirt.begin(), dirt.end(), mine), dirt.end());
    rendererLods.clear();
}

}  // namespace offroad
