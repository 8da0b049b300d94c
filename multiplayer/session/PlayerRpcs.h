#pragma once
// The player object's RPCs and reliable-data keys, and their arguments' bytes. Arguments are
// little-endian: a player reference is an i32, a text a u16 length and its UTF-8 bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/net/SessionRunner.h"

namespace offroad {

enum PlayerRpc : uint16_t {
    kRpcGetVehicleDataJSON = 1,
    kRpcUpdateVehicleState = 2,
    kRpcSendChatMessageServer = 3,
    kRpcSendChatMessageBroadcast = 4,
};

inline constexpr eng::net::DataKey PlayerDataUploadKey{1, 2, 3, 4};
inline constexpr int32_t kPlayerDataReplyTag = 100;
inline eng::net::DataKey PlayerDataReplyKey(uint32_t objectId) {
    return {kPlayerDataReplyTag, 0, 0, static_cast<int32_t>(objectId)};
}

// A chat line's bytes as typed, before they are made inert for showing; longer is refused.
inline constexpr size_t kMaxChatBytes = 1024;

// Who may call each RPC and where it runs.
void RegisterPlayerRpcs(eng::net::SessionRunner& runner);

std::vector<uint8_t> EncodePlayerArg(eng::net::PlayerRef player);
std::optional<eng::net::PlayerRef> DecodePlayerArg(std::span<const uint8_t> args);

struct ChatArgs {
    eng::net::PlayerRef sender;
    std::string text;
};
std::vector<uint8_t> EncodeChatArgs(const ChatArgs& chat);
// Nothing for arguments cut short, with bytes after the text, or a text past kMaxChatBytes.
std::optional<ChatArgs> DecodeChatArgs(std::span<const uint8_t> args);

}  // namespace offroad
