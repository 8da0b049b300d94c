#pragma once
// The transport on ENet over UDP: channel 0 reliable and ordered, channel 1 unreliable and
// sequenced. A datagram longer than the protocol's limit is not copied: it arrives as an empty one,
// which no reader takes, so its sender is cut as for any malformed message.
#include <map>
#include <string>

#include "platform/net/Transport.h"

struct _ENetHost;
struct _ENetPeer;

namespace eng::net {

class EnetTransport : public Transport {
public:
    // Up to this many connections at once.
    explicit EnetTransport(size_t maxConnections = 64);
    ~EnetTransport() override;
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    bool Listen(const std::string& address) override;
    std::string ListenAddress() const override { return listenAddress; }
    ConnectionId Connect(const std::string& address) override;
    void Send(ConnectionId connection, Channel channel, std::span<const uint8_t> data) override;
    void Disconnect(ConnectionId connection) override;
    void Poll(std::vector<TransportEvent>& events) override;
    std::string PeerAddress(ConnectionId connection) const override;

    static std::shared_ptr<Transport> Make();

private:
    bool EnsureHost(const std::string* bindAddress);
    _ENetHost* host = nullptr;
    size_t maxConnections;
    std::string listenAddress;
    std::map<ConnectionId, _ENetPeer*> peers;
    ConnectionId nextId = 1;
    std::vector<ConnectionId> failed;
};

// "HOST:PORT" split; false when the port is missing or not a number from 0 to 65535.
bool SplitAddress(const std::string& address, std::string& host, uint16_t& port);

}  // namespace eng::net
