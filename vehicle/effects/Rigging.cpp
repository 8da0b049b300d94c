/*
 * Start builds one MudTrack per wheel and one particle system for the whole vehicle, and
 * FixedUpdate then runs Step on each track. Step reads the wheel through MudTrack::State, lays the
 * mask on it, emits mud if it spins in mud, and writes the push and slide directions to the mask's
 * materials. The wheels share the emitter's shape and emit settings, so Step fills them in right
 * before each Emit. A missing template, mask or material switches off its own part of the effect
 * and leaves the rest running.
 */
#include "vehicle/effects/Rigging.h"

#include <cmath>

#include "frame/startup/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/DynamicMeshDrawer.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

using eng::Quaternion;
using eng::Vector3;

namespace {
// The marks a wheel presses into mud, in the mask's plane (x across the wheel, y along it; the mask
// is scaled to 4 tyre widths by about a wheel's diameter): the deep part is the tyre's own width,
// in red; the slides part the mud pushed up on both sides of it, in green. Both fade at their edges.
std::shared_ptr<eng::DynamicMesh> MaskMesh(bool deep) {
    auto mesh = std::make_shared<eng::DynamicMesh>();
    mesh->name = deep ? "WheelTrackDeep" : "WheelTrackSlides";
    const eng::ColorBytes ink = deep ? eng::ColorBytes{255, 0, 0, 255} : eng::ColorBytes{0, 255, 0, 150};
    // Adds a band of two rows of four vertices, joined by three quads. The outer columns x0 and x3
    // have zero alpha and the inner ones the full ink, which makes the faded edges. Indices start
    // from the current vertex count, so a second band can be added to the same mesh.
    auto strip = [&](float x0, float x1, float x2, float x3) {
        const uint32_t first = static_cast<uint32_t>(mesh->vertices.size());
        const float xs[4] = {x0, x1, x2, x3};
        for (float y : {-0.3f, 0.3f})
            for (int i = 0; i < 4; ++i) {
                mesh->vertices.push_back(Vector3(xs[i], y, 0.0f));
                mesh->colors.push_back({ink.r, ink.g, ink.b, static_cast<uint8_t>(i == 0 || i == 3 ? 0 : ink.a)});
            }
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t a = first + i, b = first + 4 + i;
            mesh->triangles.insert(mesh->triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    };
    if (deep) {
        // At a mask scale of 4 tyre widths, 0.125 on each side is half a width, so the band is one
        // tyre wide, with full ink over the middle 0.72 of it.
        strip(-0.125f, -0.09f, 0.09f, 0.125f);
    } else {
        // The side bands run from 0.48 to 0.96 tyre widths from the centre, so they slightly
        // overlap the faded edge of the deep band.
        strip(-0.24f, -0.19f, -0.16f, -0.12f);
        strip(0.12f, 0.16f, 0.19f, 0.24f);
    }
    mesh->RecalculateBounds();
    return mesh;
}

// Returns the material that Step writes to, giving the child's drawer a material and a mesh where
// it has none. Null when the child or its drawer is missing, which is why Step tests each material
// before use.
std::shared_ptr<eng::Material> MaterialOfChild(eng::Transform* mask, const char* name, bool deep) {
    eng::Transform* child = mask->Find(name);
    auto* drawer = child && child->gameObject ? child->gameObject->FindComponent<eng::DynamicMeshDrawer>() : nullptr;
    if (!drawer) return nullptr;
    if (!drawer->material) drawer->material = std::make_shared<eng::Material>();
    if (!drawer->mesh) {
        // Both shapes are built at the first need and then shared by the masks of all vehicles, so
        // they must not be changed through one mask.
        static const std::shared_ptr<eng::DynamicMesh> shapes[2] = {MaskMesh(false), MaskMesh(true)};
        drawer->mesh = shapes[deep ? 1 : 0];
    }
    return drawer->material;
}
}  // namespace

WheelTrackState WheelTrackState::Of(const eng::WheelController& wheel, const char* mudPresetName) {
    WheelTrackState s;
    const eng::Transform* visual = wheel.visual.Get();
    // The visible wheel's own pose comes first; the pose stored in the controller stands in when
    // there is no visual.
    s.visualPosition = visual ? visual->position() : wheel.visualPosition;
    s.visualRotation = visual ? visual->rotation() : wheel.visualRotation;
    s.up = wheel.transform()->up();
    s.radius = wheel.settings.radius;
    s.width = wheel.settings.width;
    s.angularVelocity = wheel.angularVelocity;
    s.grounded = wheel.isGrounded;
    // A wheel in the air does not count as in mud, whatever friction preset is still active on it.
    s.inMud = wheel.isGrounded && wheel.ActiveFrictionPresetName() == mudPresetName;
    s.hitPoint = wheel.hitPoint;
    s.hitForwardDir = wheel.hitForwardDir;
    return s;
}

std::optional<WheelTrackState> Rigging::MudTrack::State() const {
    // wheelSource is a plain pointer to the same component as wheelVehicle, so it is followed only
    // while that handle still resolves. After that the physics wheel, if there is one, takes over.
    if (wheelSource && wheelVehicle.Get()) return wheelSource->TrackState();
    if (const eng::WheelController* wheel = wheelController.Get()) return WheelTrackState::Of(*wheel, mudPresetName);
    return std::nullopt;
}

Rigging::Rigging() = default;
Rigging::~Rigging() = default;
Rigging::Rigging(const Rigging& other) : vehicle(other.vehicle), shaftAngularVelocty(other.shaftAngularVelocty) {}

// The target keeps the tracks and particles it already has; just these two values are taken over.
Rigging& Rigging::operator=(const Rigging& other) {
    vehicle = other.vehicle;
    shaftAngularVelocty = other.shaftAngularVelocty;
    return *this;
}

eng::ParticleMainSettings* Rigging::mudMainModule() const {
    auto* ps = mudParticles.Get();
    return ps ? &ps->main : nullptr;
}

eng::ParticleShapeSettings* Rigging::mudShapeModule() const {
    auto* ps = mudParticles.Get();
    return ps ? &ps->shape : nullptr;
}

void Rigging::Start(eng::Component& owner) {
    const GameManager* manager = GameManager::instance.Get();
    vehicle = owner.FindComponentAbove<VehicleMain>();
    auto* controller = owner.FindComponent<eng::VehicleController>();
    if (!controller) return;
    // Starting again must not leave the old tracks in the list beside the new ones.
    mudTracks.clear();
    const eng::GameObject* maskTemplate = manager ? manager->trackMaskPrefab.Get() : nullptr;
    for (eng::WheelController* wheel : controller->Wheels()) {
        MudTrack track;
        track.wheelController = wheel;
        // The wheel's game component is found by its WheelTrackSource interface, whatever its
        // class; the first match is taken. The handle and the plain pointer are set together
        // because State needs both.
        for (const auto& c : wheel->gameObject->Components())
            if (auto* source = dynamic_cast<const WheelTrackSource*>(c.get())) {
                track.wheelVehicle = c.get();
                track.wheelSource = source;
                break;
            }
        // Without a template the track is still added, so its wheel can throw mud though it has no
        // mask.
        if (maskTemplate) {
            eng::GameObject* mask = eng::Instantiate(maskTemplate, owner.transform());
            track.mudTrackMask = mask->transform();
            track.trackDeepMaterial = MaterialOfChild(mask->transform(), "WheelTrackDeep", true);
            track.trackSlidesMaterial = MaterialOfChild(mask->transform(), "WheelTrackSlides", false);
        }
        mudTracks.push_back(std::move(track));
    }
    const eng::GameObject* particlesTemplate = manager ? manager->mudParticlesPrefab.Get() : nullptr;
    if (!particlesTemplate) {
        eng::Log::Warning("Rigging: the game manager has no mud particles template; no mud is thrown");
        return;
    }
    eng::GameObject* particles = eng::Instantiate(particlesTemplate, Vector3(0.0f), Quaternion(1, 0, 0, 0));
    mudParticles = particles->FindComponentBelow<eng::ParticleSystem>();
    // More than four wheels share the one system, so its particle limit is set to 180; otherwise
    // the template's limit stands.
    if (auto* main = mudMainModule(); main && mudTracks.size() > 4) main->maxParticles = 180;
    mudEmitParams = {};
    mudEmitParams.applyShapeToPosition = true;
}

void Rigging::OnDestroy() {
    if (auto* ps = mudParticles.Get()) eng::Destroy(ps->gameObject);
    // With the handle cleared, a repeated call does nothing and Step emits no more.
    mudParticles = nullptr;
}

void Rigging::FixedUpdate(float dt) {
    for (MudTrack& track : mudTracks) Step(track, dt);
}

void Rigging::Step(MudTrack& track, float dt) {
    eng::Transform* mask = track.mudTrackMask.Get();
    // Sends zero directions to the materials but keeps track.pushDir, so a wheel that lands again
    // goes on smoothing from its last value.
    auto still = [&] {
        if (track.trackDeepMaterial) track.trackDeepMaterial->SetFloat("_PushDirection", 0.0f);
        if (track.trackSlidesMaterial) {
            track.trackSlidesMaterial->SetFloat("_DirX", 0.0f);
            track.trackSlidesMaterial->SetFloat("_DirY", 0.0f);
        }
    };
    const std::optional<WheelTrackState> state = track.State();
    if (!state) return still();
    const WheelTrackState& wheel = *state;
    const float radius = wheel.radius;
    const float width = wheel.width;
    const float spin = wheel.angularVelocity;

    Quaternion maskRot = Quaternion(1, 0, 0, 0);
    // The mask follows the wheel in the air too, since this comes before the grounded test.
    if (mask) {
        // The look direction is the wheel's local x axis turned into the world, and the fixed turn
        // after it brings the mask's own plane into line with the wheel.
        maskRot = eng::Quat::RotationLookingAlong(wheel.visualRotation * Vector3(1, 0, 0), wheel.up) *
                  eng::Quat::Euler(-90.0f, 90.0f, 0.0f);
        mask->SetPositionAndRotation(wheel.visualPosition, maskRot);
        mask->SetLocalScale(Vector3(width * 4.0f, radius * 2.16f, mask->localScale().z));
    }

    eng::ParticleSystem* ps = mudParticles.Get();
    // Below 2 rad/s in either direction the wheel throws nothing; above it each wheel adds one
    // particle per physics step.
    if (ps && wheel.inMud && std::fabs(spin) >= 2.0f) {
        Vector3 angles = eng::Quat::EulerAngles(maskRot * eng::Quat::AngleAxis(90.0f, Vector3(1, 0, 0)));
        // The spray tilts 46 degrees one way or the other with the direction of spin.
        angles.x += spin > 0.0f ? -46.0f : 46.0f;
        ps->shape.rotation = angles;
        // The speed keeps the sign of the spin: 10 rad/s gives 1.5, and the limit of 2.8 is
        // reached near 18.7 rad/s. For the size, a 0.5 wide tyre gives 0.9, while a 0.3 wide one
        // would give 0.54 and is raised to 0.7.
        mudEmitParams.startSpeed = eng::Scalar::Clamp(spin * 0.15f, -2.8f, 2.8f);
        mudEmitParams.startSize = eng::Scalar::Clamp(width * 1.8f, 0.7f, 4.0f);
        mudEmitParams.position = wheel.hitPoint + wheel.hitForwardDir * 0.16f;
        ps->Emit(mudEmitParams, 1);
    }

    if (!wheel.grounded) return still();
    // The target is half the tread's surface speed: a radius of 0.4 at 5 rad/s gives 1, already
    // the limit. curPushVel is the smoothing's own memory and must stay with its track between
    // steps.
    track.pushDir = eng::Scalar::SmoothDamp(track.pushDir, spin * radius * 0.5f, track.curPushVel, 0.5f, dt);
    track.pushDir = eng::Scalar::Clamp(track.pushDir, -1.0f, 1.0f);
    if (track.trackDeepMaterial) track.trackDeepMaterial->SetFloat("_PushDirection", track.pushDir);
    if (track.trackSlidesMaterial) {
        Vector3 up = mask ? mask->up() : Vector3(0.0f);
        const float len = glm::length(up);
        // A missing mask gives a zero vector, and the length test keeps it from being divided by
        // zero.
        up = len >= 0.00001f ? up / len : Vector3(0.0f);
        // The x and z parts are sent, the horizontal share of the mask's up axis, so they shrink
        // as that axis tips towards the vertical.
        track.trackSlidesMaterial->SetFloat("_DirX", up.x);
        track.trackSlidesMaterial->SetFloat("_DirY", up.z);
    }
}

}  // namespace offroad
