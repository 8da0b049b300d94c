// The seams the map scene's HUD reaches the crates and the online session through.
#include "platform/core/Object.h"
#include "world/ChatSender.h"
#include "world/Crate.h"

namespace offroad {

namespace {
// One published implementation, valid while its owning component lives.
template <class Interface>
struct Published {
    eng::Handle<eng::Component> owner;
    Interface* what = nullptr;

    Interface* Current() const { return owner ? what : nullptr; }
    void Publish(eng::Component* by, Interface* it) {
        owner = by;
        what = it;
    }
    void Withdraw(eng::Component* by) {
        if (owner.Get() != by) return;
        owner = nullptr;
        what = nullptr;
    }
};

Published<CrateOpener>& Openers() {
    static Published<CrateOpener> p;
    return p;
}
Published<ChatSender>& Senders() {
    static Published<ChatSender> p;
    return p;
}
}  // namespace

CrateOpener* CrateOpener::Current() { return Openers().Current(); }
void CrateOpener::Publish(eng::Component* owner, CrateOpener* opener) { Openers().Publish(owner, opener); }
void CrateOpener::Withdraw(eng::Component* owner) { Openers().Withdraw(owner); }

ChatSender* ChatSender::Current() { return Senders().Current(); }
void ChatSender::Publish(eng::Component* owner, ChatSender* sender) { Senders().Publish(owner, sender); }
void ChatSender::Withdraw(eng::Component* owner) { Senders().Withdraw(owner); }

}  // namespace offroad
