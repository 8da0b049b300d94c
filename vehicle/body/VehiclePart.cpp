/*
 * Gathers a body part's renderers, mounting points and paint materials, then paints the part and
 * ties it to its vehicle. Awake fills the three renderer lists from the child objects. Initialize
 * depends on those lists: it leaves LOD0 switched on, collects the paint materials and sets
 * isBodyPaint, which decides whose colour the part takes. The colour and finish setters then work
 * on the collected materials. At the end of the frame LOD1 and LOD2 take over matching body
 * materials from LOD0, and OnDestroy removes the part from the vehicle's lists.
 */
#include "vehicle/body/VehiclePart.h"

#include <algorithm>

#include "frame/settings/QualityLevelListener.h"
#include "platform/core/GameObject.h"
#include "platform/render/ModelInstance.h"
#include "vehicle/body/BodyPaintValues.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/parts/VehiclePartItem.h"

namespace offroad {

VehiclePart::VehiclePart(const VehiclePart& other) = default;

namespace {
// The length test comes first because s.size() - n would wrap round for a name shorter than the
// tail. For "door_LOD0" and "LOD0", 9 - 4 = 5, and the four characters from there match.
bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}
}  // namespace

void VehiclePart::Awake() {
    eng::ModelInstance::BuildAll(gameObject);
    renderersLod0.clear();
    renderersLod1.clear();
    renderersLod2.clear();
    for (const auto& c : transform()->Children()) {
        for (const auto& g : c->transform()->Children()) {
            auto* r = g->FindComponent<eng::MeshDrawer>();
            if (!r) continue;
            if (EndsWith(g->name, "LOD0")) renderersLod0.push_back(r);
            else if (EndsWith(g->name, "LOD1")) renderersLod1.push_back(r);
            else if (EndsWith(g->name, "LOD2")) renderersLod2.push_back(r);
        }
        // The child's own drawer serves as all three levels, but only while no LOD0 renderer has
        // been found under this child or an earlier one.
        if (renderersLod0.empty())
            if (auto* r = c->FindComponent<eng::MeshDrawer>()) {
                renderersLod0.push_back(r);
                renderersLod1.push_back(r);
                renderersLod2.push_back(r);
            }
    }
    installPoints.clear();
    if (eng::Transform* points = transform()->Find("InstallPoints"))
        for (const auto& p : points->Children()) installPoints.push_back(p->transform());
    auto* listener = gameObject->AttachComponent<QualityLevelListener>();
    qualityLevelListener = listener;
    // The callback holds a handle and not a bare pointer, so a quality change after the part is
    // gone does nothing. Shadows are on from level 3 upwards.
    eng::Handle<VehiclePart> self(this);
    listener->onQualityChanged.Subscribe([self](int level) {
        if (VehiclePart* p = self.Get()) p->SetShadows(level >= 3);
    });
}

void VehiclePart::SetShadows(bool on) {
    for (auto* list : {&renderersLod0, &renderersLod1, &renderersLod2})
        for (const auto& h : *list)
            if (auto* r = h.Get()) r->castShadows = on;
}

void VehiclePart::Initialize(VehicleMain* vehicleMain) {
    vehicle = vehicleMain;
    paintMaterials.clear();
    isBodyPaint = false;
    // Picks materials by shader. Once body paint has been met, part-paint materials are passed
    // over for the rest of the collection.
    auto collect = [&](eng::MeshDrawer* r) {
        for (auto& m : r->materials()) {
            if (m->shader == bodyPaintShader) {
                paintMaterials.push_back(m);
                isBodyPaint = true;
            } else if (!isBodyPaint && m->shader == partPaintShader) {
                paintMaterials.push_back(m);
            }
        }
    };
    // LOD0 is handled last because one drawer may stand in all three lists: it is switched off
    // twice here and must end up on.
    for (const auto& h : renderersLod2)
        if (auto* r = h.Get()) r->SetEnabled(false), collect(r);
    for (const auto& h : renderersLod1)
        if (auto* r = h.Get()) r->SetEnabled(false), collect(r);
    for (const auto& h : renderersLod0)
        if (auto* r = h.Get()) r->SetEnabled(true), collect(r);
    // Colour has to wait for the collection above, since SetBodyColor returns at once while
    // isBodyPaint is false.
    if (isBodyPaint && vehicleMain) SetBodyColor(vehicleMain->bodyColor);
    if (partData && !isBodyPaint) SetPartColor(partData->paintData.color);
    if (allowDirt && vehicleMain)
        for (auto* list : {&renderersLod0, &renderersLod1, &renderersLod2})
            for (const auto& h : *list)
                if (auto* r = h.Get()) vehicleMain->SetupDirtRenderer(r);
    StartRoutine(ShareBodyMaterials());
}

eng::Routine VehiclePart::ShareBodyMaterials() {
    co_await eng::EndOfFrame{};
    for (const auto& h0 : renderersLod0) {
        eng::MeshDrawer* r0 = h0.Get();
        if (!r0) continue;
        auto& top = r0->materials();
        for (size_t i = 0; i < top.size(); ++i) {
            if (top[i]->shader != bodyPaintShader) continue;
            for (auto* list : {&renderersLod1, &renderersLod2})
                for (const auto& h : *list) {
                    eng::MeshDrawer* r = h.Get();
                    if (!r || r == r0) continue;
                    auto& mats = r->materials();
                    // The pointer is replaced, not the values, so both levels then use one
                    // material. Initialize has already put LOD0's material in paintMaterials, so
                    // later colour changes reach every level that shares it.
                    for (auto& m : mats)
                        if (m->name == top[i]->name && m->shader == top[i]->shader) m = top[i];
                }
        }
    }
}

void VehiclePart::OnDestroy() {
    if (loadableObject) loadableObject->Release();
    loadableObject = nullptr;
    VehicleMain* v = vehicle.Get();
    if (!v) return;
    auto& parts = v->parts;
    // Handles that no longer point to a part are dropped in the same pass.
    parts.erase(std::remove_if(parts.begin(), parts.end(), [&](const auto& h) { return !h || h.Get() == this; }), parts.end());
    if (!allowDirt) return;
    auto& dirt = v->dirtRenderers;
    auto mine = [&](const eng::Handle<eng::MeshDrawer>& h) {
        for (auto* list : {&renderersLod0, &renderersLod1, &renderersLod2})
            for (const auto& r : *list)
                if (r.Get() && r.Get() == h.Get()) return true;
        return !h;
    };
    dirt.erase(std::remove_if(dirt.begin(), dirt.end(), mine), dirt.end());
}

// Returns the first point whose object name matches exactly, or null when there is none.
eng::Transform* VehiclePart::GetInstallPoint(const std::string& point_id) const {
    for (const auto& p : installPoints)
        if (p && p->gameObject->name == point_id) return p.Get();
    return nullptr;
}

void VehiclePart::SetPartPaint(float metallic, float smoothness) {
    for (auto& m : paintMaterials) {
        m->SetFloat("_PaintMetallic", metallic);
        m->SetFloat("_PaintSmoothness", smoothness);
    }
}

// Writes to whatever was collected without looking at isBodyPaint; Initialize makes that check
// before calling.
void VehiclePart::SetPartColor(const eng::Color& color) {
    for (auto& m : paintMaterials) m->SetColor("_PaintColor", color);
}

void VehiclePart::SetBodyPaint(const BodyPaint& paint) {
    if (!isBodyPaint) return;
    for (auto& m : paintMaterials) WriteBodyPaint(*m, paint);
}

void VehiclePart::SetBodyColor(const eng::Color& color) {
    if (!isBodyPaint) return;
    for (auto& m : paintMaterials) m->SetColor("_PaintColor", color);
}

}  // namespace offroad
