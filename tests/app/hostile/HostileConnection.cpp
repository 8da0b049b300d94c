#include "tests/app/hostile/HostileConnection.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/net/EnetTransport.h"
#include "platform/net/Wire.h"

namespace offroad::hostile {

using namespace eng::net;

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SleepMillis(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

HostileConnection::HostileConnection(const SessionFacts& f) : facts(f), transport(EnetTransport::Make()) {}

HostileConnection::~HostileConnection() {
    if (connection != kNoConnection && !cut) transport->Disconnect(connection);
    // One more poll hands the disconnection to the network before the transport goes.
    std::vector<TransportEvent> events;
    transport->Poll(events);
}

void HostileConnection::Pump() {
    std::vector<TransportEvent> events;
    transport->Poll(events);
    for (auto& e : events) {
        if (e.connection != connection) continue;
        if (e.type == TransportEvent::Type::Connected) connected = true;
        else if (e.type == TransportEvent::Type::Disconnected) cut = true;
        else Read(e.data);
    }
}

void HostileConnection::Read(const std::vector<uint8_t>& datagram) {
    auto frame = ReadFrame(datagram);
    if (!frame) return;
    switch (frame->kind) {
    case MessageKind::Welcome:
        if (auto w = DecodeWelcome(*frame)) {
            self = w->playerId;
            hostPlayer = w->hostPlayerId;
        }
        break;
    case MessageKind::PlayerJoined:
        if (auto p = DecodePlayer(*frame))
            if (std::find(players.begin(), players.end(), p->playerId) == players.end()) players.push_back(p->playerId);
        break;
    case MessageKind::PlayerLeft:
        if (auto p = DecodePlayer(*frame)) players.erase(std::remove(players.begin(), players.end(), p->playerId), players.end());
        break;
    case MessageKind::Spawn:
        if (auto s = DecodeSpawn(*frame)) positions[s->objectId] = s->position;
        break;
    case MessageKind::PlayerObject:
        if (auto o = DecodePlayerObject(*frame)) playerObjects[o->playerId] = o->objectId;
        break;
    case MessageKind::State:
        if (auto s = DecodeState(*frame))
            for (const auto& o : s->objects) positions[o.objectId] = o.position;
        break;
    default: break;
    }
}

bool HostileConnection::Open() {
    connection = transport->Connect(facts.address);
    const double until = WallSeconds() + 2.0;
    while (!connected && !cut && WallSeconds() < until) {
        Pump();
        SleepMillis(1);
    }
    return connected && !cut;
}

bool HostileConnection::Join(const SessionProperties& properties) {
    Send(EncodeHello(HelloMsg{facts.name, properties, 0, {}}));
    const double until = WallSeconds() + 2.0;
    while (!cut && WallSeconds() < until && (self == 0 || ObjectOf(self) == 0)) {
        Pump();
        SleepMillis(1);
    }
    return !cut && self != 0 && ObjectOf(self) != 0;
}

void HostileConnection::Send(const std::vector<uint8_t>& bytes, Channel channel) {
    transport->Send(connection, channel, bytes);
}

bool HostileConnection::WaitForCut(double seconds, bool keepAlive) {
    const double until = WallSeconds() + seconds;
    double nextKeepAlive = 0;
    while (!cut && WallSeconds() < until) {
        if (keepAlive && WallSeconds() >= nextKeepAlive) {
            Send(EncodeEmpty(MessageKind::KeepAlive));
            nextKeepAlive = WallSeconds() + 0.25;
        }
        Pump();
        SleepMillis(1);
    }
    return cut;
}

void HostileConnection::Leave() {
    if (cut || connection == kNoConnection) return;
    Send(EncodeEmpty(MessageKind::Leave));
    WaitForCut(0.5, false);
}

int32_t HostileConnection::OtherPlayer() const {
    for (int32_t p : players)
        if (p != self && p != hostPlayer) return p;
    return 0;
}

uint32_t HostileConnection::ObjectOf(int32_t player) const {
    auto it = playerObjects.find(player);
    return it == playerObjects.end() ? 0 : it->second;
}

std::optional<eng::Vector3> HostileConnection::PositionOf(uint32_t object) const {
    auto it = positions.find(object);
    if (it == positions.end()) return std::nullopt;
    return it->second;
}

}  // namespace offroad::hostile
