/*
 * Runs one player's object along one of two paths, chosen in Spawned by who holds input authority.
 * On the owner's peer SpawnLocalVehicle publishes the data as JSON and starts the map's set-up;
 * elsewhere SpawnNetworkVehicle waits for that JSON and then asks the spawner for a copy. While
 * PlayerDataJSON is empty, nothing is shared, no request is answered and no copy is made. Steering
 * and dirt go from the owner to the host by RPC, pose and engine speed with the input, and the
 * host writes them into the replicated object. Spawned comes first, because it sets the runner
 * that the network calls need.
 */
#include "multiplayer/session/NetworkPlayerObject.h"

#include <algorithm>
#include <cmath>

#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "multiplayer/session/PeerPlayerData.h"
#include "multiplayer/session/PlayerRpcs.h"
#include "multiplayer/session/RemoteVehicleProxy.h"
#include "multiplayer/session/VehicleStateBytes.h"
#include "multiplayer/session/MultiplayerManager.h"
#include "platform/audio/EngineSound.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"
#include "world/hud/PeerText.h"
#include "world/ground/TerrainManager.h"
#include "world/hud/UIGame.h"
#include "world/modes/GameSetup.h"

namespace offroad {

using eng::net::PlayerRef;

// Looks the object up by id on each call instead of keeping a pointer; null while no runner is
// set.
const eng::net::NetworkObject* NetworkPlayerObject::Object() const {
    return runner ? runner->Find(static_cast<uint32_t>(playerObjectID)) : nullptr;
}

// Also gives 0 for an index outside the state array, so callers can decode the result without a
// check of their own.
uint8_t NetworkPlayerObject::StateByte(int index) const {
    const eng::net::NetworkObject* o = Object();
    if (!o || index < 0 || static_cast<size_t>(index) >= o->state.size()) return 0;
    return o->state[static_cast<size_t>(index)];
}

// The id, owner and authority must be set before a routine starts, since both routines and the
// RPCs they send use them.
void NetworkPlayerObject::Spawned(eng::net::SessionRunner& r, const eng::net::NetworkObject& object) {
    runner = &r;
    playerObjectID = static_cast<int32_t>(object.id);
    owner = object.inputAuthority;
    isOwner = object.hasInputAuthority;
    const float slot = std::round(object.position.z / 1000.0f) - 1.0f;
    // The host's slot is read back from the spawn position: y must be exactly 10000 and z is (slot
    // + 1) * 1000. A z of 3000 gives slot 2, while a z of 0 gives -1, which means no slot.
    // Rounding absorbs small errors in z.
    spawnSlot = object.position.y == 10000.0f && slot >= 0.0f && slot < 256.0f ? static_cast<int>(slot) : -1;
    MultiplayerManager* manager = MultiplayerManager::instance.Get();
    if (manager) manager->spawnedPlayerObjects.push_back(this);
    if (isOwner) {
        StartRoutine(SpawnLocalVehicle());
    } else {
        StartRoutine(SpawnNetworkVehicle());
    }
}

// Undoes Spawned and what the routines made. Clearing the runner also marks the object as
// despawned, so a later OnDestroy does not do this twice.
void NetworkPlayerObject::Despawned() {
    MultiplayerManager* manager = MultiplayerManager::instance.Get();
    if (manager) {
        auto& list = manager->spawnedPlayerObjects;
        // Handles that have gone empty are swept out along with this object's own.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [this](const eng::Handle<NetworkPlayerObject>& h) { return !h || h.Get() == this; }),
                   list.end());
        // Cleared only while it still points here, so that a newer local object which has taken
        // the place is left alone.
        if (isOwner && manager->networkPlayerObject.Get() == this) manager->networkPlayerObject = nullptr;
    }
    if (networkVehicle) eng::Destroy(networkVehicle->gameObject);
    networkVehicle = nullptr;
    if (hudPlayerName) eng::Destroy(hudPlayerName->gameObject);
    hudPlayerName = nullptr;
    runner = nullptr;
    // A routine may still be waiting for data or for the spawner; stopped here, it cannot go on to
    // make a vehicle for a player who has left.
    StopAllRoutines();
    // Comes last, when this object is already out of the manager's list.
    RefreshPlayerList();
}

// Covers a component destroyed while still spawned; after a normal despawn the runner is null and
// nothing is left to do.
void NetworkPlayerObject::OnDestroy() {
    if (runner) Despawned();
}

void NetworkPlayerObject::RefreshPlayerList() {
    MultiplayerManager* manager = MultiplayerManager::instance.Get();
    if (manager) manager->PlayerListChanged();
}

// Stores the record and its JSON first, because both ways out send the stored JSON. A client
// uploads it to the host; on the host the upload is skipped and ShareDataWithPlayers sends it
// straight to the others. Calling it again replaces the earlier data.
void NetworkPlayerObject::Publish(const PlayerData& data) {
    playerData = data;
    PlayerDataJSON = eng::Json::Write(playerData);
    if (runner && !runner->IsServer()) {
        const auto* p = reinterpret_cast<const uint8_t*>(PlayerDataJSON.data());
        runner->SendReliableDataToServer(PlayerDataUploadKey, std::span<const uint8_t>(p, PlayerDataJSON.size()));
    }
    ShareDataWithPlayers();
    // The player's own name is listed once its data is out, whether its vehicle is still to come
    // or (after the host moved) already on the map.
    RefreshPlayerList();
}

// Does nothing on a client or while no data is held, so it can be called without checking the role
// first.
void NetworkPlayerObject::ShareDataWithPlayers() {
    if (!runner || !runner->IsServer() || PlayerDataJSON.empty()) return;
    const auto* p = reinterpret_cast<const uint8_t*>(PlayerDataJSON.data());
    for (PlayerRef player : runner->ActivePlayers()) {
        // The host already holds the data and the owner is where it came from, so neither is sent
        // a copy.
        if (player == runner->LocalPlayer() || player == owner) continue;
        runner->SendReliableDataToPlayer(player, PlayerDataReplyKey(static_cast<uint32_t>(playerObjectID)),
                                         std::span<const uint8_t>(p, PlayerDataJSON.size()));
    }
}

// The bytes are read into a separate result, so a refusal leaves the earlier playerData and JSON
// as they were. On success the JSON becomes non-empty, which is what ends the wait in
// SpawnNetworkVehicle.
bool NetworkPlayerObject::TakePlayerDataJSON(std::span<const uint8_t> bytes) {
    PeerPlayerDataResult read = ReadPeerPlayerData(bytes);
    if (!read.data) {
        eng::Log::Warning("a player's data was refused: " + read.error);
        return false;
    }
    playerData = std::move(*read.data);
    // What this peer hands on is what it checked, not what it was sent.
    PlayerDataJSON = eng::Json::Write(playerData);
    RefreshPlayerList();
    return true;
}

// Publishes early, then waits for the map's spawner. With no vehicle there yet it picks the spawn
// point and starts the set-up; with one already there it publishes that vehicle instead.
eng::Routine NetworkPlayerObject::SpawnLocalVehicle() {
    MultiplayerManager* manager = MultiplayerManager::instance.Get();
    if (manager) manager->networkPlayerObject = this;
    playerData = PlayerData{};
    co_await eng::WaitSeconds{0.1f};
    // The data goes out at once: the host and the others need it before this peer's map is up.
    if (manager && manager->localPlayerData) Publish(manager->localPlayerData());
    while (!VehicleSpawner::instance) co_await eng::WaitSeconds{0.5f};
    VehicleSpawner* spawner = VehicleSpawner::instance.Get();
    if (!spawner->vehicle) {
        eng::Transform* points = spawner->multiplayerSpawnPoints.Get();
        const size_t index = manager ? manager->SpawnPointIndex(owner) : 0;
        // An index past the last child gives null, and the default spawn point then stays where it
        // is.
        eng::Transform* at = points && index < points->childCount() ? points->GetChild(index) : nullptr;
        if (at && spawner->spawnPoint) {
            eng::Vector3 place = at->position();
            // Side by side the ground differs: each point keeps the default point's height above it.
            const TerrainManager* ground = TerrainManager::instance.Get();
            if (ground && ground->HasHeights()) {
                // Example: the default point is at 12 over ground at 10, so it floats 2 above.
                // Where the ground at the chosen point is 15, the vehicle is placed at 17.
                const eng::Vector3 base = spawner->spawnPoint->position();
                place.y = ground->GroundHeight(place.x, place.z) + (base.y - ground->GroundHeight(base.x, base.z));
            }
            // The shared spawn point itself is moved, and this has to happen before Setup is
            // started below.
            spawner->spawnPoint->SetPositionAndRotation(place, at->rotation());
        }
        // Started on GameSetup, not on this object, so StopAllRoutines in Despawned does not stop
        // the map's set-up.
        if (GameSetup::instance) GameSetup::instance->StartRoutine(GameSetup::instance->Setup());
        gameObject->name = "NetworkPlayerObject - LocalPlayer " + playerData.vehicleData.name_id;
        RefreshPlayerList();
        // The conditional makes a temporary string, which this const reference keeps alive to the
        // end of the block.
        const std::string& name = runner ? runner->SessionName() : std::string();
        // Join codes are four characters long; a session name of another length leaves the label
        // untouched.
        if (name.size() == 4 && GameSetup::instance && GameSetup::instance->labelJoinCode)
            GameSetup::instance->labelJoinCode->text = "Join Code:" + name;
    } else {
        // The vehicle on the map takes the place of the one published above, as it may differ from
        // it. The nickname is carried over from that first Publish, and is empty if no data source
        // was set.
        PlayerData data;
        data.nickname = playerData.nickname;
        data.vehicleData = spawner->vehicle->vehicleData ? *spawner->vehicle->vehicleData : VehicleData{};
        Publish(data);
        gameObject->name = "NetworkPlayerObject - LocalPlayer " + data.vehicleData.name_id;
    }
}

// Waits first for the player's data, then for the spawner, and only then asks for the copy. The
// order matters, since the copy is built from playerData.
eng::Routine NetworkPlayerObject::SpawnNetworkVehicle() {
    co_await eng::WaitSeconds{0.1f};
    // The data may come unasked (the host shares it) at any moment: it is looked for often, and
    // asked for once a request period.
    float sinceAsked = requestPeriod;
    // The counter starts at a full period, so a client asks on the first pass. After that it looks
    // about every 0.1 s and asks again after some 35 looks, or 3.5 s. The loop has no time limit;
    // Despawned ends it.
    while (PlayerDataJSON.empty()) {
        // The host does not ask, because it is the one that answers; it waits for the owner's
        // upload.
        if (sinceAsked >= requestPeriod && runner && !runner->IsServer()) {
            runner->Rpc(static_cast<uint32_t>(playerObjectID), kRpcGetVehicleDataJSON,
                        EncodePlayerArg(runner->LocalPlayer()));
            sinceAsked = 0.0f;
        }
        co_await eng::WaitSeconds{dataLookPeriod};
        sinceAsked += dataLookPeriod;
    }
    while (!VehicleSpawner::isReadyToSpawn) co_await eng::WaitSeconds{0.5f};
    VehicleSpawner* spawner = VehicleSpawner::instance.Get();
    if (!spawner) co_return;
    // A copy of its own, shared with the callback, so data arriving later does not change the
    // record while the vehicle is being made.
    auto vd = std::make_shared<VehicleData>(playerData.vehicleData);
    // Keeps one copy per player: a vehicle left from before goes before the new one is requested.
    if (networkVehicle) eng::Destroy(networkVehicle->gameObject);
    networkVehicle = nullptr;
    const int n = runner ? runner->ActivePlayerCount() : 0;
    eng::Handle<NetworkPlayerObject> self(this);
    // The copy starts far above the map, moved along z by the player count: with 3 active players
    // it is at (0, 10000, 3000). The callback holds a handle and the shared record, not a raw
    // pointer to this object.
    spawner->SpawnNetworkVehicle(vd, eng::Vector3(0, 10000, n * 1000.0f), [self, vd](VehicleMain* vm) {
        SetUpRemoteVehicle(self.Get(), vm, *vd);
    });
}

// With no player vehicle yet, the object's own pose is sent and Rpm keeps its default, so there is
// a record to send from the start.
NetworkVehicleInputData NetworkPlayerObject::GetVehicleInputData() const {
    NetworkVehicleInputData in;
    VehicleMain* vehicle = VehicleSpawner::PlayerVehicle();
    if (vehicle && vehicle->transform()) {
        in.Position = vehicle->transform()->position();
        in.Rotation = vehicle->transform()->rotation();
        const eng::EngineSound* sound = vehicle->gameObject->FindComponentBelow<eng::EngineSound>();
        const float rpm = vehicle->vehicleController ? vehicle->vehicleController->engine.Rpm() : 0.0f;
        // The engine speed is encoded against the sound's limit; without an engine sound that
        // limit is passed as 0.
        in.Rpm = EncodeRpm(rpm, sound ? sound->maxRpmLimit : 0.0f);
        return in;
    }
    in.Position = transform()->position();
    in.Rotation = transform()->rotation();
    return in;
}

// Does nothing on a client, and the host's own player is not cut, so OnRpc and NetworkTick can
// call it without checking either.
void NetworkPlayerObject::CutOnHost(PlayerRef source, const std::string& why) {
    if (!runner || !runner->IsServer() || source == runner->LocalPlayer()) return;
    eng::Log::Warning("player " + std::to_string(source.id) + ": " + why);
    runner->CutPlayer(source);
}

// Applies one input record. The decoding comes first, so a malformed record moves nothing.
void NetworkPlayerObject::NetworkTick(eng::net::NetworkObject& object, std::span<const uint8_t> input) {
    std::optional<NetworkVehicleInputData> in = DecodeVehicleInput(input);
    if (!in) {
        // No game writes such a record: the peer that did is not trusted with the next one.
        CutOnHost(owner, "an input record that is not a vehicle's pose");
        return;
    }
    transform()->SetPositionAndRotation(in->Position, in->Rotation);
    // Only the host's writes count; the owner's copy follows what the host replicates.
    if (runner && runner->IsServer()) {
        runner->SetPose(object.id, in->Position, in->Rotation);
        runner->SetState(object.id, kStateRpm, in->Rpm);
    }
}

void NetworkPlayerObject::RPC_SendChatMessageServer(PlayerRef sender, const std::string& text) {
    if (!runner) return;
    runner->Rpc(static_cast<uint32_t>(playerObjectID), kRpcSendChatMessageServer, EncodeChatArgs({sender, text}));
}

// Returning early while there is no data leaves no time stamp, so a request that came too soon
// does not delay the next one. Example: after an answer at 10.0 s, a request at 10.6 is dropped
// and one at 11.0 is answered. A dropped request does not restart the interval.
void NetworkPlayerObject::RPC_GetVehicleDataJSON(PlayerRef requester) {
    if (!runner || PlayerDataJSON.empty()) return;
    // The reply goes to the peer that asked, whoever it names; a peer asking in a loop is
    // answered at most once a second.
    const double now = eng::Time::realSecondsSinceStart;
    auto served = lastRequestServed.find(requester.id);
    if (served != lastRequestServed.end() && now - served->second < requestMinInterval) return;
    lastRequestServed[requester.id] = now;
    const auto* p = reinterpret_cast<const uint8_t*>(PlayerDataJSON.data());
    runner->SendReliableDataToPlayer(requester, PlayerDataReplyKey(static_cast<uint32_t>(playerObjectID)),
                                     std::span<const uint8_t>(p, PlayerDataJSON.size()));
}

// Handles the four player RPCs; other numbers are ignored. The three meant for the host check
// IsServer again here, whatever rule they were registered with.
void NetworkPlayerObject::OnRpc(uint16_t rpc, PlayerRef source, std::span<const uint8_t> args) {
    if (!runner) return;
    switch (rpc) {
        case kRpcGetVehicleDataJSON:
            if (!runner->IsServer()) break;
            if (!DecodePlayerArg(args)) {
                CutOnHost(source, "a data request whose argument is not a player");
                break;
            }
            RPC_GetVehicleDataJSON(source);
            break;
        case kRpcUpdateVehicleState:
            if (!runner->IsServer()) break;
            // Both bytes are read below, so the length is checked first; further bytes are
            // ignored.
            if (args.size() < 2) {
                CutOnHost(source, "a vehicle state cut short");
                break;
            }
            // The minimum keeps a byte above the scale from reaching the replicated state, where
            // the other peers would decode it.
            runner->SetState(static_cast<uint32_t>(playerObjectID), kStateSteering, std::min(args[0], kStateScale));
            runner->SetState(static_cast<uint32_t>(playerObjectID), kStateDirt, std::min(args[1], kStateScale));
            break;
        case kRpcSendChatMessageServer: {
            if (!runner->IsServer()) break;
            std::optional<ChatArgs> chat = DecodeChatArgs(args);
            // The line is relayed only when it names the player it came from, who owns this object.
            if (!chat || chat->sender != owner || source != owner) {
                CutOnHost(source, "a chat line that is malformed or names another sender");
                break;
            }
            // Relays the decoded line encoded afresh, not the bytes that arrived.
            runner->Rpc(static_cast<uint32_t>(playerObjectID), kRpcSendChatMessageBroadcast, EncodeChatArgs(*chat));
            break;
        }
        case kRpcSendChatMessageBroadcast: {
            std::optional<ChatArgs> chat = DecodeChatArgs(args);
            MultiplayerManager* manager = MultiplayerManager::instance.Get();
            if (!chat || !manager) break;
            // The nickname comes from the data this peer holds for the sender, not from the
            // message; a line from a player with no object here is dropped.
            NetworkPlayerObject* from = manager->PlayerObjectOf(chat->sender);
            if (!from) break;
            // A nickname set through Publish has not been through the peer check, so it is made
            // inert here along with the text.
            manager->ChatReceived(InertPeerText(from->playerData.nickname, kNicknameLimit),
                                  InertPeerText(chat->text, kChatMessageLimit));
            break;
        }
        default:
            break;
    }
}

// Sets the object's pose first, then exchanges steering and dirt on a slower timer, and last moves
// the remote vehicle, which thus follows the pose of this same step.
void NetworkPlayerObject::FixedUpdate() {
    if (!runner) return;
    // On a client the object's pose is the host's, as replicated; the host and the owner set it
    // from the input each tick.
    if (!isOwner && !runner->IsServer())
        if (const eng::net::NetworkObject* o = Object()) transform()->SetPositionAndRotation(o->position, o->rotation);
    if (!VehicleSpawner::instance) return;
    VehicleMain* remote = networkVehicle.Get();
    updateVehicleStateTimer += eng::Time::fixedStepSeconds;
    // With a fixed step of 0.02 s this is due about every 15 steps. The timer restarts from 0 even
    // if there was no vehicle to read or update.
    if (updateVehicleStateTimer >= statePeriod) {
        if (isOwner) {
            VehicleMain* local = VehicleSpawner::PlayerVehicle();
            if (local) {
                const float steer = local->drivetrainVehicle ? local->drivetrainVehicle->steeringInput : 0.0f;
                // The controller's input is preferred; the drivetrain's value serves when there is
                // no controller, and 0 when there is neither.
                const float steering = local->vehicleController ? local->vehicleController->input.steeringInput : steer;
                std::vector<uint8_t> bytes{EncodeSteering(steering), EncodeDirt(local->dirtLevel)};
                runner->Rpc(static_cast<uint32_t>(playerObjectID), kRpcUpdateVehicleState, bytes);
            }
        } else if (remote) {
            if (remote->drivetrainVehicle) remote->drivetrainVehicle->steeringInput = DecodeSteering(StateByte(kStateSteering));
            remote->dirtLevel = DecodeDirt(StateByte(kStateDirt));
        }
        updateVehicleStateTimer = 0.0f;
    }
    // Outside the timer, so movement is updated at each fixed step and not just every 0.3 s.
    if (remote && !isOwner) ApplyRemotePose(*remote, *this);
}

}  // namespace offroad

namespace offroad {

// The owner gets no name tag over its own vehicle.
void NetworkPlayerObject::LateUpdate() {
    if (!isOwner) PlaceNameTag(*this);
}

}  // namespace offroad
