#pragma once
// Text that came from another player (chat lines, nicknames): cut to a length and made one plain
// line, so a peer cannot fill the screen, break a line into fake ones or hold up the layout. The
// labels that show it draw it as plain text, so markup from a peer shows as the characters typed.
#include <string>
#include <string_view>

#include "frame/records/GameData.h"

namespace offroad {

// Longest shown chat message and nickname, in UTF-16 units as the input fields count them.
constexpr int kChatMessageLimit = 200;
// A peer's nickname is held to what our own save holds.
constexpr int kNicknameLimit = GameData::nicknameLimit;

// At most maxUnits UTF-16 units, never splitting a character; control characters (line breaks
// and tabs included) become spaces.
std::string InertPeerText(std::string_view text, int maxUnits);

}  // namespace offroad
