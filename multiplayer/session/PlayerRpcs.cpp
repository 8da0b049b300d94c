/*
 * Registers the player RPCs and converts their arguments to and from bytes. Each decoder reads the
 * fields in its encoder's order and gives nullopt on bad input, which the caller has to handle.
 */
#include "multiplayer/session/PlayerRpcs.h"

#include "platform/net/Wire.h"

namespace offroad {

using eng::net::RpcRule;

void RegisterPlayerRpcs(eng::net::SessionRunner& runner) {
    // Open to any source, because the peers asking for a player's data are not the ones owning the
    // object.
    runner.RegisterRpc(kRpcGetVehicleDataJSON, {RpcRule::Source::Any, RpcRule::Target::StateAuthority, false});
    runner.RegisterRpc(kRpcUpdateVehicleState, {RpcRule::Source::InputAuthority, RpcRule::Target::StateAuthority, true});
    runner.RegisterRpc(kRpcSendChatMessageServer, {RpcRule::Source::InputAuthority, RpcRule::Target::StateAuthority, true});
    runner.RegisterRpc(kRpcSendChatMessageBroadcast, {RpcRule::Source::StateAuthority, RpcRule::Target::All, true});
}

namespace {

// The wire's writer gives a whole message; an RPC's arguments are its payload alone.
std::vector<uint8_t> PayloadOf(eng::net::ByteWriter& w) {
    std::vector<uint8_t> all = w.Finish();
    // Skips the header that Finish puts in front of the payload.
    return {all.begin() + eng::net::kHeaderSize, all.end()};
}

}  // namespace

std::vector<uint8_t> EncodePlayerArg(eng::net::PlayerRef player) {
    eng::net::ByteWriter w(eng::net::MessageKind::Rpc);
    w.I32(player.id);
    return PayloadOf(w);
}

std::optional<eng::net::PlayerRef> DecodePlayerArg(std::span<const uint8_t> args) {
    eng::net::ByteReader r(args);
    int32_t id = 0;
    // Left-over bytes are refused too, so an id followed by one extra byte does not decode.
    if (!r.I32(id) || !r.AtEnd()) return std::nullopt;
    return eng::net::PlayerRef{id};
}

std::vector<uint8_t> EncodeChatArgs(const ChatArgs& chat) {
    eng::net::ByteWriter w(eng::net::MessageKind::Rpc);
    w.I32(chat.sender.id);
    // Cut by bytes, not characters, to the same limit DecodeChatArgs reads with.
    w.Str(chat.text.size() > kMaxChatBytes ? std::string_view(chat.text).substr(0, kMaxChatBytes)
                                           : std::string_view(chat.text));
    return PayloadOf(w);
}

std::optional<ChatArgs> DecodeChatArgs(std::span<const uint8_t> args) {
    eng::net::ByteReader r(args);
    ChatArgs chat;
    if (!r.I32(chat.sender.id) || !r.Str(chat.text, kMaxChatBytes) || !r.AtEnd()) return std::nullopt;
    return chat;
}

}  // namespace offroad
