// The seams the map scene's HUD reaches the crates and the online session through.
#include "platform/core/PublishedSeam.h"
#include "world/hud/ChatSender.h"
#include "world/hud/Crate.h"

namespace offroad {

namespace {
// The seam is a function-local static, so it is built on the first call and is ready for whichever
// code publishes first, whatever order the program's other statics are set up in.
eng::PublishedSeam<CrateOpener>& Openers() {
    static eng::PublishedSeam<CrateOpener> seam;
    return seam;
}
eng::PublishedSeam<ChatSender>& Senders() {
    static eng::PublishedSeam<ChatSender> seam;
    return seam;
}
}  // namespace

// May be null, so UIGame::OnTap tests it, and it looks the opener up again for each crate instead
// of keeping the pointer.
CrateOpener* CrateOpener::Current() { return Openers().Current(); }
void CrateOpener::Publish(eng::Component* owner, CrateOpener* opener) { Openers().Publish(owner, opener); }
void CrateOpener::Withdraw(eng::Component* owner) { Openers().Withdraw(owner); }

ChatSender* ChatSender::Current() { return Senders().Current(); }
void ChatSender::Publish(eng::Component* owner, ChatSender* sender) { Senders().Publish(owner, sender); }
void ChatSender::Withdraw(eng::Component* owner) { Senders().Withdraw(owner); }

}  // namespace offroad
