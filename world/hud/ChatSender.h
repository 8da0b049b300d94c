#pragma once
// How the HUD's chat line leaves the player: the online session publishes its sender here while
// it is open (it sends the line to the host from the local player's object). Without a session
// there is no sender.
#include <string>

#include "platform/core/Component.h"

namespace offroad {

class ChatSender {
public:
    virtual void SendChatMessage(const std::string& msg) = 0;

    static ChatSender* Current();
    static void Publish(eng::Component* owner, ChatSender* sender);
    static void Withdraw(eng::Component* owner);

protected:
    ~ChatSender() = default;
};

}  // namespace offroad
