/*
 * Keeps one shared seam for the winch buttons and passes the class's static calls on to it.
 */
#include "vehicle/towing/WinchButtons.h"

#include "platform/core/PublishedSeam.h"

namespace offroad {

namespace {
eng::PublishedSeam<WinchButtons>& Buttons() {
    // Created on the first call, whichever static function makes it.
    static eng::PublishedSeam<WinchButtons> seam;
    return seam;
}
}  // namespace

WinchButtons* WinchButtons::Current() { return Buttons().Current(); }
void WinchButtons::Publish(eng::Component* owner, WinchButtons* buttons) { Buttons().Publish(owner, buttons); }
void WinchButtons::Withdraw(eng::Component* owner) { Buttons().Withdraw(owner); }

}  // namespace offroad
