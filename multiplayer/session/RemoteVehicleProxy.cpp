/*
 * Turns a fully spawned vehicle into a kinematic copy and then keeps it in step with the player
 * object it belongs to. SetUpRemoteVehicle links the two, strips what would drive the copy, merges
 * its detail levels and asks the HUD for a name tag. ApplyRemotePose feeds the player object's
 * transform to that player's pose track and eases the copy toward the point the track predicts.
 * PlaceNameTag projects a point above the copy onto the screen, and does nothing until a vehicle
 * and a tag are linked.
 */
#include "multiplayer/session/RemoteVehicleProxy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "multiplayer/session/NetworkPlayerObject.h"
#include "multiplayer/session/RemoteVehicleLevels.h"
#include "multiplayer/session/VehicleStateBytes.h"
#include "multiplayer/session/MultiplayerManager.h"
#include "platform/audio/EngineSound.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Components.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/WheelController.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"
#include "vehicle/runninggear/WheelVehicle.h"
#include "world/hud/GameHUD.h"

namespace offroad {
namespace {

// What a remote copy keeps on its root; everything else there drives, listens or saves, and a copy
// does none of that. Drawing components stay so the copy still shows.
constexpr std::array<std::string_view, 7> kKept{"Transform",         "Rigidbody",     "VehicleMain",     "DrivetrainVehicle",
                                                "VehicleController", "TracksVehicle", "DetailLevelGroup"};

// Types are matched by name as text, exactly for the list and by substring for drawing components.
// Renaming a listed type without changing the list would get it stripped from the copy.
bool Kept(const eng::Component& c) {
    const std::string_view type = c.TypeName();
    if (std::find(kKept.begin(), kKept.end(), type) != kKept.end()) return true;
    return type.find("Mesh") != std::string_view::npos || type.find("Render") != std::string_view::npos ||
           type.find("Drawer") != std::string_view::npos;
}

// How fast the copy closes on where the owner is, per second; a gap past snapDistance is a jump.
constexpr float kFollowRate = 20.0f;
// Serves two tests: the step between two poses, which restarts the track, and the gap between the
// copy and its aim, which skips the easing.
constexpr float kSnapDistance = 25.0f;
// Motion is carried on for at most this long after the last pose.
constexpr double kMaxExtrapolation = 0.25;

}  // namespace

void SetUpRemoteVehicle(NetworkPlayerObject* player, VehicleMain* vm, const VehicleData& vehicleData) {
    if (!player) {
        if (vm) eng::Destroy(vm->gameObject);
        return;
    }
    if (!vm) return;
    vm->isNetworkVehicle = true;
    player->networkVehicle = vm;
    // ApplyRemotePose writes the transform directly, so the body must not be moved by forces as
    // well.
    if (vm->rb) vm->rb->kinematicBody = true;
    if (vm->drivetrainVehicle) {
        for (auto& axle : vm->drivetrainVehicle->axles) {
            for (auto& group : axle.wheelGroups) {
                // Initialize runs while isRemote still has its earlier value and the wheel
                // controllers still exist; moving it further down would change both.
                if (group.wheelVehicle_left) group.wheelVehicle_left->Initialize();
                if (group.wheelVehicle_right) group.wheelVehicle_right->Initialize();
                if (group.wheelVehicle_left) group.wheelVehicle_left->isRemote = true;
                if (group.wheelVehicle_right) group.wheelVehicle_right->isRemote = true;
            }
        }
    }
    for (eng::WheelController* wheel : vm->gameObject->FindComponentsBelow<eng::WheelController>(true)) eng::Destroy(wheel);
    // Gathered first and destroyed afterwards, so the component list is not walked while Destroy
    // may be changing it. Only the root's own components are considered.
    std::vector<eng::Component*> strip;
    for (const auto& c : vm->gameObject->Components())
        if (c && !Kept(*c)) strip.push_back(c.get());
    for (eng::Component* c : strip) eng::Destroy(c);
    // The strip above passes over a VehicleController by name, so the one the vehicle points to is
    // removed here.
    if (vm->vehicleController) eng::Destroy(vm->vehicleController.Get());
    // The state bytes carry engine speed but no throttle, so throttle is set once here and
    // ApplyRemotePose writes only rpm.
    if (eng::EngineSound* sound = vm->gameObject->FindComponentBelow<eng::EngineSound>(true)) sound->throttle = 1.0f;
    MergeRemoteLevels(*vm);
    player->gameObject->name = "NetworkPlayerObject " + vehicleData.name_id;
    // A player that already has a tag keeps it when set up again. Without a HUD the tag stays
    // empty and PlaceNameTag returns early.
    if (!player->hudPlayerName && GameHUD::instance)
        player->hudPlayerName = GameHUD::instance->AddHudPlayer(player->playerData.nickname);
    if (MultiplayerManager::instance) MultiplayerManager::instance->PlayerListChanged();
}

void ApplyRemotePose(VehicleMain& vm, NetworkPlayerObject& player) {
    RemotePoseTrack& track = player.remoteTrack;
    const double now = eng::Time::realSecondsSinceStart;
    const eng::Vector3 target = player.transform()->position();
    const eng::Quaternion turn = player.transform()->rotation();
    // The same pose is offered on step after step; the track ignores an unchanged one, so its time
    // marks when the pose arrived.
    track.Observe(target, now, kSnapDistance);
    // The share of the gap closed in one step. At a step of 0.02 s it is 1 - e^-0.4, about 0.33,
    // and the exponential keeps the pace the same for other step lengths.
    const float k = 1.0f - std::exp(-kFollowRate * eng::Time::fixedStepSeconds);
    // The smoothing trails a moving aim by this long; aiming that much further on cancels it, so
    // that at a steady speed the copy is where its owner is.
    const float lead = eng::Time::fixedStepSeconds * (1.0f - k) / k;
    // With k at 0.33 and a step of 0.02 s, lead is about 0.04 s. It is added to the limit as well
    // as the time, so motion still ends 0.25 s after the last pose.
    const eng::Vector3 aim = track.At(now + lead, kMaxExtrapolation + lead);
    eng::Transform* t = vm.transform();
    const eng::Vector3 at = t->position();
    if (!track.placed || glm::length(aim - at) > kSnapDistance) {
        t->SetPositionAndRotation(aim, turn);
        track.placed = true;
    } else {
        // Position and rotation close by the same share, but the rotation heads for the latest
        // pose itself, since the track carries only positions forward.
        t->SetPositionAndRotation(at + (aim - at) * k, eng::Quat::Slerp(t->rotation(), turn, k));
    }
    if (eng::EngineSound* sound = vm.gameObject->FindComponentBelow<eng::EngineSound>(true))
        sound->rpm = DecodeRpm(player.StateByte(kStateRpm), sound->maxRpmLimit);
}

void PlaceNameTag(NetworkPlayerObject& player) {
    VehicleMain* vm = player.networkVehicle.Get();
    eng::ui::Text* tag = player.hudPlayerName.Get();
    eng::Camera* camera = eng::Camera::Primary();
    if (!vm || !tag || !camera) return;
    eng::Vector3 top = vm->transform()->position() + eng::Vector3(0, 2.5f, 0);
    if (vm->bodyRenderer) {
        const eng::Bounds b = vm->bodyRenderer->bounds();
        top = eng::Vector3(b.center().x, b.max.y + 1.0f, b.center().z);
    }
    const eng::Vector3 eye = camera->transform()->position();
    const eng::Vector3 to = player.transform()->position() - eye;
    // The dot product rejects points behind the camera, which would otherwise still project to a
    // place on the screen.
    const bool shown = glm::length(to) <= 80.0f && glm::dot(to, camera->transform()->forward()) > 0.0f;
    tag->color.a = shown ? 1.0f : 0.0f;
    const eng::Vector3 pixel = camera->WorldToScreenPoint(top);
    auto* rt = dynamic_cast<eng::ui::RectTransform*>(tag->transform());
    eng::Transform* parent = tag->transform()->parent();
    if (!rt || !parent) return;
    const eng::Vector3 local = eng::ui::UiWorldToLocalPoint(parent, eng::Vector3(pixel.x, pixel.y, 0));
    const eng::ui::Rect pr = rt->ParentRect();
    // The offset counts from the anchor, not from the parent's origin. With a parent rect from
    // -960, 1920 wide, and an anchor of 0.5, the anchor lies at 0, so a local x of 300 gives 300.
    rt->anchorOffset = eng::Vector2(local.x - (pr.x + pr.width * rt->anchorMin.x), local.y - (pr.y + pr.height * rt->anchorMin.y));
}

}  // namespace offroad
