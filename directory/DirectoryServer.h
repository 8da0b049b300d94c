#pragma once
// The directory on a transport: every request read, checked and answered; a malformed one drops
// its connection.
#include <memory>
#include <vector>

#include "directory/DirectoryService.h"
#include "platform/net/Transport.h"

namespace offroad::directory {

class DirectoryServer {
public:
    DirectoryServer(std::shared_ptr<eng::net::Transport> transport, DirectoryService& service);
    void Update(double now);
    uint64_t Malformed() const { return malformed; }

private:
    std::shared_ptr<eng::net::Transport> transport;
    DirectoryService& service;
    std::vector<eng::net::TransportEvent> events;
    uint64_t malformed = 0;
};

}  // namespace offroad::directory
