/*
 * Builds and parses the messages both protocols exchange. A ByteWriter lays down the header,
 * appends fields and fills in the length in Finish; on arrival ReadFrame checks the header and
 * returns a view of the payload, which a ByteReader then walks with a cursor that moves only
 * through Take. Values are split and joined by shifts, so the layout does not depend on the
 * machine's byte order.
 */
#include "platform/net/Wire.h"

#include <bit>
#include <cstring>

namespace eng::net {

// The default covers the directory kinds, and would also give a newly added kind 16 KiB unless it
// gets a case of its own. A limit of 0 means the message must be a bare header.
size_t MaxPayloadOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Input: return 128;
    case MessageKind::KeepAlive: return 16;
    case MessageKind::Leave: return 0;
    case MessageKind::PlayerJoined:
    case MessageKind::PlayerLeft:
    case MessageKind::Despawn:
    case MessageKind::Refuse: return 64;
    case MessageKind::PlayerObject: return 16;
    case MessageKind::Spawn: return 256;
    case MessageKind::Hello:
    case MessageKind::Welcome: return 8 * 1024;
    case MessageKind::Rpc: return 8 * 1024;
    case MessageKind::State:
    case MessageKind::Data: return kMaxPayload;
    default: return 16 * 1024;
    }
}

// Kind numbers have gaps, so a range test would not do. A kind added to the enum must be listed
// here too, or ReadFrame drops its messages.
bool IsKnownKind(uint8_t k) {
    switch (static_cast<MessageKind>(k)) {
    case MessageKind::Hello: case MessageKind::Input: case MessageKind::Welcome:
    case MessageKind::Refuse: case MessageKind::PlayerJoined: case MessageKind::PlayerLeft:
    case MessageKind::Spawn: case MessageKind::Despawn: case MessageKind::PlayerObject:
    case MessageKind::State: case MessageKind::Rpc: case MessageKind::Data:
    case MessageKind::KeepAlive: case MessageKind::Leave: case MessageKind::DirSignIn:
    case MessageKind::DirRegions: case MessageKind::DirPing: case MessageKind::DirRegister:
    case MessageKind::DirHeartbeat: case MessageKind::DirUnregister: case MessageKind::DirLookup:
    case MessageKind::DirMatch: case MessageKind::DirReply: return true;
    }
    return false;
}

ByteWriter::ByteWriter(MessageKind kind) {
    out.reserve(64);
    U16(kWireMagic);
    U8(kWireVersion);
    U8(static_cast<uint8_t>(kind));
    // Holds the place of the payload length, bytes 4 to 7, until Finish knows it.
    U32(0);
}

void ByteWriter::U8(uint8_t v) { out.push_back(v); }
void ByteWriter::U16(uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void ByteWriter::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Copies the bit pattern, so NaN and infinity cross the wire unchanged.
void ByteWriter::F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
void ByteWriter::F64(double v) {
    uint64_t u = std::bit_cast<uint64_t>(v);
    U32(static_cast<uint32_t>(u));
    U32(static_cast<uint32_t>(u >> 32));
}
void ByteWriter::Str(std::string_view s) {
    // The u16 prefix can count no further than 65535, so longer text is cut there without notice:
    // 70000 bytes go out as 65535.
    size_t n = s.size() > 0xFFFF ? 0xFFFF : s.size();
    U16(static_cast<uint16_t>(n));
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}
void ByteWriter::Bytes(std::span<const uint8_t> b) {
    size_t n = b.size() > 0xFFFF ? 0xFFFF : b.size();
    U16(static_cast<uint16_t>(n));
    out.insert(out.end(), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}
// Call once, last: it moves the buffer out and leaves the writer spent. The constructor's 8 bytes
// keep the subtraction from wrapping; a 300-byte payload stores 2C 01 00 00.
std::vector<uint8_t> ByteWriter::Finish() {
    uint32_t len = static_cast<uint32_t>(out.size() - kHeaderSize);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(len >> (8 * i));
    return std::move(out);
}

bool ByteReader::Take(size_t n, const uint8_t*& p) {
    // pos never passes the end, so this subtraction cannot wrap, whereas pos + n could for a huge
    // n. On failure the cursor stays put.
    if (data.size() - pos < n) return false;
    p = data.data() + pos;
    pos += n;
    return true;
}
bool ByteReader::U8(uint8_t& v) {
    const uint8_t* p;
    if (!Take(1, p)) return false;
    v = p[0];
    return true;
}
bool ByteReader::U16(uint16_t& v) {
    const uint8_t* p;
    if (!Take(2, p)) return false;
    v = static_cast<uint16_t>(p[0] | (p[1] << 8));
    return true;
}
bool ByteReader::U32(uint32_t& v) {
    const uint8_t* p;
    if (!Take(4, p)) return false;
    // Each byte is widened to unsigned before shifting; left as a promoted int, a top byte of 0x80
    // or more would land in the sign bit.
    v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
        (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return true;
}
bool ByteReader::I32(int32_t& v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
}
bool ByteReader::F32(float& v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = std::bit_cast<float>(u);
    return true;
}
bool ByteReader::F64(double& v) {
    uint32_t lo, hi;
    // With 4 to 7 bytes left the low half is consumed before the high half fails, so a reader that
    // has failed is not back at the field's start.
    if (!U32(lo) || !U32(hi)) return false;
    v = std::bit_cast<double>(static_cast<uint64_t>(lo) | (static_cast<uint64_t>(hi) << 32));
    return true;
}
bool ByteReader::Str(std::string& s, size_t maxLength) {
    uint16_t n;
    const uint8_t* p;
    // Both length tests come before the assign, so a lying prefix allocates nothing and leaves s
    // as it was. A prefix of 500 against a maxLength of 32 fails with only its two bytes consumed.
    if (!U16(n) || n > maxLength || !Take(n, p)) return false;
    s.assign(reinterpret_cast<const char*>(p), n);
    return true;
}
bool ByteReader::Bytes(std::vector<uint8_t>& b, size_t maxLength) {
    uint16_t n;
    const uint8_t* p;
    if (!U16(n) || n > maxLength || !Take(n, p)) return false;
    b.assign(p, p + n);
    return true;
}

// The frame's payload points into d, so the datagram's bytes must outlive the frame.
std::optional<Frame> ReadFrame(std::span<const uint8_t> d) {
    // Has to come first: it keeps the subtractions from wrapping and guarantees the header reads
    // below succeed, which is why their results go unchecked.
    if (d.size() < kHeaderSize || d.size() - kHeaderSize > kMaxPayload) return std::nullopt;
    ByteReader r(d.first(kHeaderSize));
    uint16_t magic;
    uint8_t version, kind;
    uint32_t length;
    r.U16(magic);
    r.U8(version);
    r.U8(kind);
    r.U32(length);
    if (magic != kWireMagic || version != kWireVersion || !IsKnownKind(kind)) return std::nullopt;
    // Equality refuses trailing bytes as well as missing ones: a length of 20 needs a datagram of
    // exactly 28 bytes.
    if (length != d.size() - kHeaderSize) return std::nullopt;
    auto k = static_cast<MessageKind>(kind);
    if (length > MaxPayloadOf(k)) return std::nullopt;
    return Frame{k, d.subspan(kHeaderSize)};
}

}  // namespace eng::net
