#pragma once
// One player of a session on this peer. On the owner's peer it publishes the player's data, starts
// the map's set-up and feeds the vehicle's pose and engine speed into the session; on the others it
// fetches the data, has a remote copy of the vehicle made and moves it from the replicated state.
// It also carries the chat. The session manager creates it when the runner spawns the object and
// routes the object's tick, RPCs and data to it.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "multiplayer/session/PlayerData.h"
#include "multiplayer/session/RemoteVehicleProxy.h"
#include "multiplayer/session/VehicleInputRecord.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/net/SessionRunner.h"
#include "platform/ui/Graphic.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

class NetworkPlayerObject : public eng::Component {
    ENG_COMPONENT(NetworkPlayerObject)

    std::string PlayerDataJSON;
    int32_t playerObjectID = 0;
    // Empty until the player's data is known here, never missing.
    PlayerData playerData;
    eng::Handle<VehicleMain> networkVehicle;
    eng::net::SessionRunner* runner = nullptr;  // while spawned
    eng::net::PlayerRef owner;
    bool isOwner = false;
    // The multiplayer spawn point the host gave this player; -1 when it gave none.
    int spawnSlot = -1;
    float updateVehicleStateTimer = 0.0f;
    eng::Handle<eng::ui::Text> hudPlayerName;
    RemotePoseTrack remoteTrack;

    static constexpr float statePeriod = 0.3f;
    static constexpr float requestPeriod = 3.5f;
    static constexpr float dataLookPeriod = 0.1f;
    // A client may ask the host for a player's data no more often than this.
    static constexpr double requestMinInterval = 1.0;

    void Spawned(eng::net::SessionRunner& runner, const eng::net::NetworkObject& object);
    void Despawned();
    void NetworkTick(eng::net::NetworkObject& object, std::span<const uint8_t> input);
    void OnRpc(uint16_t rpc, eng::net::PlayerRef source, std::span<const uint8_t> args);
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    NetworkVehicleInputData GetVehicleInputData() const;
    void RPC_SendChatMessageServer(eng::net::PlayerRef sender, const std::string& text);
    void RPC_GetVehicleDataJSON(eng::net::PlayerRef requester);

    // A player's data from the network: checked and clamped, or refused with nothing changed.
    bool TakePlayerDataJSON(std::span<const uint8_t> bytes);
    // Publishes the owner's data: kept here, and uploaded when this peer is not the host.
    void Publish(const PlayerData& data);
    // On the host: hands the data it holds to every other player at once, so that nobody waits a
    // round of requests for it (players joining together, or all coming back after a migration).
    void ShareDataWithPlayers();
    // The networked state byte, 0 before the object is spawned.
    uint8_t StateByte(int index) const;

private:
    eng::Routine SpawnLocalVehicle();
    eng::Routine SpawnNetworkVehicle();
    const eng::net::NetworkObject* Object() const;
    // On the host, the client of a player that sent what no game sends is cut.
    void CutOnHost(eng::net::PlayerRef source, const std::string& why);
    void RefreshPlayerList();
    // When each requester was last answered.
    std::map<int32_t, double> lastRequestServed;
};

}  // namespace offroad
