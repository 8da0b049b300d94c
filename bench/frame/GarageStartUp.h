#pragma once
// The game started headless as the executable starts it, for the benchmarks that follow it from
// launch: its subsystems, every type it registers and its scene list, then its first scene, run
// on the virtual clock until the garage is shown.
#include <functional>
#include <string>

#include "app/CompositionRoot.h"
#include "app/GameSetupScenes.h"
#include "frame/startup/SceneLoadingManager.h"
#include "garage/menu/Main.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/SceneManager.h"

namespace offroad::bench {

// False with why when the game cannot be put together, its first scene or "Home" does not load,
// or the garage is not shown within timeoutSeconds of game time. eachFrame runs after every frame
// (a window's present, say).
inline bool RunUpToGarage(eng::HeadlessRuntime& runtime, std::string& why, double timeoutSeconds = 30.0,
                          const std::function<void()>& eachFrame = {}) {
    if (!ComposeGame(true, why)) return false;
    const std::string firstName = FirstSceneName();
    auto first = eng::SceneManager::LoadSceneInBackground(firstName);
    const auto stop = [&] {
        if (eachFrame) eachFrame();
        if (first->failed || !SceneLoadingManager::FatalError().empty()) return true;
        auto* main = Main::instance.Get();
        return main && main->GarageShown();
    };
    const bool stopped = runtime.RunUntil(stop, timeoutSeconds);
    if (first->failed) {
        why = "the first scene '" + firstName + "' does not load";
        return false;
    }
    if (!SceneLoadingManager::FatalError().empty()) {
        why = SceneLoadingManager::FatalError();
        return false;
    }
    if (!stopped) {
        why = "the garage is not shown after " + std::to_string(timeoutSeconds) + " s of game time";
        return false;
    }
    const auto* scene = eng::SceneManager::GetActiveScene();
    if (!scene || scene->name() != "Home") {
        why = "the garage is shown outside \"Home\"";
        return false;
    }
    return true;
}

}  // namespace offroad::bench
