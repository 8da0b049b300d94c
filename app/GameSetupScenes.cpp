#include "app/GameSetupScenes.h"

#include "frame/FrameUiTypes.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace offroad {

namespace {
// Until the game's own scenes exist, the executable runs a scene that shows the loop and input work.
class Heartbeat : public eng::Component {
    ENG_COMPONENT(Heartbeat)
    void Start() override { eng::Log::Info("sandbox: started"); }
    void Update() override {
        if (eng::Input::GetKeyDown("space")) eng::Log::Info("sandbox: space pressed at " + std::to_string(eng::Time::time));
    }
};
}  // namespace

void RegisterScenes() {
    RegisterFrameUiTypes();
    eng::SceneManager::RegisterScene("Sandbox", [](eng::Scene&) {
        eng::GameObject::Create("Heartbeat")->AddComponent<Heartbeat>();
        return true;
    });
}

std::string FirstSceneName() { return "Sandbox"; }

}  // namespace offroad
