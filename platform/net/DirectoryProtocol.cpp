/*
 * Turns directory requests and replies into wire messages and back. An encoder and its decoder
 * must go through the same fields in the same order, since nothing in the payload marks where a
 * field begins. The message kind picks the body of a request, and the answers byte picks that of a
 * reply. The decoders check lengths, ranges and the end of the payload, and give nothing at the
 * first breach, so half-read values do not reach the caller.
 */
#include "platform/net/DirectoryProtocol.h"

namespace eng::net {

void WriteProperties(ByteWriter& w, const SessionProperties& properties) {
    // The count is capped just as the loop below is, so the number announced matches the pairs
    // that follow; pairs beyond the limit are left out.
    w.U8(static_cast<uint8_t>(std::min(properties.size(), kMaxProperties)));
    size_t n = 0;
    for (const auto& [k, v] : properties) {
        if (n++ == kMaxProperties) break;
        w.Str(k);
        w.Str(v);
    }
}

bool ReadProperties(ByteReader& r, SessionProperties& properties) {
    uint8_t n;
    // The count is checked before the loop, which bounds the work a message can cause.
    if (!r.U8(n) || n > kMaxProperties) return false;
    properties.clear();
    for (uint8_t i = 0; i < n; ++i) {
        std::string k, v;
        if (!r.Str(k, kMaxPropertyKeyLength) || !r.Str(v, kMaxPropertyValueLength)) return false;
        // A key that comes twice keeps its last value. On a failure the map may be partly filled,
        // so callers must drop it when this returns false.
        properties[k] = v;
    }
    return AreValidProperties(properties);
}

namespace {
void WriteSession(ByteWriter& w, const SessionEntry& s) {
    w.Str(s.region);
    w.Str(s.name);
    w.Str(s.address);
    WriteProperties(w, s.properties);
    w.U8(s.visible ? 1 : 0);
    w.I32(s.players);
    w.I32(s.maxPlayers);
}

// Reads what WriteSession wrote, then checks the values. Visible must be exactly 0 or 1, and
// maxPlayers lies from 1 to 256. An empty name passes because a match request has none.
bool ReadSession(ByteReader& r, SessionEntry& s) {
    uint8_t visible;
    if (!r.Str(s.region, kMaxRegionCodeLength) || !r.Str(s.name, kMaxSessionNameLength) ||
        !r.Str(s.address, kMaxAddressLength) || !ReadProperties(r, s.properties) || !r.U8(visible) ||
        !r.I32(s.players) || !r.I32(s.maxPlayers)) {
        return false;
    }
    s.visible = visible != 0;
    return visible <= 1 && s.players >= 0 && s.maxPlayers > 0 && s.maxPlayers <= 256 &&
           (s.name.empty() || IsValidSessionName(s.name));
}
}  // namespace

std::vector<uint8_t> Encode(const DirectoryRequest& q) {
    ByteWriter w(q.kind);
    w.U32(q.requestId);
    w.Str(q.token);
    switch (q.kind) {
    case MessageKind::DirSignIn: w.I32(q.playerId); break;
    case MessageKind::DirPing: w.F64(q.sentAt); break;
    case MessageKind::DirRegions: break;
    // Covers the five kinds that carry a session. DecodeRequest lists them by name instead, so
    // that a kind which is no request is refused there; a new kind needs a case in both.
    default: WriteSession(w, q.session); break;
    }
    return w.Finish();
}

std::optional<DirectoryRequest> DecodeRequest(const Frame& f) {
    DirectoryRequest q;
    q.kind = f.kind;
    ByteReader r(f.payload);
    if (!r.U32(q.requestId) || !r.Str(q.token, kMaxTokenLength)) return std::nullopt;
    bool ok = true;
    switch (f.kind) {
    case MessageKind::DirSignIn: ok = r.I32(q.playerId); break;
    case MessageKind::DirPing: ok = r.F64(q.sentAt); break;
    case MessageKind::DirRegions: break;
    case MessageKind::DirRegister:
    case MessageKind::DirHeartbeat:
    case MessageKind::DirUnregister:
    case MessageKind::DirLookup:
    case MessageKind::DirMatch: ok = ReadSession(r, q.session); break;
    default: return std::nullopt;
    }
    // Bytes left over after the last field make the message malformed, just as missing ones do.
    if (!ok || !r.AtEnd()) return std::nullopt;
    return q;
}

std::vector<uint8_t> Encode(const DirectoryReply& a) {
    ByteWriter w(MessageKind::DirReply);
    w.U32(a.requestId);
    w.U8(static_cast<uint8_t>(a.answers));
    w.U8(static_cast<uint8_t>(a.status));
    // The body depends on the kind answered and not on the status, so a failed request's reply
    // still carries its fields, at whatever values they hold.
    switch (a.answers) {
    case MessageKind::DirSignIn:
        w.I32(a.playerId);
        w.Str(a.token);
        break;
    case MessageKind::DirRegions:
        w.Str(a.region);
        // Count and loop share the limit: 20 regions are written as the number 16 and the first 16
        // entries. DecodeReply would refuse a larger count.
        w.U8(static_cast<uint8_t>(std::min(a.regions.size(), kMaxRegions)));
        for (size_t i = 0; i < a.regions.size() && i < kMaxRegions; ++i) {
            w.Str(a.regions[i].code);
            w.Str(a.regions[i].address);
        }
        break;
    case MessageKind::DirPing:
        w.Str(a.region);
        w.F64(a.sentAt);
        break;
    default:
        w.U8(a.session ? 1 : 0);
        if (a.session) WriteSession(w, *a.session);
        break;
    }
    return w.Finish();
}

std::optional<DirectoryReply> DecodeReply(const Frame& f) {
    if (f.kind != MessageKind::DirReply) return std::nullopt;
    DirectoryReply a;
    ByteReader r(f.payload);
    uint8_t answers, status;
    if (!r.U32(a.requestId) || !r.U8(answers) || !r.U8(status)) return std::nullopt;
    // Both bytes are checked before they are cast to enums. Shutdown is the highest status
    // accepted, so a reason placed after it would be refused until this check is changed.
    if (status > static_cast<uint8_t>(FailReason::Shutdown) || !IsKnownKind(answers)) return std::nullopt;
    a.answers = static_cast<MessageKind>(answers);
    a.status = static_cast<FailReason>(status);
    bool ok = true;
    switch (a.answers) {
    case MessageKind::DirSignIn: ok = r.I32(a.playerId) && r.Str(a.token, kMaxTokenLength); break;
    case MessageKind::DirRegions: {
        uint8_t n;
        ok = r.Str(a.region, kMaxRegionCodeLength) && r.U8(n) && n <= kMaxRegions;
        // Testing ok first matters: when the region or the count could not be read, n holds no
        // value and must not be looked at.
        for (uint8_t i = 0; ok && i < n; ++i) {
            RegionEntry e;
            ok = r.Str(e.code, kMaxRegionCodeLength) && r.Str(e.address, kMaxAddressLength);
            a.regions.push_back(e);
        }
        break;
    }
    case MessageKind::DirPing: ok = r.Str(a.region, kMaxRegionCodeLength) && r.F64(a.sentAt); break;
    default: {
        uint8_t has;
        // The byte says whether a session follows; as with visible, a value other than 0 or 1 is
        // refused.
        ok = r.U8(has) && has <= 1;
        if (ok && has) {
            SessionEntry s;
            ok = ReadSession(r, s);
            a.session = s;
        }
        break;
    }
    }
    if (!ok || !r.AtEnd()) return std::nullopt;
    return a;
}

}  // namespace eng::net
