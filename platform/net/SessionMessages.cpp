/*
 * Turns each session message into bytes and back from one description of its fields. The generic
 * lambdas take either a FieldWriter or a FieldReader as io, so EncodeFields and DecodeFields walk
 * the same body and the two directions keep the same order and limits. Their && chains stop at the
 * first field that fails. Pose and Properties are overloaded on the io type for the places where
 * reading does more than writing.
 */
#include "platform/net/SessionMessages.h"

#include <cmath>

#include "platform/net/DirectoryProtocol.h"
#include "platform/net/WireFields.h"

namespace eng::net {

namespace {
constexpr float kMaxCoordinate = 1.0e6f;

// Writes without calling SanePose, so the pose must already be sound; SessionRunner checks it in
// Spawn and SetPose.
bool Pose(FieldWriter& w, const Vector3& p, const Quaternion& q) {
    return w.F32(p.x) && w.F32(p.y) && w.F32(p.z) && w.F32(q.x) && w.F32(q.y) && w.F32(q.z) && w.F32(q.w);
}
// SanePose runs once all seven floats are in, since it needs the whole rotation. It normalises q
// in place, and a pose it refuses fails the message.
bool Pose(FieldReader& r, Vector3& p, Quaternion& q) {
    return r.F32(p.x) && r.F32(p.y) && r.F32(p.z) && r.F32(q.x) && r.F32(q.y) && r.F32(q.z) && r.F32(q.w) &&
           SanePose(p, q);
}
// The comma drops whatever WriteProperties gives and yields true, so that the call fits in an &&
// chain.
bool Properties(FieldWriter& w, const SessionProperties& p) { return WriteProperties(w.raw(), p), true; }
bool Properties(FieldReader& r, SessionProperties& p) { return ReadProperties(r.raw(), p); }

// Each message's fields, in wire order, with the limits a decoder holds them to.
constexpr auto kHello = [](auto& io, auto& m) {
    // A resume id of 0 asks for a new player; a rejoining client sends its old id here, so just
    // negative values are refused.
    return io.Str(m.sessionName, kMaxSessionNameLength) && Properties(io, m.properties) && io.I32(m.resumePlayerId) &&
           io.Check(m.resumePlayerId >= 0) && io.Str(m.listenAddress, kMaxAddressLength);
};
constexpr auto kWelcome = [](auto& io, auto& m) {
    // The check stands last because it compares fields that a reader has to fill first. With
    // playerId 2, hostPlayerId 1 and maxPlayers 256 it passes; with maxPlayers 257, or both ids 1,
    // it fails.
    return io.I32(m.playerId) && io.I32(m.hostPlayerId) && io.Str(m.sessionName, kMaxSessionNameLength) &&
           Properties(io, m.properties) && io.Flag(m.visible) && io.I32(m.maxPlayers) &&
           io.Str(m.region, kMaxRegionCodeLength) &&
           io.Check(m.playerId > 0 && m.hostPlayerId > 0 && m.playerId != m.hostPlayerId && m.maxPlayers > 0 &&
                    m.maxPlayers <= 256);
};
constexpr auto kRefuse = [](auto& io, auto& reason) { return io.Enum(reason, FailReason::Shutdown); };
constexpr auto kPlayer = [](auto& io, auto& m) {
    return io.I32(m.playerId) && io.Str(m.listenAddress, kMaxAddressLength) && io.Check(m.playerId > 0);
};
constexpr auto kSpawn = [](auto& io, auto& m) {
    // An inputAuthority of 0 is allowed and names no player, as player ids are held above 0.
    return io.U32(m.objectId) && io.Check(m.objectId != 0) && io.Str(m.templateName, kMaxTemplateNameLength) &&
           io.I32(m.inputAuthority) && io.Check(m.inputAuthority >= 0) && Pose(io, m.position, m.rotation) &&
           io.Bytes(m.state, kMaxStateBytes);
};
constexpr auto kDespawn = [](auto& io, auto& objectId) { return io.U32(objectId) && io.Check(objectId != 0); };
constexpr auto kPlayerObject = [](auto& io, auto& m) {
    return io.I32(m.playerId) && io.Check(m.playerId > 0) && io.U32(m.objectId);
};
constexpr auto kStateEntry = [](auto& io, auto& e) {
    return io.U32(e.objectId) && Pose(io, e.position, e.rotation) && io.ShortBytes(e.state, kMaxStateBytes);
};
constexpr auto kState = [](auto& io, auto& m) { return io.U32(m.tick) && io.List(m.objects, kMaxObjects, kStateEntry); };
constexpr auto kInput = [](auto& io, auto& m) { return io.U32(m.tick) && io.Bytes(m.bytes, kMaxInputBytes); };
// Only the host names an RPC's source; a client's comes from its connection.
auto Rpc(bool fromHost) {
    // Both ends must pass the same fromHost: the source field exists on the wire just when it is
    // true, and a decoder told otherwise would take those bytes for part of args. When false, the
    // || skips the field and source keeps its 0.
    return [fromHost](auto& io, auto& m) {
        return io.U32(m.objectId) && io.U16(m.rpcId) && (!fromHost || (io.I32(m.source) && io.Check(m.source > 0))) &&
               io.Bytes(m.args, kMaxRpcArgBytes);
    };
}
constexpr auto kData = [](auto& io, auto& m) {
    return io.I32(m.peer) && io.Check(m.peer >= 0) && io.I32(m.key[0]) && io.I32(m.key[1]) && io.I32(m.key[2]) &&
           io.I32(m.key[3]) && io.Bytes(m.bytes, kMaxDataBytes);
};
}  // namespace

// Changes q just when it returns true; a refused rotation is left as it came.
bool SanePose(const Vector3& p, Quaternion& q) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    // A NaN compares false here and would pass, so the finite test above can't be dropped.
    if (std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate || std::fabs(p.z) > kMaxCoordinate) return false;
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) return false;
    // Finite parts can still overflow when squared: 1e20 squared is beyond a float, so len may be
    // infinite and is tested again below.
    float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(len > 1e-3f) || !std::isfinite(len)) return false;
    // This constructor takes w first, unlike the wire order. A rotation of x, y, z 0 and w 2 has
    // length 2 and comes back with w 1.
    q = Quaternion(q.w / len, q.x / len, q.y / len, q.z / len);
    return true;
}

std::vector<uint8_t> EncodeHello(const HelloMsg& m) { return EncodeFields(MessageKind::Hello, m, kHello); }
std::optional<HelloMsg> DecodeHello(const Frame& f) { return DecodeFields<HelloMsg>(f, kHello); }

std::vector<uint8_t> EncodeWelcome(const WelcomeMsg& m) { return EncodeFields(MessageKind::Welcome, m, kWelcome); }
std::optional<WelcomeMsg> DecodeWelcome(const Frame& f) { return DecodeFields<WelcomeMsg>(f, kWelcome); }

std::vector<uint8_t> EncodeRefuse(FailReason reason) { return EncodeFields(MessageKind::Refuse, reason, kRefuse); }
std::optional<FailReason> DecodeRefuse(const Frame& f) { return DecodeFields<FailReason>(f, kRefuse); }

// The kind comes from the caller. DecodePlayer isn't told which one to expect, so whoever calls it
// must sort frames by kind first.
std::vector<uint8_t> EncodePlayer(MessageKind kind, const PlayerMsg& m) { return EncodeFields(kind, m, kPlayer); }
std::optional<PlayerMsg> DecodePlayer(const Frame& f) { return DecodeFields<PlayerMsg>(f, kPlayer); }

std::vector<uint8_t> EncodeSpawn(const SpawnMsg& m) { return EncodeFields(MessageKind::Spawn, m, kSpawn); }
std::optional<SpawnMsg> DecodeSpawn(const Frame& f) { return DecodeFields<SpawnMsg>(f, kSpawn); }

std::vector<uint8_t> EncodeDespawn(uint32_t objectId) { return EncodeFields(MessageKind::Despawn, objectId, kDespawn); }
std::optional<uint32_t> DecodeDespawn(const Frame& f) { return DecodeFields<uint32_t>(f, kDespawn); }

std::vector<uint8_t> EncodePlayerObject(const PlayerObjectMsg& m) {
    return EncodeFields(MessageKind::PlayerObject, m, kPlayerObject);
}
std::optional<PlayerObjectMsg> DecodePlayerObject(const Frame& f) { return DecodeFields<PlayerObjectMsg>(f, kPlayerObject); }

std::vector<uint8_t> EncodeState(const StateMsg& m) { return EncodeFields(MessageKind::State, m, kState); }
std::optional<StateMsg> DecodeState(const Frame& f) { return DecodeFields<StateMsg>(f, kState); }

std::vector<uint8_t> EncodeInput(const InputMsg& m) { return EncodeFields(MessageKind::Input, m, kInput); }
std::optional<InputMsg> DecodeInput(const Frame& f) { return DecodeFields<InputMsg>(f, kInput); }

std::vector<uint8_t> EncodeRpc(const RpcMsg& m, bool fromHost) { return EncodeFields(MessageKind::Rpc, m, Rpc(fromHost)); }
std::optional<RpcMsg> DecodeRpc(const Frame& f, bool fromHost) { return DecodeFields<RpcMsg>(f, Rpc(fromHost)); }

std::vector<uint8_t> EncodeData(const DataMsg& m) { return EncodeFields(MessageKind::Data, m, kData); }
std::optional<DataMsg> DecodeData(const Frame& f) { return DecodeFields<DataMsg>(f, kData); }

std::vector<uint8_t> EncodeEmpty(MessageKind kind) { return FieldWriter(kind).Finish(); }
// A message without fields is valid just when its payload is empty; a single extra byte fails it.
bool DecodeEmpty(const Frame& f) { return f.payload.empty(); }

}  // namespace eng::net
