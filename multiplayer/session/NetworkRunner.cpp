/*
 * Drives the runner it owns, if there is one, and shuts it down before freeing it.
 */
#include "multiplayer/session/NetworkRunner.h"

#include "platform/core/Time.h"

namespace offroad {

void NetworkRunner::Update() {
    if (runner) runner->Update(eng::Time::realSecondsSinceStart);
}

void NetworkRunner::OnDestroy() {
    if (runner) runner->Shutdown();
    runner.reset();
}

}  // namespace offroad
