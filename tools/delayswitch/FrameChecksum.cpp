#include "tools/delayswitch/FrameChecksum.h"

#include <cstddef>

namespace offroad::delayswitch {
namespace {

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

uint32_t Sum(const uint8_t* p, size_t n, uint32_t sum) {
    for (size_t i = 0; i + 1 < n; i += 2) sum += Be16(p + i);
    if (n % 2) sum += static_cast<uint32_t>(p[n - 1]) << 8;
    return sum;
}

constexpr size_t kEthernetHeader = 14;
constexpr uint16_t kIpv4 = 0x0800;
constexpr uint16_t kVlan = 0x8100;
constexpr uint8_t kUdp = 17;

}  // namespace

bool WriteUdpChecksum(std::span<uint8_t> frame) {
    size_t ip = kEthernetHeader;
    if (frame.size() < ip) return false;
    uint16_t type = Be16(&frame[12]);
    if (type == kVlan) {
        ip += 4;
        if (frame.size() < ip) return false;
        type = Be16(&frame[16]);
    }
    if (type != kIpv4 || frame.size() < ip + 20) return false;
    const uint8_t* h = &frame[ip];
    const size_t ihl = static_cast<size_t>(h[0] & 0x0f) * 4;
    const size_t total = Be16(h + 2);
    if ((h[0] >> 4) != 4 || ihl < 20 || total < ihl + 8 || ip + total > frame.size()) return false;
    // A fragment's checksum covers the whole datagram, which no one frame holds.
    if ((Be16(h + 6) & 0x3fff) != 0 || h[9] != kUdp) return false;
    uint8_t* udp = &frame[ip + ihl];
    const size_t udpLength = Be16(udp + 4);
    if (udpLength < 8 || udpLength > total - ihl) return false;
    udp[6] = udp[7] = 0;
    uint32_t sum = Sum(h + 12, 8, 0);  // source and destination addresses
    sum += kUdp;
    sum += static_cast<uint32_t>(udpLength);
    sum = Sum(udp, udpLength, sum);
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    uint16_t checksum = static_cast<uint16_t>(~sum);
    if (checksum == 0) checksum = 0xffff;  // 0 would say "no checksum"
    udp[6] = static_cast<uint8_t>(checksum >> 8);
    udp[7] = static_cast<uint8_t>(checksum);
    return true;
}

}  // namespace offroad::delayswitch
