// offroad_delayswitch: joins two network interfaces as a switch that holds every frame for a set
// time before passing it on, for online runs with a delay between two network namespaces (the
// kernel here has no delaying queue discipline). Needs the rights to open packet sockets.
//
//   offroad_delayswitch --delay-ms 100 IFACE_A IFACE_B
//
// Runs until SIGINT or SIGTERM, then prints the frames passed each way and those dropped.
#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/delayswitch/DelayLine.h"
#include "tools/delayswitch/FrameChecksum.h"

namespace {

using offroad::delayswitch::DelayLine;

volatile std::sig_atomic_t stopping = 0;
void Stop(int) { stopping = 1; }

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int Usage() {
    std::fprintf(stderr, "usage: offroad_delayswitch [--delay-ms MS] IFACE_A IFACE_B\n");
    return 2;
}

// A packet socket on one interface, seeing every frame that arrives on it.
int OpenPort(const std::string& name) {
    const unsigned index = if_nametoindex(name.c_str());
    if (index == 0) {
        std::fprintf(stderr, "offroad_delayswitch: no interface %s\n", name.c_str());
        return -1;
    }
    const int fd = socket(AF_PACKET, SOCK_RAW | SOCK_NONBLOCK, htons(ETH_P_ALL));
    if (fd < 0) {
        std::fprintf(stderr, "offroad_delayswitch: cannot open a packet socket: %s\n", std::strerror(errno));
        return -1;
    }
    sockaddr_ll at{};
    at.sll_family = AF_PACKET;
    at.sll_protocol = htons(ETH_P_ALL);
    at.sll_ifindex = static_cast<int>(index);
    packet_mreq promisc{};
    promisc.mr_ifindex = static_cast<int>(index);
    promisc.mr_type = PACKET_MR_PROMISC;
    if (bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        setsockopt(fd, SOL_PACKET, PACKET_ADD_MEMBERSHIP, &promisc, sizeof promisc) != 0) {
        std::fprintf(stderr, "offroad_delayswitch: cannot use %s: %s\n", name.c_str(), std::strerror(errno));
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    double delayMs = 100;
    std::vector<std::string> ports;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--delay-ms" && i + 1 < argc) {
            char* end = nullptr;
            delayMs = std::strtod(argv[++i], &end);
            if (!end || *end || !(delayMs >= 0 && delayMs <= 10000)) return Usage();
        } else if (!a.empty() && a[0] != '-') {
            ports.push_back(a);
        } else {
            return Usage();
        }
    }
    if (ports.size() != 2) return Usage();
    int fd[2] = {OpenPort(ports[0]), OpenPort(ports[1])};
    if (fd[0] < 0 || fd[1] < 0) return 1;
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);

    // A second of a fast link's frames at most; past that the switch drops like a full one.
    DelayLine line(delayMs / 1000.0, 64u << 20);
    unsigned long long passed[2] = {0, 0};
    unsigned long long sendFailed = 0;
    std::vector<uint8_t> buffer(65536);
    std::fprintf(stderr, "offroad_delayswitch: %s <-> %s, %.1f ms each way\n", ports[0].c_str(), ports[1].c_str(), delayMs);
    while (!stopping) {
        const double wait = line.UntilNext(Now());
        pollfd in[2] = {{fd[0], POLLIN, 0}, {fd[1], POLLIN, 0}};
        // Sleep no longer than the next frame's due time, rounded up to the next millisecond.
        const int timeout = wait < 0 ? 200 : static_cast<int>(wait * 1000.0) + 1;
        if (poll(in, 2, wait == 0 ? 0 : timeout) < 0 && errno != EINTR) break;
        for (int p = 0; p < 2; ++p) {
            if (!(in[p].revents & POLLIN)) continue;
            for (;;) {
                sockaddr_ll from{};
                socklen_t fromLength = sizeof from;
                const ssize_t n = recvfrom(fd[p], buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
                if (n <= 0) break;
                // What this switch itself sent out of the port comes back to its socket: not again.
                if (from.sll_pkttype == PACKET_OUTGOING) continue;
                std::vector<uint8_t> frame(buffer.begin(), buffer.begin() + n);
                offroad::delayswitch::WriteUdpChecksum(frame);
                line.Push(Now(), 1 - p, std::move(frame));
            }
        }
        for (auto& f : line.TakeDue(Now())) {
            if (send(fd[f.out], f.bytes.data(), f.bytes.size(), 0) < 0) ++sendFailed;
            else ++passed[f.out];
        }
    }
    std::printf("frames passed %s->%s %llu, %s->%s %llu; dropped held-full %llu, send failed %llu\n", ports[0].c_str(),
                ports[1].c_str(), passed[1], ports[1].c_str(), ports[0].c_str(), passed[0],
                static_cast<unsigned long long>(line.Dropped()), sendFailed);
    close(fd[0]);
    close(fd[1]);
    return 0;
}
