#pragma once
// The one component that talks to the directory's sign-in and to the session package: it signs the
// player in, owns the runner, starts sessions the three ways the lobby offers (with the host's
// retries on a taken name), loads the session's map, answers the runner's callbacks and leaves the
// session. It spawns the player objects on the host and, on every peer, makes their component and
// routes their tick, RPCs, input and data to it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/session/NetworkPlayerObject.h"
#include "multiplayer/session/PlayerData.h"
#include "multiplayer/session/NetworkRunner.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Task.h"
#include "platform/net/DirectoryClient.h"
#include "platform/net/SessionCallbacks.h"
#include "world/hud/ChatSender.h"
#include "world/modes/SessionLeaver.h"

namespace offroad {

struct MPRegionInfo {
    std::string code_id;
    std::string name;
    ENG_FIELDS(MPRegionInfo, code_id, name)
};

class MultiplayerManager : public eng::Component, public eng::net::SessionCallbacks, public eng::net::NetworkObjectHooks,
                           public ChatSender, public SessionLeaver {
    ENG_COMPONENT(MultiplayerManager)

    static eng::Handle<MultiplayerManager> instance;

    bool isConnecting = false;
    eng::Event<> OnSignedInEvent;
    eng::Event<> OnSignedOutEvent;
    eng::Event<eng::net::FailReason> OnSignedInFailedEvent;
    eng::Event<const std::string&> OnMPDisconnectedEvent;
    std::string networkPlayerTemplate = "NetworkPlayerObject";
    eng::Handle<NetworkRunner> networkRunner;
    std::vector<eng::net::RegionPing> onlineRegions;
    std::vector<MPRegionInfo> regionsInfoDict;
    std::map<int32_t, uint32_t> spawnedPlayerObjectsServer;
    // The spawn point each player's vehicle takes, never two at once (host only).
    std::map<int32_t, int> spawnSlotsServer;
    std::vector<eng::Handle<NetworkPlayerObject>> spawnedPlayerObjects;
    eng::Handle<NetworkPlayerObject> networkPlayerObject;
    // The local player's nickname and vehicle as published; from the save when none is given.
    std::function<PlayerData()> localPlayerData;
    // Chat lines (nickname, text) and player lists as shown; both already inert.
    eng::Event<const std::string&, const std::string&> OnChatMessageEvent;
    eng::Event<const std::vector<std::string>&> OnPlayerListEvent;
    // Chat lines shown this run, and the last as "nickname:text".
    int chatLinesReceived = 0;
    std::string lastChatLine;
    eng::net::SessionSettings sessionAppSettings;

    // The directory the sign-in and the sessions go through; made from the settings when none is
    // given before the component wakes.
    std::shared_ptr<eng::net::DirectoryClient> directory;
    // The runners' transport; ENet when none is given.
    std::function<std::shared_ptr<eng::net::Transport>()> makeTransport;
    // How a map scene is loaded; the loading panel's when none is given.
    std::function<eng::Task<>(const std::string&)> loadLevel;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void SignIn();
    using ResultCallback = std::function<void(eng::net::StartResult)>;
    // Calls back exactly once, before any map load.
    void StartGame(const std::string& region, eng::net::SessionMode mode, const std::string& map_id, bool isPrivate,
                   const std::string& input_join_code, ResultCallback responseCallback);
    void QuickJoin(const std::string& region, ResultCallback responseCallback);
    eng::net::SessionRunner* SpawnNetworkRunner();
    eng::net::SessionSettings BuildCustomAppSetting(const std::string& region);
    // Calls back once the runner is shut down, and also when there was none.
    void LeaveRoom(std::function<void()> callback) override;
    void HostMigrationResume();

    // The join code of a session hosted at this Unix time in milliseconds: its last four digits.
    static std::string JoinCodeAt(long long unixMillis);

    eng::net::SessionRunner* Runner() const;

    NetworkPlayerObject* PlayerObjectOf(eng::net::PlayerRef player) const;
    // Which of the map's multiplayer spawn points this player's vehicle takes.
    size_t SpawnPointIndex(eng::net::PlayerRef player) const;
    void PlayerListChanged();
    void ChatReceived(const std::string& nickname, const std::string& text);
    // Sends a typed chat line through the host; false with no session or no own player object.
    bool SendChat(const std::string& text);
    // The HUD's chat field sends through here.
    void SendChatMessage(const std::string& msg) override { SendChat(msg); }

    // The runner's callbacks that act.
    void OnPlayerJoined(eng::net::SessionRunner&, eng::net::PlayerRef player) override;
    void OnPlayerLeft(eng::net::SessionRunner&, eng::net::PlayerRef player) override;
    void OnDisconnectedFromServer(eng::net::SessionRunner&, eng::net::FailReason reason) override;
    void OnHostMigration(eng::net::SessionRunner&, const eng::net::MigrationToken& token) override;
    void OnReliableDataReceived(eng::net::SessionRunner&, eng::net::PlayerRef sender, const eng::net::DataKey& key,
                                std::span<const uint8_t> bytes) override;
    void OnInput(eng::net::SessionRunner&, eng::net::InputSink& sink) override;

    // The player objects' life and traffic on this peer.
    void OnSpawned(eng::net::SessionRunner&, eng::net::NetworkObject&) override;
    void OnDespawned(eng::net::SessionRunner&, eng::net::NetworkObject&) override;
    void OnNetworkTick(eng::net::SessionRunner&, eng::net::NetworkObject&, std::span<const uint8_t> input) override;
    void OnRpc(eng::net::SessionRunner&, eng::net::NetworkObject&, uint16_t rpc, eng::net::PlayerRef source,
               std::span<const uint8_t> args) override;

private:
    eng::Task<> SignInAsync();
    eng::Task<> StartGameAsync(std::string region, eng::net::SessionMode mode, std::string map_id, bool isPrivate,
                               std::string code, ResultCallback callback);
    eng::Task<> QuickJoinAsync(std::string region, ResultCallback callback);
    eng::Task<> MigrateAsync(eng::net::MigrationToken token);
    eng::Task<eng::net::StartResult> Start(eng::net::StartGameArgs args);
    // Loads a map of the catalogue; any other scene a session names is refused and the session left.
    eng::Task<> LoadSessionMap(const std::string& scene);
    void ShutDownRunner(eng::net::ShutdownReason reason);
    NetworkPlayerObject* ComponentOf(uint32_t objectId) const;
    std::map<uint32_t, eng::Handle<NetworkPlayerObject>> playerComponents;
    std::shared_ptr<bool> life = std::make_shared<bool>(true);
};

}  // namespace offroad
