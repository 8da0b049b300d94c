#pragma once
// One connection of the hostile peer to a game that hosts a session, over real ENet: it says hello
// (or not), learns what the host tells every newcomer (its own player, the others, their objects),
// sends whatever bytes a row makes, and hears whether the host cut it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/SessionMessages.h"
#include "platform/net/Transport.h"

namespace offroad::hostile {

// What the hostile peer knows of the session before its first connection.
struct SessionFacts {
    std::string address;  // the host's, from the directory
    std::string name;     // the join code
    std::string version;  // the session's "version" property
};

class HostileConnection {
public:
    explicit HostileConnection(const SessionFacts& facts);
    ~HostileConnection();

    // Connects; false when the host does not answer within two seconds.
    bool Open();
    // Says hello as a game would (or with the properties given) and waits for the welcome and its
    // own player object; false when neither comes.
    bool Join(const eng::net::SessionProperties& properties);
    bool JoinAsGame() { return Join({{"version", facts.version}}); }
    void Send(const std::vector<uint8_t>& bytes, eng::net::Channel channel = eng::net::Channel::Reliable);
    // Polls for `seconds` of the wall clock, sending a keep-alive every quarter second when
    // `keepAlive`; true as soon as the host has cut this connection.
    bool WaitForCut(double seconds, bool keepAlive = true);
    // Leaves as a game does, when the host has not cut it.
    void Leave();

    bool Cut() const { return cut; }
    int32_t Self() const { return self; }
    int32_t HostPlayer() const { return hostPlayer; }
    // A player of the session other than this peer and the host (the game that joined); 0 when none.
    int32_t OtherPlayer() const;
    // The object of a player, 0 when the host has not named one.
    uint32_t ObjectOf(int32_t player) const;
    std::optional<eng::Vector3> PositionOf(uint32_t object) const;

private:
    void Pump();
    void Read(const std::vector<uint8_t>& datagram);

    SessionFacts facts;
    std::shared_ptr<eng::net::Transport> transport;
    eng::net::ConnectionId connection = eng::net::kNoConnection;
    bool connected = false;
    bool cut = false;
    int32_t self = 0;
    int32_t hostPlayer = 0;
    std::vector<int32_t> players;
    std::map<int32_t, uint32_t> playerObjects;
    std::map<uint32_t, eng::Vector3> positions;
};

// Seconds of the wall clock, the one the games keep in a session.
double WallSeconds();
void SleepMillis(int ms);

}  // namespace offroad::hostile
