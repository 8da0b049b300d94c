#pragma once
// The one component that talks to the directory's sign-in and to the session package: it signs the
// player in, owns the runner, starts sessions the three ways the lobby offers (with the host's
// retries on a taken name), loads the session's map, answers the runner's callbacks and leaves the
// session. The player objects' data and input go through the networked player object, which this
// component spawns on the host but does not yet route to.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/session/NetworkRunner.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Task.h"
#include "platform/net/DirectoryClient.h"
#include "platform/net/SessionCallbacks.h"

namespace offroad {

struct MPRegionInfo {
    std::string code_id;
    std::string name;
    ENG_FIELDS(MPRegionInfo, code_id, name)
};

class MultiplayerManager : public eng::Component, public eng::net::SessionCallbacks {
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
    void LeaveRoom(std::function<void()> callback);
    void HostMigrationResume();

    // The join code of a session hosted at this Unix time in milliseconds: its last four digits.
    static std::string JoinCodeAt(long long unixMillis);

    eng::net::SessionRunner* Runner() const;

    // The runner's callbacks that act.
    void OnPlayerJoined(eng::net::SessionRunner&, eng::net::PlayerRef player) override;
    void OnPlayerLeft(eng::net::SessionRunner&, eng::net::PlayerRef player) override;
    void OnDisconnectedFromServer(eng::net::SessionRunner&, eng::net::FailReason reason) override;
    void OnHostMigration(eng::net::SessionRunner&, const eng::net::MigrationToken& token) override;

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
    std::shared_ptr<bool> life = std::make_shared<bool>(true);
};

}  // namespace offroad
