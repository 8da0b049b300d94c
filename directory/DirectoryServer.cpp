/*
 * Each update drains the transport's events into a reused list, decodes the received frames and
 * sends the service's reply back on the same connection, passing over other events. An undecodable
 * message is counted and never reaches the service.
 */
#include "directory/DirectoryServer.h"

#include "platform/net/DirectoryProtocol.h"

namespace offroad::directory {

DirectoryServer::DirectoryServer(std::shared_ptr<eng::net::Transport> t, DirectoryService& s)
    : transport(std::move(t)), service(s) {}

void DirectoryServer::Update(double now) {
    events.clear();
    transport->Poll(events);
    for (auto& e : events) {
        if (e.type != eng::net::TransportEvent::Type::Received) continue;
        auto frame = eng::net::ReadFrame(e.data);
        // An unreadable frame skips decoding and ends up malformed too.
        auto request = frame ? eng::net::DecodeRequest(*frame) : std::nullopt;
        if (!request) {
            ++malformed;
            transport->Disconnect(e.connection);
            continue;
        }
        auto reply = service.Handle(*request, transport->PeerAddress(e.connection), now);
        transport->Send(e.connection, eng::net::Channel::Reliable, eng::net::Encode(reply));
    }
}

}  // namespace offroad::directory
