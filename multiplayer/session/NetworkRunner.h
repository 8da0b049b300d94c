#pragma once
// The scene object "NetworkRunner": it carries this peer's session runner across scene changes and
// steps it every frame on the game's unscaled clock.
#include <memory>

#include "platform/core/Component.h"
#include "platform/net/SessionRunner.h"

namespace offroad {

class NetworkRunner : public eng::Component {
    ENG_COMPONENT(NetworkRunner)

    std::unique_ptr<eng::net::SessionRunner> runner;

    void Update() override;
    // The session is left in good order when the object goes.
    void OnDestroy() override;
};

}  // namespace offroad
