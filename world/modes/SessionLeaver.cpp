#include "world/modes/SessionLeaver.h"

#include "platform/core/PublishedSeam.h"

namespace offroad {

namespace {
eng::PublishedSeam<SessionLeaver>& Leavers() {
    static eng::PublishedSeam<SessionLeaver> seam;
    return seam;
}
}  // namespace

SessionLeaver* SessionLeaver::Current() { return Leavers().Current(); }
void SessionLeaver::Publish(eng::Component* owner, SessionLeaver* leaver) { Leavers().Publish(owner, leaver); }
void SessionLeaver::Withdraw(eng::Component* owner) { Leavers().Withdraw(owner); }

}  // namespace offroad
