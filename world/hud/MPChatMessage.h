#pragma once
// One line of the online chat: the sender's nickname and what they wrote.
#include <string>

#include "platform/core/Fields.h"

namespace offroad {

class MPChatMessage {
public:
    std::string header;
    std::string message;
    ENG_FIELDS(MPChatMessage, header, message)
};

}  // namespace offroad
