/*
 * Runs an online session from sign-in to leaving: it starts or joins a game through a session
 * runner, loads the session's map, and keeps one local component for each spawned player object.
 * Each start gets a fresh runner from SpawnNetworkRunner, which first clears what the last one
 * left. The runner then calls back here for joins, leaves, spawns, input, RPCs and keyed data.
 * Spawn slots and player objects are handed out by the server alone, while playerComponents is
 * kept on every peer. The coroutines hold a weak pointer to life and test it after their waits
 * before touching a member.
 */
#include "multiplayer/session/MultiplayerManager.h"

#include <algorithm>
#include <cctype>

#include "frame/catalogue/MapList.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "multiplayer/session/PlayerRpcs.h"
#include "multiplayer/session/VehicleInputRecord.h"
#include "multiplayer/session/VehicleStateBytes.h"
#include "frame/startup/GameManager.h"
#include "frame/startup/SceneLoadingManager.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/DirectoryAddress.h"
#include "platform/net/EnetTransport.h"
#include "platform/net/PublicHost.h"
#include "world/hud/UIGame.h"
#include "world/modes/GameSetup.h"

namespace offroad {

using eng::net::FailReason;
using eng::net::SessionMode;
using eng::net::StartGameArgs;
using eng::net::StartResult;

eng::Handle<MultiplayerManager> MultiplayerManager::instance;

void MultiplayerManager::Awake() {
    instance = this;
    ChatSender::Publish(this, this);
    SessionLeaver::Publish(this, this);
    // The directory, the transport maker and the player data source are filled in only where
    // empty, so values set before Awake are kept.
    if (!directory) directory = eng::net::MakeDirectoryClient();
    if (!makeTransport) makeTransport = [] { return eng::net::EnetTransport::Make(); };
    if (!localPlayerData) {
        // The data is gathered when the function is called, not here, so a vehicle or nickname
        // chosen after Awake still counts. Without GameData the nickname is empty and the vehicle
        // is looked up under id 0.
        localPlayerData = [] {
            PlayerData data;
            data.nickname = GameData::instance ? GameData::instance->user_nickname : std::string();
            const int selected = GameData::instance ? GameData::instance->garageData.vehicle_selected_id : 0;
            if (auto vd = GameDataController::GetVehicleDataByID(selected)) data.vehicleData = *vd;
            return data;
        };
    }
}

void MultiplayerManager::Update() {
    // The sign-in and the region list are answered while no runner steps the directory.
    if (directory && !Runner()) directory->Update(eng::Time::realSecondsSinceStart);
}

void MultiplayerManager::OnDestroy() {
    *life = false;
    ChatSender::Withdraw(this);
    SessionLeaver::Withdraw(this);
    // Cleared only while it still points here; a newer manager that has taken the place stays
    // registered.
    if (instance.Get() == this) instance = nullptr;
}

// Null both when there is no component and when the component holds no session runner, so callers
// have to test the result.
eng::net::SessionRunner* MultiplayerManager::Runner() const {
    return networkRunner ? networkRunner->runner.get() : nullptr;
}

// Drops the first nine digits of the time. A 13-digit value leaves four: 1234567890123 gives
// "0123". The code is kept as text so that the leading zero survives, and the same codes come
// round every 10,000 ms.
std::string MultiplayerManager::JoinCodeAt(long long unixMillis) {
    std::string text = std::to_string(unixMillis);
    return text.size() > 9 ? text.substr(9) : text;
}

eng::net::SessionSettings MultiplayerManager::BuildCustomAppSetting(const std::string& region) {
    eng::net::SessionSettings copy;
    copy.fixedRegion = region;
    // Region names are brought to lower case, so "EU" and "eu" ask for the same region. The
    // unsigned char matters, because tolower is undefined for negative values.
    std::transform(copy.fixedRegion.begin(), copy.fixedRegion.end(), copy.fixedRegion.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    sessionAppSettings = copy;
    return copy;
}

void MultiplayerManager::ShutDownRunner(eng::net::ShutdownReason reason) {
    if (!networkRunner) return;
    // Shutdown runs while networkRunner is still set, so a callback raised by it can still reach
    // the runner through Runner(). The object is read before the handle is cleared, and destroyed
    // last because its component owns the runner.
    if (networkRunner->runner) networkRunner->runner->Shutdown(reason);
    eng::GameObject* object = networkRunner->gameObject;
    networkRunner = nullptr;
    if (object) eng::Destroy(object);
}

eng::net::SessionRunner* MultiplayerManager::SpawnNetworkRunner() {
    // Emptied before the shutdown, so that an OnPlayerLeft arriving during it finds no entry and
    // asks for no despawn.
    spawnedPlayerObjectsServer.clear();
    spawnSlotsServer.clear();
    ShutDownRunner(eng::net::ShutdownReason::Ok);
    // The old runner's despawns have run; nothing of its session may answer for the next one.
    for (auto& [id, object] : playerComponents)
        if (object) eng::Destroy(object->gameObject);
    playerComponents.clear();
    spawnedPlayerObjects.clear();
    // Until the new session provides the player's own object, SendChat answers false and OnInput
    // sends nothing.
    networkPlayerObject = nullptr;
    eng::GameObject* object = eng::GameObject::Create("NetworkRunner");
    eng::DontDestroyOnLoad(object);
    NetworkRunner* component = object->AttachComponent<NetworkRunner>();
    eng::net::SessionConfig config;
    config.directory = directory;
    config.makeTransport = makeTransport;
    eng::net::ApplyPublicHost(config, eng::net::PublicHostFromSettings());
    // Every RPC and keyed message of the game has one sender it may come from, and no client
    // talks to another through the host: a client that breaks either is a bad peer, not a race.
    config.cutUnauthorisedClients = true;
    config.relayClientData = false;
    component->runner = std::make_unique<eng::net::SessionRunner>(config);
    // Callbacks, object hooks and RPCs are all in place before the runner is published in
    // networkRunner, and so before Start can use it. The returned pointer belongs to the component
    // and lasts until the next ShutDownRunner.
    component->runner->provideInput = true;
    component->runner->AddCallbacks(this);
    component->runner->SetObjectHooks(this);
    RegisterPlayerRpcs(*component->runner);
    networkRunner = component;
    return component->runner.get();
}

void MultiplayerManager::SignIn() { SignInAsync(); }

eng::Task<> MultiplayerManager::SignInAsync() {
    isConnecting = true;
    auto weak = std::weak_ptr<bool>(life);
    // The task source turns the directory's callback into something this coroutine can wait for;
    // Start does the same for the runner's answer.
    eng::TaskSource<FailReason> answer;
    directory->SignIn([answer](FailReason r) mutable { answer.SetResult(r); });
    FailReason r = co_await answer.GetTask();
    co_await eng::Task<>::Delay(100);
    if (weak.expired()) co_return;
    // Whatever the outcome, the lobby hears of it, so that a failure never leaves it waiting.
    isConnecting = false;
    if (r == FailReason::Ok) {
        eng::Log::Info("Sign in anonymously succeeded! isSignedIn:True");
        eng::Log::Info("PlayerID: " + std::to_string(directory->PlayerId()));
        OnSignedInEvent.Invoke();
    } else {
        eng::Log::Error(std::string("Sign in anonymously failed: ") + eng::net::NameOf(r));
        OnSignedInFailedEvent.Invoke(r);
    }
}

eng::Task<StartResult> MultiplayerManager::Start(StartGameArgs args) {
    eng::net::SessionRunner* runner = Runner();
    // A missing runner becomes an ordinary failed result, so callers have one path for failures.
    // Nothing of this object is used after the wait below, which leaves the check of life to the
    // caller.
    if (!runner) co_return StartResult{false, FailReason::Shutdown};
    eng::TaskSource<StartResult> answer;
    runner->StartGame(std::move(args), [answer](StartResult r) mutable { answer.SetResult(r); });
    co_return co_await answer.GetTask();
}

void MultiplayerManager::StartGame(const std::string& region, SessionMode mode, const std::string& map_id, bool isPrivate,
                                   const std::string& input_join_code, ResultCallback responseCallback) {
    StartGameAsync(region, mode, map_id, isPrivate, input_join_code, std::move(responseCallback));
}

// The strings are taken by value because the coroutine goes on after StartGame has returned and
// its caller's strings may be gone.
eng::Task<> MultiplayerManager::StartGameAsync(std::string region, SessionMode mode, std::string map_id, bool isPrivate,
                                               std::string code, ResultCallback callback) {
    auto weak = std::weak_ptr<bool>(life);
    StartGameArgs args;
    // With "auto" the settings stay at their default and no region is fixed.
    if (region != "auto") args.settings = BuildCustomAppSetting(region);
    args.mode = mode;
    args.isVisible = !isPrivate;
    // A code that was passed in wins, and a host without one gets a code from the clock. A client
    // without a code leaves the session name empty.
    if (!code.empty()) args.sessionName = code;
    else if (mode == SessionMode::Host) args.sessionName = JoinCodeAt(eng::Application::UnixMillis());
    args.properties["version"] = eng::Application::Version();
    if (!map_id.empty()) args.properties["map"] = map_id;

    co_await eng::Task<>::Delay(500);
    if (weak.expired()) co_return;
    SpawnNetworkRunner();
    StartResult result = co_await Start(args);
    // Only a host retries, and only when the name or the server is already taken; another reason
    // ends the loop at once. Four retries make at most five starts and add 4 x (500 + 1500) ms = 8
    // s of waiting.
    for (int retry = 1; mode == SessionMode::Host && !result.ok && retry <= 4 && !weak.expired(); ++retry) {
        if (result.reason != FailReason::SessionNameExists && result.reason != FailReason::ServerAlreadyInSession) break;
        co_await eng::Task<>::Delay(500);
        if (weak.expired()) co_return;
        // The failed runner is replaced rather than started again.
        SpawnNetworkRunner();
        co_await eng::Task<>::Delay(1500);
        if (weak.expired()) co_return;
        eng::Log::Info("Startgame Retry:" + std::to_string(retry));
        // At least two seconds have passed since the last attempt, so the clock normally gives
        // another code: "0123" becomes "2123" or a little more.
        args.sessionName = JoinCodeAt(eng::Application::UnixMillis());
        result = co_await Start(args);
    }
    if (weak.expired()) co_return;
    // The caller hears the result before the map begins to load, and hears it once, after the last
    // retry.
    if (callback) callback(result);
    if (!result.ok) {
        eng::Log::Error(eng::net::NameOf(result.reason));
        co_return;
    }
    // Someone joining by code passes no map, so the name is taken from the session's "map"
    // property. If that is missing too, no map is loaded.
    if (map_id.empty() && Runner()) map_id = Runner()->Property("map").value_or("");
    if (!map_id.empty()) co_await LoadSessionMap(map_id);
}

void MultiplayerManager::QuickJoin(const std::string& region, ResultCallback responseCallback) {
    QuickJoinAsync(region, std::move(responseCallback));
}

eng::Task<> MultiplayerManager::QuickJoinAsync(std::string region, ResultCallback callback) {
    auto weak = std::weak_ptr<bool>(life);
    // First tries to join an open session as a client with no name given. If that fails for
    // whatever reason, it hosts a free-roam session itself. The callback runs once on each path,
    // unless the manager goes away first.
    SpawnNetworkRunner();
    StartGameArgs args;
    if (region != "auto") args.settings = BuildCustomAppSetting(region);
    args.mode = SessionMode::Client;
    args.properties["version"] = eng::Application::Version();
    co_await eng::Task<>::Delay(500);
    if (weak.expired()) co_return;
    StartResult result = co_await Start(args);
    if (weak.expired()) co_return;
    if (result.ok) {
        if (callback) callback(result);
        std::string map = Runner() ? Runner()->Property("map").value_or("") : "";
        if (!map.empty()) co_await LoadSessionMap(map);
        co_return;
    }
    std::shared_ptr<GameMap> map = MapList::instance ? MapList::instance->GetRandomMap(true) : nullptr;
    if (!map) {
        // No map offers free roam: there is nothing to host, and the player is told so.
        eng::Log::Warning("quick join: no free-roam map to host");
        ShutDownRunner(eng::net::ShutdownReason::Ok);
        if (callback) callback(StartResult{false, FailReason::NoOpenGame});
        co_return;
    }
    // The same args are used again, so the new session keeps the region and version that were
    // searched for; only the mode and the map change.
    args.mode = SessionMode::Host;
    args.properties["map"] = map->scene_name;
    if (GameManager::instance) GameManager::instance->gameMap = map;
    // The first runner has already failed a start, so hosting begins on a new one.
    SpawnNetworkRunner();
    result = co_await Start(args);
    if (weak.expired()) co_return;
    if (callback) callback(result);
    if (result.ok) {
        co_await LoadSessionMap(map->scene_name);
    } else {
        eng::Log::Warning(eng::net::NameOf(result.reason));
    }
}

eng::Task<> MultiplayerManager::LoadSessionMap(const std::string& scene) {
    std::shared_ptr<GameMap> map = MapList::instance ? MapList::instance->GetMapBySceneName(scene) : nullptr;
    if (!map) {
        // A session may name any text as its map; only a map of the catalogue is ever loaded.
        eng::Log::Error("the session's map \"" + scene.substr(0, 64) + "\" is not a map of this game; leaving the session");
        ShutDownRunner(eng::net::ShutdownReason::Ok);
        OnMPDisconnectedEvent.Invoke(eng::net::NameOf(FailReason::GameNotFound));
        co_return;
    }
    if (GameManager::instance) {
        GameManager::instance->gameMap = map;
        // The map scene's set-up waits for the player's object, which starts it.
        GameManager::instance->gameMode = GameManager::GameMode::multiplayer;
    }
    // A loadLevel function, when set, takes the place of the scene loading manager.
    if (loadLevel) {
        co_await loadLevel(scene);
    } else if (SceneLoadingManager::instance) {
        co_await SceneLoadingManager::instance->LoadLevelAsync(scene);
    }
}

void MultiplayerManager::LeaveRoom(std::function<void()> callback) {
    // The runner is gone before the callback runs, so the callback may start another session. It
    // runs even if there was none to leave.
    ShutDownRunner(eng::net::ShutdownReason::Ok);
    if (callback) callback();
}

void MultiplayerManager::OnPlayerJoined(eng::net::SessionRunner& runner, eng::net::PlayerRef player) {
    if (!runner.IsServer()) return;
    // The lowest spawn point no player holds: with nobody gone it is the player count less one.
    int slot = 0;
    // With slots 0 and 2 held, 0 is found taken, the loop moves on to 1, finds it free and breaks
    // before the increment. Slot 1 then spawns at z = (1 + 1) * 1000 = 2000.
    for (bool taken = true; taken; ++slot) {
        taken = false;
        for (const auto& [id, s] : spawnSlotsServer) taken = taken || s == slot;
        if (!taken) break;
    }
    // The slot travels in the spawn position, the one thing every peer learns with the object.
    eng::net::NetworkObject* object = runner.Spawn(networkPlayerTemplate, eng::Vector3(0, 10000, (slot + 1) * 1000.0f),
                                                   eng::Quat::Identity(), player, kVehicleStateBytes);
    if (!object) return;
    // Recorded only after a successful spawn, so a failed one does not hold its slot.
    spawnedPlayerObjectsServer[player.id] = object->id;
    spawnSlotsServer[player.id] = slot;
    runner.SetPlayerObject(player, object->id);
}

void MultiplayerManager::OnPlayerLeft(eng::net::SessionRunner& runner, eng::net::PlayerRef player) {
    if (!runner.IsServer()) return;
    auto it = spawnedPlayerObjectsServer.find(player.id);
    // The slot is freed before the early return, so it becomes available even when no object is on
    // record for the player.
    spawnSlotsServer.erase(player.id);
    if (it == spawnedPlayerObjectsServer.end()) return;
    // Our OnDespawned changes playerComponents and not this map, so the iterator is still good for
    // the erase below.
    runner.Despawn(it->second);
    spawnedPlayerObjectsServer.erase(it);
}

void MultiplayerManager::OnDisconnectedFromServer(eng::net::SessionRunner&, FailReason reason) {
    // The event is raised on each disconnection; the rest applies only on a multiplayer map, so in
    // the lobby its listeners are all that react.
    OnMPDisconnectedEvent.Invoke(eng::net::NameOf(reason));
    // On a map online, the player is told and taken back to "Home".
    const GameManager* gm = GameManager::instance.Get();
    GameSetup* setup = GameSetup::instance.Get();
    if (!setup || !gm || gm->gameMode != GameManager::GameMode::multiplayer) return;
    if (UIGame::instance) UIGame::instance->ShowDisconnection(eng::net::NameOf(reason));
    setup->OnMultiplayerDisconnected(eng::net::NameOf(reason));
}

void MultiplayerManager::OnHostMigration(eng::net::SessionRunner&, const eng::net::MigrationToken& token) {
    // The old runner is taken down after its own callback has returned.
    MigrateAsync(token);
}

eng::Task<> MultiplayerManager::MigrateAsync(eng::net::MigrationToken token) {
    auto weak = std::weak_ptr<bool>(life);
    eng::Log::Info("MultiplayerManager OnHostMigration!");
    // A delay of zero is enough to leave the runner's callback. Shutting down directly would
    // destroy the runner while its own code is still on the stack.
    co_await eng::Task<>::Delay(0);
    if (weak.expired()) co_return;
    ShutDownRunner(eng::net::ShutdownReason::HostMigration);
    SpawnNetworkRunner();
    StartGameArgs args;
    args.migrationToken = token;
    // The runner may call this at a later time, so the weak pointer is tested before this is used.
    args.resume = [weak, this] {
        if (!weak.expired()) HostMigrationResume();
    };
    StartResult result = co_await Start(args);
    if (weak.expired()) co_return;
    if (result.ok) eng::Log::Info("OnHostMigration StartGameResult Done");
    else eng::Log::Warning(eng::net::NameOf(result.reason));
}

// Null for an unknown id as well as for an entry whose component has already been destroyed.
NetworkPlayerObject* MultiplayerManager::ComponentOf(uint32_t objectId) const {
    auto it = playerComponents.find(objectId);
    return it == playerComponents.end() ? nullptr : it->second.Get();
}

// Goes from player to object id through the runner and from there to the local component. It is
// null while either step has no answer, for instance before the object has spawned here.
NetworkPlayerObject* MultiplayerManager::PlayerObjectOf(eng::net::PlayerRef player) const {
    eng::net::SessionRunner* runner = Runner();
    std::optional<uint32_t> id = runner ? runner->GetPlayerObject(player) : std::nullopt;
    return id ? ComponentOf(*id) : nullptr;
}

size_t MultiplayerManager::SpawnPointIndex(eng::net::PlayerRef player) const {
    NetworkPlayerObject* object = PlayerObjectOf(player);
    if (!object || object->spawnSlot < 0) {
        // Until the object and its slot are known, the player count less one stands in: three
        // players give 2. The max keeps a count of 0 from turning -1 into a huge size_t.
        const int n = Runner() ? Runner()->ActivePlayerCount() : 0;
        return static_cast<size_t>(std::max(n - 1, 0));
    }
    return static_cast<size_t>(object->spawnSlot);
}

// Rebuilds the whole list of names from the objects still alive, so joins, leaves and renames need
// no separate handling.
void MultiplayerManager::PlayerListChanged() {
    std::vector<std::string> nicknames;
    for (const auto& object : spawnedPlayerObjects)
        if (object) nicknames.push_back(object->playerData.nickname);
    if (UIGame::instance) UIGame::instance->OnPlayerListChanged(nicknames);
    OnPlayerListEvent.Invoke(nicknames);
}

void MultiplayerManager::ChatReceived(const std::string& nickname, const std::string& text) {
    ++chatLinesReceived;
    lastChatLine = nickname + ":" + text;
    if (UIGame::instance) UIGame::instance->OnChatMessageReceived(nickname, text);
    OnChatMessageEvent.Invoke(nickname, text);
}

// True means that the message was handed to the RPC, not that it arrived. False means no runner,
// no own object yet or a session that is not running.
bool MultiplayerManager::SendChat(const std::string& text) {
    eng::net::SessionRunner* runner = Runner();
    NetworkPlayerObject* own = networkPlayerObject.Get();
    if (!runner || !own || !runner->IsRunning()) return false;
    own->RPC_SendChatMessageServer(runner->LocalPlayer(), text);
    return true;
}

void MultiplayerManager::OnReliableDataReceived(eng::net::SessionRunner& runner, eng::net::PlayerRef sender,
                                                const eng::net::DataKey& key, std::span<const uint8_t> bytes) {
    if (runner.IsServer()) {
        // Only a player's own data, onto that player's own object. The host's own object need not
        // be there yet: the upload is sent once and must not be lost to the order of spawns.
        auto it = spawnedPlayerObjectsServer.find(sender.id);
        // The sender's id picks the object, not anything in the message. A sender without an
        // object on record is ignored, not cut.
        if (it == spawnedPlayerObjectsServer.end()) return;
        NetworkPlayerObject* object = ComponentOf(it->second);
        if (key != PlayerDataUploadKey) {
            // A game sends the host its own data and nothing else.
            eng::Log::Warning("player " + std::to_string(sender.id) + ": a keyed message no game sends");
            runner.CutPlayer(sender);
        } else if (object && object->TakePlayerDataJSON(bytes)) {
            // The server passes the data on only after it was accepted; bytes that an existing
            // object refuses get the sender cut below.
            object->ShareDataWithPlayers();
        } else if (object) {
            runner.CutPlayer(sender);
        }
        return;
    }
    // Replies come from the host alone; another player's keyed message could name any object.
    if (key[0] != kPlayerDataReplyTag || sender != runner.HostPlayer()) return;
    // key[3] names the object the reply is about. Only the first reply is taken, as a later one
    // finds PlayerDataJSON already filled.
    for (const auto& object : spawnedPlayerObjects) {
        if (object && object->playerObjectID == key[3]) {
            if (object->PlayerDataJSON.empty()) object->TakePlayerDataJSON(bytes);
            return;
        }
    }
}

void MultiplayerManager::OnInput(eng::net::SessionRunner&, eng::net::InputSink& sink) {
    NetworkPlayerObject* own = networkPlayerObject.Get();
    // Nothing is put in the sink until the player's own object exists.
    if (!own) return;
    sink.Set(EncodeVehicleInput(own->GetVehicleInputData()));
}

void MultiplayerManager::OnSpawned(eng::net::SessionRunner& runner, eng::net::NetworkObject& object) {
    if (object.templateName != networkPlayerTemplate) return;
    eng::GameObject* go = eng::GameObject::Create("NetworkPlayerObject");
    // The object can spawn before the map is loaded and has to outlive that change of scene.
    eng::DontDestroyOnLoad(go);
    go->transform()->SetPositionAndRotation(object.position, object.rotation);
    auto* player = go->AttachComponent<NetworkPlayerObject>();
    // Entered before Spawned is called, so that ComponentOf already finds the component if Spawned
    // leads back here.
    playerComponents[object.id] = player;
    player->Spawned(runner, object);
}

void MultiplayerManager::OnDespawned(eng::net::SessionRunner&, eng::net::NetworkObject& object) {
    auto it = playerComponents.find(object.id);
    if (it == playerComponents.end()) return;
    // The handle is copied first because the erase ends the iterator. With the entry gone before
    // Despawned runs, lookups made from there no longer find this player.
    eng::Handle<NetworkPlayerObject> player = it->second;
    playerComponents.erase(it);
    if (!player) return;
    player->Despawned();
    eng::Destroy(player->gameObject);
}

void MultiplayerManager::OnNetworkTick(eng::net::SessionRunner&, eng::net::NetworkObject& object,
                                       std::span<const uint8_t> input) {
    // Ticks for objects without a component here are dropped, and OnRpc treats its calls the same
    // way.
    if (NetworkPlayerObject* player = ComponentOf(object.id)) player->NetworkTick(object, input);
}

void MultiplayerManager::OnRpc(eng::net::SessionRunner&, eng::net::NetworkObject& object, uint16_t rpc,
                               eng::net::PlayerRef source, std::span<const uint8_t> args) {
    if (NetworkPlayerObject* player = ComponentOf(object.id)) player->OnRpc(rpc, source, args);
}

void MultiplayerManager::HostMigrationResume() { eng::Log::Info("MultiplayerManager HostMigrationResume!"); }

}  // namespace offroad
