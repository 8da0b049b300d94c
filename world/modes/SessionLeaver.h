#pragma once
// How the map scene leaves the online session before it goes back to "Home": the session manager
// publishes itself here while it lives. Without one there is no session to leave.
#include <functional>

#include "platform/core/Component.h"

namespace offroad {

class SessionLeaver {
public:
    // Shuts the session down, then calls `done`.
    virtual void LeaveRoom(std::function<void()> done) = 0;

    static SessionLeaver* Current();
    static void Publish(eng::Component* owner, SessionLeaver* leaver);
    static void Withdraw(eng::Component* owner);

protected:
    ~SessionLeaver() = default;
};

}  // namespace offroad
