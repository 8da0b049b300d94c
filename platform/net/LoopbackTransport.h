#pragma once
// An in-process network for tests: endpoints made from one LoopbackNetwork reach each other by
// "loop:NAME" addresses, and every datagram is delivered on the receiver's next poll, in order.
// An endpoint can vanish without a word (a killed process), so the far side learns of it only by
// its own timeouts, or be cut off so that nothing it sends arrives.
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/net/Transport.h"

namespace eng::net {

class LoopbackEndpoint;

class LoopbackNetwork : public std::enable_shared_from_this<LoopbackNetwork> {
public:
    static std::shared_ptr<LoopbackNetwork> Make() { return std::shared_ptr<LoopbackNetwork>(new LoopbackNetwork); }
    std::shared_ptr<LoopbackEndpoint> MakeEndpoint();
    // Bytes delivered so far, all endpoints together.
    uint64_t BytesDelivered() const { return bytesDelivered; }

private:
    friend class LoopbackEndpoint;
    LoopbackNetwork() = default;
    struct Link {
        LoopbackEndpoint* a = nullptr;
        ConnectionId aId = 0;
        LoopbackEndpoint* b = nullptr;
        ConnectionId bId = 0;
    };
    std::map<std::string, LoopbackEndpoint*> listeners;
    uint32_t nextName = 1;
    uint64_t bytesDelivered = 0;
};

class LoopbackEndpoint : public Transport {
public:
    explicit LoopbackEndpoint(std::shared_ptr<LoopbackNetwork> network);
    ~LoopbackEndpoint() override;
    bool Listen(const std::string& address) override;
    std::string ListenAddress() const override { return listenAddress; }
    ConnectionId Connect(const std::string& address) override;
    void Send(ConnectionId connection, Channel channel, std::span<const uint8_t> data) override;
    void Disconnect(ConnectionId connection) override;
    void Poll(std::vector<TransportEvent>& events) override;
    std::string PeerAddress(ConnectionId connection) const override;

    // Gone without a word: no datagram or disconnection reaches the far ends from now on.
    void Vanish();
    bool Vanished() const { return vanished; }

private:
    struct Peer {
        LoopbackEndpoint* far = nullptr;
        ConnectionId farId = 0;
        std::string farAddress;
    };
    void Push(TransportEvent event) { inbox.push_back(std::move(event)); }
    ConnectionId Accept(LoopbackEndpoint* from, ConnectionId fromId, const std::string& fromAddress);
    void Forget(LoopbackEndpoint* gone);

    std::shared_ptr<LoopbackNetwork> network;
    std::string listenAddress;
    std::string ownName;
    std::map<ConnectionId, Peer> peers;
    std::deque<TransportEvent> inbox;
    ConnectionId nextId = 1;
    bool vanished = false;
};

}  // namespace eng::net
