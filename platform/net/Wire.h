#pragma once
// The byte layout every message of the session protocol and of the directory shares: a fixed header
// (magic, protocol version, kind, payload length) and little-endian fields read through a bounded
// reader that fails, rather than reads past the end, on a short or lying message.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng::net {

inline constexpr uint16_t kWireMagic = 0x524F;  // "OR" little-endian
inline constexpr uint8_t kWireVersion = 1;
inline constexpr size_t kHeaderSize = 8;
// No message of either protocol is longer; a transport drops anything longer before it is read.
inline constexpr size_t kMaxPayload = 64 * 1024;

enum class MessageKind : uint8_t {
    // Session, client to host.
    Hello = 1,
    Input = 2,
    // Session, host to client.
    Welcome = 10,
    Refuse = 11,
    PlayerJoined = 12,
    PlayerLeft = 13,
    Spawn = 14,
    Despawn = 15,
    PlayerObject = 16,
    State = 17,
    // Session, both ways.
    Rpc = 20,
    Data = 21,
    KeepAlive = 22,
    Leave = 23,
    // Directory, client to service.
    DirSignIn = 40,
    DirRegions = 41,
    DirPing = 42,
    DirRegister = 43,
    DirHeartbeat = 44,
    DirUnregister = 45,
    DirLookup = 46,
    DirMatch = 47,
    // Directory, service to client.
    DirReply = 60,
};

// The longest payload each kind may carry; a longer one is malformed.
size_t MaxPayloadOf(MessageKind kind);
bool IsKnownKind(uint8_t kind);

class ByteWriter {
public:
    explicit ByteWriter(MessageKind kind);
    void U8(uint8_t v);
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v);
    void F64(double v);
    // Length-prefixed (u16) text and bytes.
    void Str(std::string_view s);
    void Bytes(std::span<const uint8_t> b);
    // The finished message with its header; the length field is the payload's.
    std::vector<uint8_t> Finish();

private:
    std::vector<uint8_t> out;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> payload) : data(payload) {}
    bool U8(uint8_t& v);
    bool U16(uint16_t& v);
    bool U32(uint32_t& v);
    bool I32(int32_t& v);
    bool F32(float& v);
    bool F64(double& v);
    // Fails when the prefixed length runs past the end or past maxLength.
    bool Str(std::string& s, size_t maxLength);
    bool Bytes(std::vector<uint8_t>& b, size_t maxLength);
    bool AtEnd() const { return pos == data.size(); }
    size_t Remaining() const { return data.size() - pos; }

private:
    bool Take(size_t n, const uint8_t*& p);
    std::span<const uint8_t> data;
    size_t pos = 0;
};

struct Frame {
    MessageKind kind;
    std::span<const uint8_t> payload;
};

// The header checked against the datagram: magic, version, a known kind, a length equal to what
// follows and within the kind's limit. Nothing when any of it is wrong.
std::optional<Frame> ReadFrame(std::span<const uint8_t> datagram);

}  // namespace eng::net
