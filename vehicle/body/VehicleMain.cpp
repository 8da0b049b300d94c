/*
 * Runs a vehicle from setup to removal. Awake finds the physics, wheels, pivot and body renderers
 * and saves their starting values; Start shares the body's materials and prepares dirt and
 * shadows. Each physics step then decides whether the vehicle is airborne, gathers mud and reports
 * to the camera, while Update uses the resulting inAir flag to steady the body. Dirt and wetness
 * are kept as two numbers on the vehicle and copied into the materials of the registered dirt
 * renderers.
 */
#include "vehicle/body/VehicleMain.h"

#include <algorithm>
#include <cmath>

#include "frame/startup/GameManager.h"
#include "frame/settings/QualityLevelListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/physics/Collider.h"
#include "platform/render/ModelInstance.h"
#include "vehicle/body/VehicleCamera.h"
#include "vehicle/body/VehiclePart.h"

namespace offroad {

namespace {
// Seconds between mud updates. The timer restarts from zero at the first step that reaches this,
// so a step of 0.02 s gives an update every third step, at 0.06 s.
constexpr float kMudTick = 0.05f;

// The first renderer below root with exactly this name; null for a null root or no match.
eng::MeshDrawer* RendererNamed(eng::Transform* root, const std::string& name) {
    if (!root) return nullptr;
    for (auto* r : root->gameObject->FindComponentsBelow<eng::MeshDrawer>(true))
        if (r->gameObject->name == name) return r;
    return nullptr;
}
}  // namespace

void VehicleMain::Awake() {
    // The model's tree (body, "PartInstallPoints") must exist before it is looked at.
    eng::ModelInstance::BuildAll(gameObject);
    vehicleController = FindComponent<eng::VehicleController>();
    FindDrivetrain();
    rb = FindComponent<eng::Rigidbody>();
    if (auto* vc = vehicleController.Get()) {
        initMassCentre = vc->MassCentre();
        const auto wheels = vc->Wheels();
        float sum = 0.0f;
        // The average height of the wheel visuals in vehicle space: heights of -0.4, -0.4, -0.5
        // and -0.5 give -0.45.
        int n = 0;
        for (auto* w : wheels) {
            sum += WheelVisualLocal(*w).y;
            ++n;
        }
        // With no wheel there is no height to average; 0 keeps the stance fix-up finite.
        initDistWheelsToBaseY = n > 0 ? sum / static_cast<float>(n) : 0.0f;
        // Kept because StepWithController overwrites the transmission's own setting on every step.
        initShiftDuration = vc->transmission.settings.shiftDurationS;
    }
    // Two levels: the root stays at the vehicle's origin, while the pivot below it is what
    // SetPivotPos and ResetPivotPos move. Its starting height equals the point ResetPivotPos
    // returns to.
    eng::GameObject* root = eng::GameObject::Create("PivotRoot", transform());
    eng::GameObject* pivot = eng::GameObject::Create("Pivot", root->transform());
    pivot->transform()->SetLocalPosition(eng::Vector3(0, 0.5f, 0));
    pivotRoot = root->transform();
    pivotPoint = pivot->transform();
    if (eng::Transform* model = modelRoot.Get()) {
        partInstallPoint = model->Find("PartInstallPoints");
        // Renderers that are already set win; the model is searched by name only for what is
        // missing.
        if (!bodyRenderer) bodyRenderer = RendererNamed(model, bodyLod0Name);
        if (bodyRendererLods.empty())
            for (const char* name : {"Body_LOD1", "Body_LOD2"})
                if (auto* r = RendererNamed(model, name)) bodyRendererLods.push_back(r);
        if (!interiorCameraPos) interiorCameraPos = model->Find("InteriorCamera");
    }
}

// Picks one of three sources for the position: the mount for an unstepped wheel, the stored
// position for a wheel without a visual, otherwise the visual. For a mount at (0.8, 0.1, 1.4) and
// a spring of 0.3, the unstepped wheel is placed at (0.8, -0.2, 1.4).
eng::Vector3 VehicleMain::WheelVisualLocal(const eng::WheelController& wheel) const {
    // A wheel the physics has not stepped yet (the body is still kinematic) has no pose of its
    // own: it hangs at full spring length below its mount.
    if (wheel.visualLocalPosition == eng::Vector3(0.0f))
        return transform()->WorldToLocalPoint(wheel.transform()->position()) -
               eng::Vector3(0.0f, wheel.settings.springMaxLength, 0.0f);
    const eng::Transform* visual = wheel.visual.Get();
    if (!visual) return wheel.visualLocalPosition;
    // Taken through world space, since the visual's own parent need not be the vehicle.
    return transform()->WorldToLocalPoint(visual->position());
}

void VehicleMain::Start() {
    // From here on BodyPaintMaterials collects from the body alone, because the lower levels are
    // given the body's materials just below.
    started = true;
    // The lower levels draw with the body's own material, so that paint reaches all of them. Only
    // the top level is drawn, as with the body parts: each level is a whole body, and two drawn
    // together show each other's faces through every face they share (or shut the open bed).
    if (auto* body = bodyRenderer.Get())
        for (const auto& h : bodyRendererLods)
            if (auto* r = h.Get()) {
                r->commonMaterials = body->materials();
                r->SetEnabled(false);
            }
    // Values set on these two fields before Start are replaced, so the steadying in Update works
    // with 1 and 80.
    stability = 1.0f;
    stabilitySpeed = 80.0f;
    // SetupDirtRenderer can append to dirtRenderers, which would invalidate a loop running over
    // the member itself, so the loop walks a copy.
    const auto registered = dirtRenderers;
    for (const auto& h : registered)
        if (auto* r = h.Get()) SetupDirtRenderer(r);
    if (auto* body = bodyRenderer.Get()) SetupDirtRenderer(body);
    auto* listener = gameObject->AttachComponent<QualityLevelListener>();
    qualityLevelListener = listener;
    vehicleRenderes.clear();
    // The list is taken once; renderers added under the vehicle later are not in it and do not
    // follow quality changes.
    for (auto* r : gameObject->FindComponentsBelow<eng::MeshDrawer>(true)) vehicleRenderes.push_back(r);
    // The callback holds a handle instead of this, so a change that arrives after the vehicle is
    // gone does nothing.
    eng::Handle<VehicleMain> self(this);
    listener->onQualityChanged.Subscribe([self](int level) {
        VehicleMain* v = self.Get();
        if (!v) return;
        // Shadows are cast from quality level 3 upwards; level 2 and below switch them off.
        for (const auto& h : v->vehicleRenderes)
            if (auto* r = h.Get()) r->castShadows = level >= 3;
    });
}

// May be called again for the same renderer, as DecalTexture does after replacing the body's mesh:
// the values are computed anew and the renderer is registered only once.
void VehicleMain::SetupDirtRenderer(eng::MeshDrawer* renderer) {
    if (!renderer) return;
    const eng::Bounds b = renderer->bounds();
    // The dirt rises from the bottom of the mesh, in the mesh's own up axis: our models are y-up.
    const float start = renderer->transform()->WorldToLocalPoint(b.center() - b.extents()).y;
    // Half the height, so 2 * h below is the full height. With a bottom at -0.5 and a height of
    // 1.1, the dirt range runs from -0.4 to 0.5.
    const float h = b.extents().y;
    if (std::none_of(dirtRenderers.begin(), dirtRenderers.end(), [&](const auto& d) { return d.Get() == renderer; }))
        dirtRenderers.push_back(renderer);
    const GameManager* gm = GameManager::instance.Get();
    for (auto& m : renderer->materials()) {
        m->SetColor("_DirtColor", gm ? gm->dirtColor : eng::Color(0.32f, 0.24f, 0.16f, 1.0f));
        if (gm && gm->dirtNormalTexture) m->SetTexture("_DirtNormal", gm->dirtNormalTexture);
        m->SetTextureTiling("_DirtNormal", eng::Vector2(4, 4));
        if (gm && gm->dirtNoiseTexture) m->SetTexture("_DirtNoise", gm->dirtNoiseTexture);
        // The body's paint atlas measures its UVs differently from the model: the noise keeps its size on the body.
        const float perMetre = renderer == bodyRenderer.Get() && paintUvPerMetre > 0 ? paintUvPerMetre : 1.0f;
        m->SetTextureTiling("_DirtNoise", eng::Vector2(4, 4) / perMetre);
        m->SetFloat("_DirtMetallic", 0.1f);
        m->SetFloat("_DirtSmoothness", 0.1f);
        // The present level rather than zero, so a mesh registered late is as dirty as the rest.
        m->SetFloat("_DirtLevel", dirtLevel);
        m->SetFloat("_DirtStartPoint", start + 0.1f);
        m->SetFloat("_DirtEndPoint", start + 2.0f * h / 1.1f);
        m->SetFloat("_DirtDistribution", 0.95f);
    }
}

void VehicleMain::ApplyDirtValues() {
    const float wet = std::clamp(dirtWetLevel, 0.0f, 1.0f);
    for (const auto& h : dirtRenderers)
        if (auto* r = h.Get())
            for (auto& m : r->materials()) {
                m->SetFloat("_DirtLevel", dirtLevel);
                // From 0.1 when dry to 0.4 when soaked; half wet gives 0.25.
                m->SetFloat("_DirtSmoothness", wet * 0.3f + 0.1f);
            }
}

void VehicleMain::FixedUpdate() {
    StepWithController();
    // Runs even without a vehicle controller, so the marker still follows. The map turns the
    // opposite way to the world yaw: 30 degrees becomes a heading of -30.
    if (playerIndicator.value)
        playerIndicator.value->Update(transform()->position(), -transform()->anglesDeg().y);
}

void VehicleMain::StepWithController() {
    eng::VehicleController* vc = vehicleController.Get();
    if (!vc) return;
    // Airborne here means more than being off the ground: there must be throttle, the vehicle must
    // not be flipped over, and no powertrain wheel may touch. Coasting through a jump therefore
    // leaves Update's steadying off.
    if (vc->input.throttleInput == 0.0f || vc->IsFlippedOver()) {
        inAir = false;
    } else {
        inAir = true;
        for (auto* w : vc->PowertrainWheels())
            if (w->isGrounded) {
                inAir = false;
                break;
            }
    }
    mudDirtTimer += eng::Time::fixedStepSeconds;
    if (mudDirtTimer >= kMudTick) {
        mudDirtTimer = 0.0f;
        for (auto* w : vc->PowertrainWheels()) {
            if (w->ActiveFrictionPresetName() != "MudTireFrictionPreset") continue;
            // Applied once per wheel in mud, so it compounds: four wheels leave 0.984^4, about
            // 0.94 of the speed, at each update. A wheel that stands still slows the body too.
            if (auto* body = rb.Get()) body->SetVelocity(body->velocity() * 0.984f);
            // Capped at 1, so fast wheelspin adds no more dirt than a slow roll, and a still wheel
            // adds none.
            const float s = std::min(std::fabs(w->angularVelocity), 1.0f);
            dirtLevel = std::clamp(dirtLevel + s * 0.0018f, 0.0f, 1.0f);
            dirtWetLevel = std::clamp(dirtWetLevel + s * 0.003f, 0.0f, 1.0f);
        }
        // Drying happens at every update, in mud or not. One turning wheel at full rate still
        // gains 0.003 - 0.0022 = 0.0008, while a soaked vehicle out of mud dries in about 455
        // updates. dirtLevel has no such decay.
        dirtWetLevel = std::clamp(dirtWetLevel - 0.0022f, 0.0f, 1.0f);
        ApplyDirtValues();
    }
    if (VehicleCamera* camera = VehicleCamera::Current()) {
        const auto wheels = vc->Wheels();
        // Any wheel counts here, unlike the airborne test above, which looks at the powertrain's
        // wheels only.
        const bool grounded = std::any_of(wheels.begin(), wheels.end(), [](const eng::WheelController* w) { return w->isGrounded; });
        camera->VehicleStep(transform(), grounded, vc->transmission.IsReverse());
    }
    // Written on every step, so a duration set directly on the transmission lasts only until the
    // next one; a lasting change has to go into initShiftDuration.
    vc->transmission.settings.shiftDurationS = vc->transmission.Gear() == 0 ? 0.0f : initShiftDuration;
}

void VehicleMain::Update() {
    if (!inAir) return;
    eng::Rigidbody* body = rb.Get();
    if (!body) return;
    eng::Vector3 w = body->angularVelocity();
    // The tests run in sequence on the already reduced spin, so they compound: 8.5 becomes 7.06
    // and then 6.77, while 3 is cut twice, to 2.82. Slower spins lose proportionally more than
    // medium ones.
    if (glm::length(w) >= 8.0f) w *= 0.83f;
    if (glm::length(w) < 8.0f) w *= 0.96f;
    if (glm::length(w) < 4.0f) w *= 0.98f;
    if (glm::length(w) < 2.0f) w *= 0.98f;
    body->SetAngularVelocity(w);
    const float speed = glm::length(w);
    const eng::Vector3 up = transform()->up();
    eng::Vector3 p = up;
    // Estimates where the up axis is heading by turning it along the present spin: at 2 rad/s,
    // 114.6 degrees / 80 gives 1.43 degrees. The speed test avoids dividing by zero, and up is
    // then used as it is.
    if (speed > 1e-6f) p = eng::Quat::AngleAxis(speed * 57.29578f * stability / stabilitySpeed, w / speed) * up;
    // The cross product turns the predicted axis towards world up and grows with the sine of the
    // tilt: 30 degrees gives 0.5 * 6400 = 3200. It vanishes when upright, and also when exactly
    // upside down.
    body->ApplyTorque(glm::cross(p, eng::Vector3(0, 1, 0)) * stabilitySpeed * stabilitySpeed);
}

void VehicleMain::OnDestroy() {
    if (loadableObject) loadableObject->Release();
    loadableObject = nullptr;
    // The map is looked up afresh because it may have withdrawn before the vehicle goes.
    if (MapMarkers* map = MapMarkers::Current(); map && playerIndicator.value) map->RemoveIndicator(playerIndicator.value);
}

void VehicleMain::SetPivotPos(const eng::Vector3& pos) {
    eng::Handle<eng::Transform> pivot = pivotPoint;
    if (!pivot) return;
    // Both callbacks check the handle, since the pivot may be destroyed within the 0.2 s. The goal
    // is a world point fixed at the call and does not travel with the vehicle.
    eng::Tweens::To([pivot] { return pivot ? pivot->position() : eng::Vector3(0.0f); },
                    [pivot](eng::Vector3 p) {
                        if (pivot) pivot->SetPosition(p);
                    },
                    pos, 0.2f)
        .SetTarget(pivot.Get());
}

void VehicleMain::ResetPivotPos() {
    eng::Handle<eng::Transform> pivot = pivotPoint;
    if (!pivot) return;
    // Works in local space, unlike SetPivotPos, so the pivot settles under the vehicle even while
    // it drives.
    eng::Tweens::To([pivot] { return pivot ? pivot->localPosition() : eng::Vector3(0.0f); },
                    [pivot](eng::Vector3 p) {
                        if (pivot) pivot->SetLocalPosition(p);
                    },
                    eng::Vector3(0, 0.5f, 0), 0.2f)
        .SetTarget(pivot.Get());
}

// The method is called by name, so the string must change along with any rename.
void VehicleMain::CheckErrors() { gameObject->CallOnTree("LogErrors"); }

// Each material is listed once even when renderers share it, so callers do not write it twice. The
// pointers are borrowed from the renderers and are meant for immediate use.
std::vector<eng::Material*> VehicleMain::BodyPaintMaterials() {
    std::vector<eng::Material*> out;
    auto collect = [&](eng::MeshDrawer* r) {
        if (!r) return;
        for (auto& m : r->materials())
            if (m->shader == VehiclePart::bodyPaintShader && std::find(out.begin(), out.end(), m.get()) == out.end())
                out.push_back(m.get());
    };
    collect(bodyRenderer.Get());
    // Before Start the lower levels may still have materials of their own, which need the paint as
    // well.
    if (!started)
        for (const auto& h : bodyRendererLods) collect(h.Get());
    return out;
}

}  // namespace offroad
