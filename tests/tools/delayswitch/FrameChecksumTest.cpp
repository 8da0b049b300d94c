/*
 * Builds Ethernet frames by hand, lets WriteUdpChecksum fill in the UDP checksum in place, and
 * verifies it with a separately written receiver's sum. Frames that are not whole, well-formed
 * IPv4 UDP datagrams must be refused and left unchanged. In an untagged frame the IPv4 header
 * starts at byte 14, the UDP header at 34, its checksum at 40 and the payload at 42.
 */
#include "tools/delayswitch/FrameChecksum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using offroad::delayswitch::WriteUdpChecksum;

// An Ethernet frame with an IPv4 UDP datagram 10.33.0.1:7777 -> 10.33.0.2:40000 carrying `payload`.
std::vector<uint8_t> UdpFrame(const std::vector<uint8_t>& payload) {
    // The cast keeps the low byte only: a 1400-byte payload gives 1408, or 0x0580, split into 0x80
    // here and 0x05 in udpHigh.
    const auto udpLength = static_cast<uint8_t>(8 + payload.size());
    const size_t total = 20 + 8 + payload.size();
    const auto udpHigh = static_cast<uint8_t>((8 + payload.size()) >> 8);
    std::vector<uint8_t> f = {
        0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0x08, 0x00,                                     // Ethernet
        0x45, 0, uint8_t(total >> 8), uint8_t(total), 0, 1, 0x40, 0, 64, 17, 0, 0, 10, 33, 0, 1, 10, 33, 0, 2,  // IPv4
        0x1e, 0x61, 0x9c, 0x40, udpHigh, udpLength, 0xde, 0xad,                             // UDP, wrong checksum
    };
    for (const uint8_t b : payload) f.push_back(b);
    return f;
}

// The one's-complement sum a receiver checks: all ones over the pseudo-header and datagram.
uint16_t ReceiverSum(const std::vector<uint8_t>& f) {
    uint32_t sum = 0;
    auto add = [&](size_t from, size_t n) {
        // Words are big-endian, and an odd last byte is the high half of a word padded with zero,
        // as with the 3-byte payload.
        for (size_t i = 0; i < n; i += 2) sum += (f[from + i] << 8) | (i + 1 < n ? f[from + i + 1] : 0);
    };
    const size_t udpLength = (f[38] << 8) | f[39];
    // The pseudo-header is the two addresses at bytes 26 to 33, then the protocol number 17 and
    // the UDP length. The length counts twice, since the UDP header holds it too.
    add(26, 8);
    sum += 17 + udpLength;
    add(34, udpLength);
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<uint16_t>(sum);
}

TEST(FrameChecksumTest, WritesTheChecksumAReceiverAccepts) {
    for (const auto& payload : {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2, 3}, std::vector<uint8_t>(1400, 0xab)}) {
        auto f = UdpFrame(payload);
        ASSERT_TRUE(WriteUdpChecksum(f));
        EXPECT_EQ(ReceiverSum(f), 0xffff) << payload.size() << " bytes";
        // In UDP over IPv4 a zero checksum means that none was computed, so a sum that comes out
        // as zero has to be sent as 0xffff.
        EXPECT_NE((f[40] << 8) | f[41], 0);
    }
}

TEST(FrameChecksumTest, LeavesEveryOtherFrameAsItIs) {
    struct Case {
        std::string name;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    // Each change breaks one condition of an otherwise valid frame. Fragments are refused because
    // the checksum covers the whole datagram, which no single fragment holds.
    const std::vector<Case> cases = {
        {"an ARP frame", [](auto& f) { f[12] = 0x08; f[13] = 0x06; }},
        {"a TCP segment", [](auto& f) { f[23] = 6; }},
        {"a first fragment", [](auto& f) { f[20] = 0x20; }},
        {"a later fragment", [](auto& f) { f[21] = 0x10; }},
        {"an IP length past the frame", [](auto& f) { f[17] = static_cast<uint8_t>(f[17] + 1); }},
        {"a UDP length past the IP datagram", [](auto& f) { f[39] = static_cast<uint8_t>(f[39] + 1); }},
        {"a UDP length under its header", [](auto& f) { f[38] = 0; f[39] = 7; }},
        {"a header length under 20", [](auto& f) { f[14] = 0x44; }},
        {"IP version 6 in a v4 frame", [](auto& f) { f[14] = 0x65; }},
        {"a frame cut in its IP header", [](auto& f) { f.resize(30); }},
        {"a frame cut in its Ethernet header", [](auto& f) { f.resize(10); }},
    };
    for (const auto& c : cases) {
        auto f = UdpFrame({1, 2, 3, 4});
        c.change(f);
        // Copied after the change, so the comparison shows only what the call itself did.
        const auto before = f;
        EXPECT_FALSE(WriteUdpChecksum(f)) << c.name;
        EXPECT_EQ(f, before) << c.name;
    }
}

TEST(FrameChecksumTest, ReadsPastAVlanTag) {
    auto plain = UdpFrame({9, 8, 7});
    // The tag goes after the two 6-byte MAC addresses and before the EtherType, moving everything
    // behind it by 4 bytes.
    std::vector<uint8_t> tagged(plain.begin(), plain.begin() + 12);
    const uint8_t tag[4] = {0x81, 0x00, 0x00, 0x05};
    tagged.insert(tagged.end(), tag, tag + 4);
    tagged.insert(tagged.end(), plain.begin() + 12, plain.end());
    ASSERT_TRUE(WriteUdpChecksum(tagged));
    ASSERT_TRUE(WriteUdpChecksum(plain));
    // The checksum does not cover the Ethernet header, so both frames get the same value, at 44
    // instead of 40.
    EXPECT_EQ(tagged[44], plain[40]);
    EXPECT_EQ(tagged[45], plain[41]);
}

}  // namespace
