#pragma once
// One peer's part in a session: a host that owns every object's state, or a client connected
// straight to it. A runner is driven by Update with the time in seconds, so a test steps it on a
// virtual clock; nothing happens between calls.
//
// Authority is the connection's: a client's message carries no claim of who sent it, so an RPC's
// source, a keyed message's sender and an input record's owner are the player of the connection it
// came in on. A message that is short, long, of a kind its sender may not send, or that breaks a
// limit is dropped and its sender disconnected.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/net/DirectoryClient.h"
#include "platform/net/SessionCallbacks.h"
#include "platform/net/SessionMessages.h"
#include "platform/net/SessionTypes.h"
#include "platform/net/Transport.h"

namespace eng::net {

struct RpcRule {
    enum class Source { InputAuthority, StateAuthority, Any };
    enum class Target { StateAuthority, All };
    Source source = Source::Any;
    Target target = Target::StateAuthority;
    // The caller's own peer runs it too (once, when that peer is also the target).
    bool invokeLocal = false;
};

struct SessionConfig {
    std::shared_ptr<DirectoryClient> directory;  // none: sessions are reached by address only
    std::function<std::shared_ptr<Transport>()> makeTransport;
    std::string listenHost = "127.0.0.1";
    // The host part other machines reach this peer at, when it is not the one it listens on (a
    // peer listening on every interface); empty: the listening address as it is.
    std::string advertiseHost;
    double tickRate = 20;
    double keepAliveInterval = 0.25;
    // A peer not heard from for this long is lost.
    double timeout = 2.0;
    double connectTimeout = 3.0;
    double migrationTimeout = 5.0;
    double heartbeatInterval = 1.0;
    // Bytes a client may send per second before it is cut off as a flood.
    double inboundBytesPerSecond = 256 * 1024;
    // A client whose RPC breaks its rule (another player's object, one only the host may call) is
    // cut, not only refused. An RPC on an object the host does not hold is refused alone either
    // way: the object may have just been despawned.
    bool cutUnauthorisedClients = false;
    // Whether the host hands a client's keyed message on to another player; when not, a client
    // that sends one is refused (and cut, with the rule above).
    bool relayClientData = true;
};

struct SessionStats {
    uint64_t malformedDropped = 0;
    uint64_t unauthorisedDropped = 0;
    uint64_t peersCut = 0;
    uint64_t bytesSent = 0;
    uint64_t bytesReceived = 0;
};

class SessionRunner {
public:
    explicit SessionRunner(SessionConfig config);
    ~SessionRunner();
    SessionRunner(const SessionRunner&) = delete;
    SessionRunner& operator=(const SessionRunner&) = delete;

    void AddCallbacks(SessionCallbacks* receiver);
    void RemoveCallbacks(SessionCallbacks* receiver);
    void SetObjectHooks(NetworkObjectHooks* hooks) { objectHooks = hooks; }
    bool provideInput = true;

    // Answers once, from a later Update.
    void StartGame(StartGameArgs args, std::function<void(StartResult)> done);
    // Despawns every object (their hooks run), tells the peers, leaves the directory; `done` runs
    // before it returns. Nothing more happens on this runner afterwards.
    void Shutdown(ShutdownReason reason = ShutdownReason::Ok, std::function<void()> done = nullptr);
    void Update(double now);

    bool IsRunning() const { return phase == Phase::Running; }
    bool IsShutDown() const { return phase == Phase::Shut; }
    bool IsServer() const { return isHost && phase == Phase::Running; }
    PlayerRef LocalPlayer() const { return localPlayer; }
    // The player whose peer hosts the session; none until it runs.
    PlayerRef HostPlayer() const { return IsRunning() ? PlayerRef{hostPlayerId} : PlayerRef{}; }
    const std::string& SessionName() const { return sessionName; }
    const SessionProperties& Properties() const { return properties; }
    std::optional<std::string> Property(const std::string& key) const;
    bool IsVisible() const { return visible; }
    const std::string& Region() const { return region; }
    int ActivePlayerCount() const { return static_cast<int>(players.size()); }
    std::vector<PlayerRef> ActivePlayers() const;
    // Where this peer listens: its session's address when it hosts.
    std::string ListenAddress() const;

    // Host only; none on a client, past the object limit or for a pose that is not finite.
    NetworkObject* Spawn(const std::string& templateName, const Vector3& position, const Quaternion& rotation,
                         PlayerRef inputAuthority, size_t stateBytes = 3);
    bool Despawn(uint32_t objectId);
    NetworkObject* Find(uint32_t objectId);
    const std::map<uint32_t, NetworkObject>& Objects() const { return objects; }
    // Host only; every peer sees the result.
    bool SetPlayerObject(PlayerRef player, uint32_t objectId);
    std::optional<uint32_t> GetPlayerObject(PlayerRef player) const;
    // Host only: a client's write changes nothing, the host's state wins.
    bool SetPose(uint32_t objectId, const Vector3& position, Quaternion rotation);
    bool SetState(uint32_t objectId, size_t index, uint8_t value);

    void RegisterRpc(uint16_t rpc, RpcRule rule) { rpcRules[rpc] = rule; }
    // False when this peer may not call it, the object or the RPC is unknown, or args are too long.
    bool Rpc(uint32_t objectId, uint16_t rpc, std::span<const uint8_t> args);

    // Host only: cuts the client of a player whose messages the game refused; false for this
    // peer itself or a player not connected.
    bool CutPlayer(PlayerRef player);

    bool SendReliableDataToServer(const DataKey& key, std::span<const uint8_t> bytes);
    bool SendReliableDataToPlayer(PlayerRef player, const DataKey& key, std::span<const uint8_t> bytes);

    const MigrationToken& Token() const { return token; }
    const SessionStats& Stats() const { return stats; }
    const SessionConfig& Config() const { return config; }
    // The transport in use, for tests that play a peer gone without a word.
    Transport* TransportInUse() { return transport.get(); }

private:
    enum class Phase { Idle, Starting, Running, Rejoining, Shut };
    struct Peer {
        ConnectionId connection = kNoConnection;
        std::string listenAddress;
        double lastHeard = 0;
        std::vector<uint8_t> input;
        bool hasInput = false;
        double budget = 0;
    };
    struct PendingConnection {
        double deadline = 0;
        double budget = 0;
    };

    // Starting
    void Finish(FailReason reason);
    void StartHost();
    void HostListening();
    void StartClient(const std::string& address, const std::string& name);
    void AfterMatch(FailReason reason, const std::optional<SessionEntry>& found, bool hostIfNone);
    bool EnsureTransport(bool listen);
    std::string MakeInternalName();

    // Host side
    void HostReceive(ConnectionId from, std::span<const uint8_t> data);
    void HostHello(ConnectionId from, const HelloMsg& hello);
    void HostRpc(int32_t source, const RpcMsg& rpc);
    void HostData(int32_t source, const DataMsg& data);
    void HostDropPeer(int32_t playerId);
    void HostTick();
    void HostHeartbeat();
    void SendTo(int32_t playerId, Channel channel, const std::vector<uint8_t>& bytes);
    void Broadcast(Channel channel, const std::vector<uint8_t>& bytes, int32_t except = 0);
    void Cut(ConnectionId connection, bool malformed);
    void Unauthorised(int32_t source);

    // Client side
    void ClientReceive(std::span<const uint8_t> data);
    void ClientTick();
    void HostLost();
    void Rejoin();

    void RunRpc(NetworkObject& object, uint16_t rpc, PlayerRef source, std::span<const uint8_t> args);
    void ForgetObjects();
    void RebuildToken();
    SessionEntry Entry() const;
    void Each(const std::function<void(SessionCallbacks&)>& f);

    SessionConfig config;
    std::shared_ptr<bool> life = std::make_shared<bool>(true);
    std::vector<SessionCallbacks*> receivers;
    NetworkObjectHooks* objectHooks = nullptr;
    std::shared_ptr<Transport> transport;
    std::vector<TransportEvent> events;

    Phase phase = Phase::Idle;
    StartGameArgs args;
    std::function<void(StartResult)> startDone;
    std::optional<StartResult> finished;
    double now = 0;
    bool clockKnown = false;
    double startDeadline = 0;
    bool isHost = false;
    bool hostIfJoinFails = false;
    std::vector<std::function<void()>> pendingAnswers;
    std::vector<std::function<void()>> afterStart;

    std::string sessionName;
    SessionProperties properties;
    bool visible = true;
    int maxPlayers = kDefaultMaxPlayers;
    std::string region;
    PlayerRef localPlayer;
    int32_t hostPlayerId = 0;
    std::map<int32_t, Peer> players;  // every player of the session, this one included
    std::map<ConnectionId, int32_t> connectionPlayers;
    std::map<ConnectionId, PendingConnection> pendingConnections;
    std::set<int32_t> reservedIds;  // ids a migrated session keeps for the players coming back
    int32_t nextPlayerId = 1;
    std::map<uint32_t, NetworkObject> objects;
    uint32_t nextObjectId = 1;
    std::map<int32_t, uint32_t> playerObjects;
    std::map<uint16_t, RpcRule> rpcRules;

    uint32_t tick = 0;
    uint32_t lastStateTick = 0;
    double tickAccumulator = 0;
    double lastTickTime = -1;
    double nextKeepAlive = 0;
    double nextHeartbeat = 0;
    bool registered = false;

    ConnectionId hostConnection = kNoConnection;
    std::string hostAddress;
    double hostLastHeard = 0;
    std::vector<uint8_t> localInput;
    bool hasLocalInput = false;

    MigrationToken token;
    double rejoinDeadline = 0;
    double nextRejoinAttempt = 0;
    std::string rejoinAddress;

    SessionStats stats;
};

}  // namespace eng::net
