#pragma once
// What a session runner tells its receivers. Every callback has an empty default, so a receiver
// answers only those it acts on. They run inside SessionRunner::Update, on the caller's thread.
#include <span>
#include <string>
#include <vector>

#include "platform/net/SessionMessages.h"
#include "platform/net/SessionTypes.h"

namespace eng::net {

class SessionRunner;

// The input a peer hands in for one tick; left unset, the tick goes without it.
struct InputSink {
    std::vector<uint8_t> bytes;
    bool set = false;
    void Set(std::span<const uint8_t> data) {
        bytes.assign(data.begin(), data.begin() + std::min(data.size(), kMaxInputBytes));
        set = true;
    }
};

class SessionCallbacks {
public:
    virtual ~SessionCallbacks() = default;
    virtual void OnObjectExitInterest(SessionRunner&, const NetworkObject&, PlayerRef) {}
    virtual void OnObjectEnterInterest(SessionRunner&, const NetworkObject&, PlayerRef) {}
    virtual void OnPlayerJoined(SessionRunner&, PlayerRef) {}
    virtual void OnPlayerLeft(SessionRunner&, PlayerRef) {}
    virtual void OnShutdown(SessionRunner&, ShutdownReason) {}
    virtual void OnDisconnectedFromServer(SessionRunner&, FailReason) {}
    virtual void OnConnectRequest(SessionRunner&, const std::string& /*address*/) {}
    virtual void OnConnectFailed(SessionRunner&, FailReason) {}
    virtual void OnUserSimulationMessage(SessionRunner&, std::span<const uint8_t>) {}
    virtual void OnReliableDataReceived(SessionRunner&, PlayerRef /*sender*/, const DataKey&, std::span<const uint8_t>) {}
    virtual void OnReliableDataProgress(SessionRunner&, PlayerRef, const DataKey&, float) {}
    virtual void OnInput(SessionRunner&, InputSink&) {}
    virtual void OnInputMissing(SessionRunner&, PlayerRef) {}
    virtual void OnConnectedToServer(SessionRunner&) {}
    virtual void OnSessionListUpdated(SessionRunner&) {}
    virtual void OnCustomAuthenticationResponse(SessionRunner&) {}
    // On the peer chosen to carry the session on: shut this runner down, then start a new one with
    // StartGameArgs::migrationToken = token.
    virtual void OnHostMigration(SessionRunner&, const MigrationToken&) {}
    virtual void OnSceneLoadDone(SessionRunner&) {}
    virtual void OnSceneLoadStart(SessionRunner&) {}
};

// The networked behaviour of the objects: their life on this peer, their tick where this tick's
// input for them exists (the owner and the host), and the RPCs that reach them.
class NetworkObjectHooks {
public:
    virtual ~NetworkObjectHooks() = default;
    virtual void OnSpawned(SessionRunner&, NetworkObject&) {}
    virtual void OnDespawned(SessionRunner&, NetworkObject&) {}
    virtual void OnNetworkTick(SessionRunner&, NetworkObject&, std::span<const uint8_t> /*input*/) {}
    virtual void OnRpc(SessionRunner&, NetworkObject&, uint16_t /*rpc*/, PlayerRef /*source*/, std::span<const uint8_t> /*args*/) {}
};

}  // namespace eng::net
