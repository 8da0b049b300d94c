#pragma once
// The hostile peer's table: one connection a row, each sending what no game sends (or, for the
// chat row, what a player may type) and saying what the host must do about it.
#include <functional>
#include <string>
#include <vector>

#include "tests/app/hostile/HostileConnection.h"

namespace offroad::hostile {

// What the host is to do with the row's peer: cut it, or keep it and relay what it sent.
enum class Outcome { Cut, Kept };

struct HostileRow {
    const char* what;
    Outcome outcome;
    // Whether the row's peer says hello as a game first and so is a player of the session.
    bool joins;
    std::function<void(HostileConnection&)> send;
};

// The chat row's nickname and line, as sent: markup and control characters both.
inline const char* kHostileNickname = "<b>Rogue</b>\x1b[31m";
inline const char* kHostileChat = "<color=red>free gold</color>\n\x07\tclick <a href=x>here</a>\x7f";

std::vector<HostileRow> HostileRows();

}  // namespace offroad::hostile
