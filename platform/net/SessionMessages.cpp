#include "platform/net/SessionMessages.h"

#include <cmath>

#include "platform/net/DirectoryProtocol.h"

namespace eng::net {

namespace {
constexpr float kMaxCoordinate = 1.0e6f;

void WritePose(ByteWriter& w, const Vector3& p, const Quaternion& q) {
    w.F32(p.x);
    w.F32(p.y);
    w.F32(p.z);
    w.F32(q.x);
    w.F32(q.y);
    w.F32(q.z);
    w.F32(q.w);
}

bool ReadPose(ByteReader& r, Vector3& p, Quaternion& q) {
    return r.F32(p.x) && r.F32(p.y) && r.F32(p.z) && r.F32(q.x) && r.F32(q.y) && r.F32(q.z) && r.F32(q.w) &&
           SanePose(p, q);
}

template <class T>
std::optional<T> Done(const ByteReader& r, bool ok, T value) {
    if (!ok || !r.AtEnd()) return std::nullopt;
    return value;
}
}  // namespace

bool SanePose(const Vector3& p, Quaternion& q) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    if (std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate || std::fabs(p.z) > kMaxCoordinate) return false;
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) return false;
    float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(len > 1e-3f) || !std::isfinite(len)) return false;
    q = Quaternion(q.w / len, q.x / len, q.y / len, q.z / len);
    return true;
}

std::vector<uint8_t> EncodeHello(const HelloMsg& m) {
    ByteWriter w(MessageKind::Hello);
    w.Str(m.sessionName);
    WriteProperties(w, m.properties);
    w.I32(m.resumePlayerId);
    w.Str(m.listenAddress);
    return w.Finish();
}
std::optional<HelloMsg> DecodeHello(const Frame& f) {
    HelloMsg m;
    ByteReader r(f.payload);
    bool ok = r.Str(m.sessionName, kMaxSessionNameLength) && ReadProperties(r, m.properties) &&
              r.I32(m.resumePlayerId) && r.Str(m.listenAddress, kMaxAddressLength) && m.resumePlayerId >= 0;
    return Done(r, ok, m);
}

std::vector<uint8_t> EncodeWelcome(const WelcomeMsg& m) {
    ByteWriter w(MessageKind::Welcome);
    w.I32(m.playerId);
    w.I32(m.hostPlayerId);
    w.Str(m.sessionName);
    WriteProperties(w, m.properties);
    w.U8(m.visible ? 1 : 0);
    w.I32(m.maxPlayers);
    w.Str(m.region);
    return w.Finish();
}
std::optional<WelcomeMsg> DecodeWelcome(const Frame& f) {
    WelcomeMsg m;
    ByteReader r(f.payload);
    uint8_t visible = 0;
    bool ok = r.I32(m.playerId) && r.I32(m.hostPlayerId) && r.Str(m.sessionName, kMaxSessionNameLength) &&
              ReadProperties(r, m.properties) && r.U8(visible) && visible <= 1 && r.I32(m.maxPlayers) &&
              r.Str(m.region, kMaxRegionCodeLength) && m.playerId > 0 && m.hostPlayerId > 0 &&
              m.playerId != m.hostPlayerId && m.maxPlayers > 0 && m.maxPlayers <= 256;
    m.visible = visible != 0;
    return Done(r, ok, m);
}

std::vector<uint8_t> EncodeRefuse(FailReason reason) {
    ByteWriter w(MessageKind::Refuse);
    w.U8(static_cast<uint8_t>(reason));
    return w.Finish();
}
std::optional<FailReason> DecodeRefuse(const Frame& f) {
    ByteReader r(f.payload);
    uint8_t v = 0;
    bool ok = r.U8(v) && v <= static_cast<uint8_t>(FailReason::Shutdown);
    return Done(r, ok, static_cast<FailReason>(v));
}

std::vector<uint8_t> EncodePlayer(MessageKind kind, const PlayerMsg& m) {
    ByteWriter w(kind);
    w.I32(m.playerId);
    w.Str(m.listenAddress);
    return w.Finish();
}
std::optional<PlayerMsg> DecodePlayer(const Frame& f) {
    PlayerMsg m;
    ByteReader r(f.payload);
    bool ok = r.I32(m.playerId) && r.Str(m.listenAddress, kMaxAddressLength) && m.playerId > 0;
    return Done(r, ok, m);
}

std::vector<uint8_t> EncodeSpawn(const SpawnMsg& m) {
    ByteWriter w(MessageKind::Spawn);
    w.U32(m.objectId);
    w.Str(m.templateName);
    w.I32(m.inputAuthority);
    WritePose(w, m.position, m.rotation);
    w.Bytes(m.state);
    return w.Finish();
}
std::optional<SpawnMsg> DecodeSpawn(const Frame& f) {
    SpawnMsg m;
    ByteReader r(f.payload);
    bool ok = r.U32(m.objectId) && m.objectId != 0 && r.Str(m.templateName, kMaxTemplateNameLength) &&
              r.I32(m.inputAuthority) && m.inputAuthority >= 0 && ReadPose(r, m.position, m.rotation) &&
              r.Bytes(m.state, kMaxStateBytes);
    return Done(r, ok, m);
}

std::vector<uint8_t> EncodeDespawn(uint32_t objectId) {
    ByteWriter w(MessageKind::Despawn);
    w.U32(objectId);
    return w.Finish();
}
std::optional<uint32_t> DecodeDespawn(const Frame& f) {
    ByteReader r(f.payload);
    uint32_t id = 0;
    bool ok = r.U32(id) && id != 0;
    return Done(r, ok, id);
}

std::vector<uint8_t> EncodePlayerObject(const PlayerObjectMsg& m) {
    ByteWriter w(MessageKind::PlayerObject);
    w.I32(m.playerId);
    w.U32(m.objectId);
    return w.Finish();
}
std::optional<PlayerObjectMsg> DecodePlayerObject(const Frame& f) {
    PlayerObjectMsg m;
    ByteReader r(f.payload);
    bool ok = r.I32(m.playerId) && m.playerId > 0 && r.U32(m.objectId);
    return Done(r, ok, m);
}

std::vector<uint8_t> EncodeState(const StateMsg& m) {
    ByteWriter w(MessageKind::State);
    w.U32(m.tick);
    w.U16(static_cast<uint16_t>(m.objects.size()));
    for (const auto& o : m.objects) {
        w.U32(o.objectId);
        WritePose(w, o.position, o.rotation);
        w.U8(static_cast<uint8_t>(o.state.size()));
        for (uint8_t b : o.state) w.U8(b);
    }
    return w.Finish();
}
std::optional<StateMsg> DecodeState(const Frame& f) {
    StateMsg m;
    ByteReader r(f.payload);
    uint16_t count = 0;
    bool ok = r.U32(m.tick) && r.U16(count) && count <= kMaxObjects;
    for (uint16_t i = 0; ok && i < count; ++i) {
        StateEntry e;
        uint8_t n = 0;
        ok = r.U32(e.objectId) && ReadPose(r, e.position, e.rotation) && r.U8(n) && n <= kMaxStateBytes;
        for (uint8_t k = 0; ok && k < n; ++k) {
            uint8_t b;
            ok = r.U8(b);
            e.state.push_back(b);
        }
        m.objects.push_back(std::move(e));
    }
    return Done(r, ok, std::move(m));
}

std::vector<uint8_t> EncodeInput(const InputMsg& m) {
    ByteWriter w(MessageKind::Input);
    w.U32(m.tick);
    w.Bytes(m.bytes);
    return w.Finish();
}
std::optional<InputMsg> DecodeInput(const Frame& f) {
    InputMsg m;
    ByteReader r(f.payload);
    bool ok = r.U32(m.tick) && r.Bytes(m.bytes, kMaxInputBytes);
    return Done(r, ok, m);
}

std::vector<uint8_t> EncodeRpc(const RpcMsg& m, bool fromHost) {
    ByteWriter w(MessageKind::Rpc);
    w.U32(m.objectId);
    w.U16(m.rpcId);
    if (fromHost) w.I32(m.source);
    w.Bytes(m.args);
    return w.Finish();
}
std::optional<RpcMsg> DecodeRpc(const Frame& f, bool fromHost) {
    RpcMsg m;
    ByteReader r(f.payload);
    bool ok = r.U32(m.objectId) && r.U16(m.rpcId) && (!fromHost || (r.I32(m.source) && m.source > 0)) &&
              r.Bytes(m.args, kMaxRpcArgBytes);
    return Done(r, ok, m);
}

std::vector<uint8_t> EncodeData(const DataMsg& m) {
    ByteWriter w(MessageKind::Data);
    w.I32(m.peer);
    for (int32_t k : m.key) w.I32(k);
    w.Bytes(m.bytes);
    return w.Finish();
}
std::optional<DataMsg> DecodeData(const Frame& f) {
    DataMsg m;
    ByteReader r(f.payload);
    bool ok = r.I32(m.peer) && m.peer >= 0 && r.I32(m.key[0]) && r.I32(m.key[1]) && r.I32(m.key[2]) &&
              r.I32(m.key[3]) && r.Bytes(m.bytes, kMaxDataBytes);
    return Done(r, ok, m);
}

std::vector<uint8_t> EncodeEmpty(MessageKind kind) {
    ByteWriter w(kind);
    return w.Finish();
}
bool DecodeEmpty(const Frame& f) { return f.payload.empty(); }

}  // namespace eng::net
