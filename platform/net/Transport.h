#pragma once
// What the session runner and the directory client need of a datagram network: listen on a port,
// connect to an address, send on a reliable or an unreliable channel, and hear of connections,
// disconnections and datagrams when polled. Nothing happens between polls, so a test that pumps
// every side on the virtual clock sees the same order on every run.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng::net {

using ConnectionId = uint32_t;
inline constexpr ConnectionId kNoConnection = 0;

enum class Channel : uint8_t { Reliable = 0, Unreliable = 1 };

struct TransportEvent {
    enum class Type { Connected, Disconnected, Received };
    Type type;
    ConnectionId connection;
    std::vector<uint8_t> data;
};

class Transport {
public:
    virtual ~Transport() = default;
    // Accept connections at this address ("HOST:PORT"; port 0 picks a free one). False when taken.
    virtual bool Listen(const std::string& address) = 0;
    // Where others reach this endpoint once it listens; empty before.
    virtual std::string ListenAddress() const = 0;
    // A connection under way; Connected or Disconnected follows on a later poll.
    virtual ConnectionId Connect(const std::string& address) = 0;
    virtual void Send(ConnectionId connection, Channel channel, std::span<const uint8_t> data) = 0;
    // Ends a connection; the other side hears of it. No event follows on this side.
    virtual void Disconnect(ConnectionId connection) = 0;
    virtual void Poll(std::vector<TransportEvent>& events) = 0;
    // The far end's address of a connection, the key of per-address limits.
    virtual std::string PeerAddress(ConnectionId connection) const = 0;
};

// Makes the transport a runner or a client talks over: ENet by default, a loopback network in tests.
using TransportFactory = std::shared_ptr<Transport> (*)();

}  // namespace eng::net
