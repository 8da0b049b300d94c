/*
 * Runs connections over one ENet host and reports what happens to them as events. The host is made
 * by the first Listen or Connect and lives until the destructor. Each connection has a number,
 * kept both in peers and in the ENet peer's data pointer, so calls find the peer by number and
 * events find the number by peer. Traffic moves mainly in Poll, which must be called regularly for
 * connections to come up and packets to arrive.
 */
#include "platform/net/EnetTransport.h"

#include <enet/enet.h>

#include <charconv>
#include <mutex>

#include "platform/net/Wire.h"

namespace eng::net {

namespace {
// The session's own rule on silence decides that a peer is lost, and tells a player it lets go why;
// ENet keeps a connection whose far end stalls for some seconds, so that the word gets through.
void HoldThroughStalls(ENetPeer* peer) { enet_peer_timeout(peer, 32, 4000, 8000); }
}  // namespace

namespace {
// ENet must be initialized before a host is made. The flag is shared by the whole process, so
// further transports reuse the one initialization, which is undone at exit.
void EnsureEnet() {
    static std::once_flag once;
    std::call_once(once, [] {
        enet_initialize();
        std::atexit(enet_deinitialize);
    });
}

// Gives 0 for a peer that has no number; real ids start at 1, so the two cannot be confused.
ConnectionId IdOf(ENetPeer* peer) { return static_cast<ConnectionId>(reinterpret_cast<uintptr_t>(peer->data)); }
}  // namespace

bool SplitAddress(const std::string& address, std::string& host, uint16_t& port) {
    auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = address.substr(0, colon);
    unsigned value = 0;
    const char* first = address.data() + colon + 1;
    const char* last = address.data() + address.size();
    auto [p, ec] = std::from_chars(first, last, value);
    // The whole rest must be digits: "7777x" stops before the end and fails, as do an empty port
    // and 65536. The port is written only on success, but the host is already set by then.
    if (ec != std::errc() || p != last || first == last || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

EnetTransport::EnetTransport(size_t maxConn) : maxConnections(maxConn) { EnsureEnet(); }

EnetTransport::~EnetTransport() {
    if (!host) return;
    // There will be no later Poll to finish a normal disconnect, so the peers are told at once,
    // without waiting for an answer.
    for (auto& [id, peer] : peers) enet_peer_disconnect_now(peer, 0);
    enet_host_flush(host);
    enet_host_destroy(host);
}

std::shared_ptr<Transport> EnetTransport::Make() { return std::make_shared<EnetTransport>(); }

bool EnetTransport::EnsureHost(const std::string* bindAddress) {
    // A host cannot be bound again: Connect takes the one there is, even a listening one, while
    // Listen fails once a host exists. To do both, listen first.
    if (host) return bindAddress == nullptr;
    ENetAddress addr{};
    ENetAddress* bind = nullptr;
    if (bindAddress) {
        std::string h;
        uint16_t port;
        if (!SplitAddress(*bindAddress, h, port)) return false;
        // A numeric address is tried first, so a name lookup, which can block, happens only for
        // host names.
        if (enet_address_set_host_ip(&addr, h.c_str()) != 0 && enet_address_set_host(&addr, h.c_str()) != 0) return false;
        addr.port = port;
        bind = &addr;
    }
    // Two channels, one for each Channel value, and no bandwidth limits. Without a bind address
    // the host takes no incoming connections.
    host = enet_host_create(bind, maxConnections, 2, 0, 0);
    if (!host) return false;
    if (bindAddress) {
        std::string h;
        uint16_t port;
        SplitAddress(*bindAddress, h, port);
        ENetAddress actual{};
        // ENet keeps the bound address; a port of 0 is read back from the socket.
        if (enet_socket_get_address(host->socket, &actual) == 0) port = actual.port;
        listenAddress = h + ":" + std::to_string(port);
    }
    return true;
}

bool EnetTransport::Listen(const std::string& address) { return EnsureHost(&address); }

ConnectionId EnetTransport::Connect(const std::string& address) {
    ConnectionId id = nextId++;
    std::string h;
    uint16_t port;
    ENetAddress addr{};
    bool ok = SplitAddress(address, h, port) && EnsureHost(nullptr) &&
              (enet_address_set_host_ip(&addr, h.c_str()) == 0 || enet_address_set_host(&addr, h.c_str()) == 0);
    addr.port = port;
    ENetPeer* peer = ok ? enet_host_connect(host, &addr, 2, 0) : nullptr;
    if (!peer) {
        // The caller gets a number even on failure, and the next Poll reports it as Disconnected,
        // so failures at once and later ones take the same path.
        failed.push_back(id);
        return id;
    }
    // Set before any event can arrive, so that Poll knows this peer as one we connected ourselves.
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    HoldThroughStalls(peer);
    peers[id] = peer;
    return id;
}

void EnetTransport::Send(ConnectionId connection, Channel channel, std::span<const uint8_t> data) {
    auto it = peers.find(connection);
    if (it == peers.end()) return;
    uint32_t flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
    // ENet owns the packet once it is queued; when queuing fails it is still ours to free. A
    // queued packet goes out with the next Poll or flush.
    if (enet_peer_send(it->second, static_cast<uint8_t>(channel), packet) != 0) enet_packet_destroy(packet);
}

void EnetTransport::Disconnect(ConnectionId connection) {
    auto it = peers.find(connection);
    if (it == peers.end()) return;
    // Packets already queued are sent before the connection closes.
    enet_peer_disconnect_later(it->second, 0);
    // With the number cleared and the entry erased, Poll reports no Disconnected event for a close
    // the caller asked for, and drops packets that still come in.
    it->second->data = nullptr;
    peers.erase(it);
    if (host) enet_host_flush(host);
}

// Appends to the list without clearing it, and does not wait for traffic.
void EnetTransport::Poll(std::vector<TransportEvent>& events) {
    for (ConnectionId id : failed) events.push_back({TransportEvent::Type::Disconnected, id, {}});
    failed.clear();
    if (!host) return;
    ENetEvent e;
    while (enet_host_service(host, &e, 0) > 0) {
        switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            ConnectionId id = IdOf(e.peer);
            // A peer without a number was not made by Connect, so it is an incoming connection and
            // gets its number here.
            if (id == 0) {
                id = nextId++;
                e.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
                HoldThroughStalls(e.peer);
                peers[id] = e.peer;
            }
            events.push_back({TransportEvent::Type::Connected, id, {}});
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            ConnectionId id = IdOf(e.peer);
            if (id != 0 && peers.erase(id)) events.push_back({TransportEvent::Type::Disconnected, id, {}});
            // ENet uses peer slots again and leaves this pointer alone; an old number left here
            // would make a new incoming connection pass for the old one.
            e.peer->data = nullptr;
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            ConnectionId id = IdOf(e.peer);
            if (id != 0 && e.packet->dataLength <= kHeaderSize + kMaxPayload) {
                events.push_back({TransportEvent::Type::Received, id,
                                  {e.packet->data, e.packet->data + e.packet->dataLength}});
            } else if (id != 0) {
                // Not copied, but not passed over in silence either: its sender broke the protocol,
                // and an empty datagram is one no reader takes, so the reader cuts it.
                events.push_back({TransportEvent::Type::Received, id, {}});
            }
            // A received packet belongs to the receiver and is freed on each path; the event holds
            // its own copy of the bytes.
            enet_packet_destroy(e.packet);
            break;
        }
        default: break;
        }
    }
    enet_host_flush(host);
}

std::string EnetTransport::PeerAddress(ConnectionId connection) const {
    auto it = peers.find(connection);
    if (it == peers.end()) return {};
    char text[64] = {};
    enet_address_get_host_ip(&it->second->address, text, sizeof text);
    return std::string(text) + ":" + std::to_string(it->second->address.port);
}

}  // namespace eng::net
