#pragma once
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace offroad {

// Starts the social SDK once per run and tells it of each return of the app to the foreground.
class FBManager : public eng::Component {
    ENG_COMPONENT(FBManager)

    static eng::Handle<FBManager> instance;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.Get() == this) instance = nullptr;
    }
    void OnApplicationPause(bool paused) override;

    // Does not wait for the SDK's own initialisation to finish.
    eng::Routine Initialize();
};

}  // namespace offroad
