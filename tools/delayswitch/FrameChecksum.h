#pragma once
// A veth hands a packet socket its UDP datagrams with the checksum left for the card to fill in
// (checksum offload), so a frame passed on as it was read arrives with a wrong one and the far
// stack drops it. The switch writes the checksum of every IPv4 UDP datagram whole in its frame.
#include <cstdint>
#include <span>

namespace offroad::delayswitch {

// True when the frame held a whole, unfragmented IPv4 UDP datagram and its checksum was written;
// any other frame (another protocol, a fragment, lengths that do not add up) is left as it is.
bool WriteUdpChecksum(std::span<uint8_t> frame);

}  // namespace offroad::delayswitch
