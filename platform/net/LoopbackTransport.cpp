/*
 * Joins endpoints inside one process by pointer: a name table in the shared network leads Connect
 * to the listening endpoint, and each side then keeps a peer entry pointing at the other. Connect,
 * Send and Disconnect put events straight into the far inbox, and nothing is seen there until that
 * endpoint polls. Because the pointers own nothing, an endpoint must clear itself from the table
 * and from its peers before it dies, which Vanish does.
 */
#include "platform/net/LoopbackTransport.h"

namespace eng::net {

std::shared_ptr<LoopbackEndpoint> LoopbackNetwork::MakeEndpoint() {
    return std::make_shared<LoopbackEndpoint>(shared_from_this());
}

LoopbackEndpoint::LoopbackEndpoint(std::shared_ptr<LoopbackNetwork> net) : network(std::move(net)) {
    ownName = "loop:anon" + std::to_string(network->nextName++);
}

LoopbackEndpoint::~LoopbackEndpoint() {
    // A destroyed endpoint closes its connections, as a process that exits cleanly would.
    if (!vanished) {
        for (auto& [id, peer] : peers) {
            if (peer.far) peer.far->Push({TransportEvent::Type::Disconnected, peer.farId, {}});
        }
    }
    Vanish();
}

// Runs again from the destructor after an explicit call. By then another endpoint may listen under
// the same name, so the entry is erased only if it still points here.
void LoopbackEndpoint::Vanish() {
    auto it = network->listeners.find(listenAddress);
    if (it != network->listeners.end() && it->second == this) network->listeners.erase(it);
    for (auto& [id, peer] : peers) {
        if (peer.far) peer.far->Forget(this);
    }
    peers.clear();
    vanished = true;
}

// The entry stays with a null far end: sends on it are dropped, and the far side gets no event
// from this.
void LoopbackEndpoint::Forget(LoopbackEndpoint* gone) {
    for (auto& [id, peer] : peers) {
        if (peer.far == gone) peer.far = nullptr;
    }
}

bool LoopbackEndpoint::Listen(const std::string& address) {
    std::string name = address;
    bool anyPort = name.size() >= 2 && name.compare(name.size() - 2, 2, ":0") == 0;
    if (name.empty() || anyPort) name = "loop:" + std::to_string(10000 + network->nextName++);
    if (network->listeners.count(name)) return false;
    network->listeners[name] = this;
    listenAddress = name;
    ownName = name;
    return true;
}

// Failure is told only by a Disconnected event under the returned id, at the next poll.
ConnectionId LoopbackEndpoint::Connect(const std::string& address) {
    ConnectionId id = nextId++;
    Peer& peer = peers[id];
    peer.farAddress = address;
    auto it = network->listeners.find(address);
    if (vanished || it == network->listeners.end() || it->second == this) {
        peers.erase(id);
        Push({TransportEvent::Type::Disconnected, id, {}});
        return id;
    }
    peer.far = it->second;
    peer.farId = peer.far->Accept(this, id, ownName);
    Push({TransportEvent::Type::Connected, id, {}});
    return id;
}

ConnectionId LoopbackEndpoint::Accept(LoopbackEndpoint* from, ConnectionId fromId, const std::string& fromAddress) {
    ConnectionId id = nextId++;
    peers[id] = Peer{from, fromId, fromAddress};
    Push({TransportEvent::Type::Connected, id, {}});
    return id;
}

void LoopbackEndpoint::Send(ConnectionId connection, Channel, std::span<const uint8_t> data) {
    auto it = peers.find(connection);
    if (it == peers.end() || !it->second.far) return;
    network->bytesDelivered += data.size();
    it->second.far->Push({TransportEvent::Type::Received, it->second.farId, {data.begin(), data.end()}});
}

void LoopbackEndpoint::Disconnect(ConnectionId connection) {
    auto it = peers.find(connection);
    if (it == peers.end()) return;
    if (it->second.far) {
        LoopbackEndpoint* far = it->second.far;
        ConnectionId farId = it->second.farId;
        far->Push({TransportEvent::Type::Disconnected, farId, {}});
        far->peers.erase(farId);
    }
    peers.erase(it);
}

void LoopbackEndpoint::Poll(std::vector<TransportEvent>& events) {
    while (!inbox.empty()) {
        TransportEvent e = std::move(inbox.front());
        inbox.pop_front();
        // Entries left by a destroyed far end go here, so PeerAddress still answers until the
        // event is polled.
        if (e.type == TransportEvent::Type::Disconnected) peers.erase(e.connection);
        events.push_back(std::move(e));
    }
}

std::string LoopbackEndpoint::PeerAddress(ConnectionId connection) const {
    auto it = peers.find(connection);
    return it == peers.end() ? std::string() : it->second.farAddress;
}

}  // namespace eng::net
