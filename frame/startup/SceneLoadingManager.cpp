/*
 * Carries out scene changes behind a panel: the panel fades in, an intermediate scene replaces the
 * old one, and the target scene is loaded while the slider follows its progress. Run drives the
 * whole change and LoadThrough does the loading; both are static coroutines that look the manager
 * up through a handle after a wait, since it may be gone by then. If the target fails, the reason
 * is shown and the return scene is loaded instead. A successful change leaves the panel opaque
 * until FadeOut is called.
 */
#include "frame/startup/SceneLoadingManager.h"

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/render/Graphics.h"

namespace offroad {

eng::Handle<SceneLoadingManager> SceneLoadingManager::instance;

namespace {
constexpr int kPauseMs = 300;
constexpr int kPollMs = 30;
constexpr float kFadeInSeconds = 0.8f;
constexpr float kFadeOutDelay = 0.2f;
constexpr float kFadeOutSeconds = 0.6f;
constexpr int kErrorMs = 3000;
}  // namespace

// Static, so a running change can still set and read both after the manager is destroyed.
std::string SceneLoadingManager::fatalError;
std::string SceneLoadingManager::refusal;

// An empty refusal means "not refused", which is why an empty reason is replaced by a text.
void SceneLoadingManager::RefuseScene(const std::string& reason) {
    // The first reason stands: it is the one the others follow from.
    if (refusal.empty()) refusal = reason.empty() ? std::string("it cannot run") : reason;
}

void SceneLoadingManager::Awake() {
    instance = this;
    fatalError.clear();
    eng::DontDestroyOnLoad(gameObject);
    if (auto* panel = loadingPanel.Get()) panel->blocksPointer = false;
    // Asked as the frame draws, so the frame a fade starts on is drawn in full.
    eng::Graphics::SetScreenCoveredCheck([self = eng::Handle<SceneLoadingManager>(this)] {
        auto* m = self.Get();
        return m && m->PanelCoversScreen();
    });
    // The checks hold a handle, not this, so a call after the manager's end gives false or 0.
    eng::Graphics::SetScreenHeldCheck([self = eng::Handle<SceneLoadingManager>(this)] {
        auto* m = self.Get();
        return m && m->PanelHoldsScreen();
    });
    eng::Graphics::SetScreenVeilCheck([self = eng::Handle<SceneLoadingManager>(this)] {
        auto* m = self.Get();
        return m ? m->PanelVeil() : 0.0f;
    });
}

void SceneLoadingManager::OnDestroy() {
    // If another manager has taken over, the installed checks are its own and must stay.
    if (instance.Get() == this) {
        instance = nullptr;
        eng::Graphics::SetScreenCoveredCheck(nullptr);
        eng::Graphics::SetScreenHeldCheck(nullptr);
        eng::Graphics::SetScreenVeilCheck(nullptr);
    }
    tweenerFadeLabel.Kill();
}

void SceneLoadingManager::SetLabelAlpha(float a) {
    if (auto* label = labelLoading.Get()) label->color.a = a;
}

float SceneLoadingManager::LabelAlpha() const {
    auto* label = labelLoading.Get();
    return label ? label->color.a : 0.0f;
}

bool SceneLoadingManager::PanelCoversScreen() const {
    if (!gameObject->ActiveInScene() || !IsEnabled()) return false;
    auto* panel = loadingPanel.Get();
    return panel && panel->gameObject->ActiveInScene() && panel->alpha >= 1.0f;
}

// Takes turns with PanelCoversScreen: during the fade-in at alpha 0.4 this is true and the other
// false, and at 1 they swap.
bool SceneLoadingManager::PanelHoldsScreen() const {
    if (!fadingIn || !gameObject->ActiveInScene() || !IsEnabled()) return false;
    auto* panel = loadingPanel.Get();
    return panel && panel->gameObject->ActiveInScene() && panel->alpha < 1.0f;
}

// At alpha 0.4 this gives 0.4 while fading out but 0 while fading in.
float SceneLoadingManager::PanelVeil() const {
    if (fadingIn || !gameObject->ActiveInScene() || !IsEnabled()) return 0.0f;
    auto* panel = loadingPanel.Get();
    return panel && panel->gameObject->ActiveInScene() ? eng::Scalar::Clamp01(panel->alpha) : 0.0f;
}

void SceneLoadingManager::LoadLevel(const std::string& level_name, std::function<void()> whenDoneAction) {
    if (level_name.empty()) return;
    // The task is dropped, so this caller is not told of a refusal or failure; whenDoneAction just
    // does not run.
    LoadLevelAsync(level_name, std::move(whenDoneAction));
}

eng::Task<> SceneLoadingManager::LoadLevelAsync(const std::string& level_name, std::function<void()> whenDoneAction) {
    if (loading) {
        // A second change while one runs (a second tap on a button during its fade) is refused.
        eng::Log::Warning("scene change to '" + level_name + "' refused: another scene change is running");
        // The refusal comes back as a failed task, so an awaiting caller handles it like a failed
        // load.
        eng::TaskSource<> refused;
        refused.SetError("another scene change is running");
        return refused.GetTask();
    }
    // Set before Run starts, so a second call in the same frame is already refused.
    loading = true;
    return Run(eng::Handle<SceneLoadingManager>(this), level_name, std::move(whenDoneAction));
}

// The name is taken by value because the coroutine outlives the caller's string.
eng::Task<> SceneLoadingManager::Run(eng::Handle<SceneLoadingManager> self, std::string level_name,
                                     std::function<void()> whenDoneAction) {
    // Resets both flags however Run ends, by return or by exception; a flag left set would block
    // later changes.
    struct ClearFlag {
        eng::Handle<SceneLoadingManager> self;
        ~ClearFlag() {
            if (auto* s = self.Get()) s->loading = s->fadingIn = false;
        }
    } clear{self};

    SceneLoadingManager* s = self.Get();
    if (!s) co_return;
    if (auto* slider = s->loadingSlider.Get()) slider->SetValueQuietly(0.0f);
    if (auto* panel = s->loadingPanel.Get()) panel->blocksPointer = true;

    s->SetLabelAlpha(1.0f);
    // The previous pulse loops without end and would fight the new one over the label's alpha.
    s->tweenerFadeLabel.Kill();
    s->tweenerFadeLabel = eng::Tweens::To([self] { auto* m = self.Get(); return m ? m->LabelAlpha() : 0.0f; },
                                          [self](float a) { if (auto* m = self.Get()) m->SetLabelAlpha(a); }, 0.1f, 0.6f)
                              .WithEase(eng::Ease::InQuad)
                              .WithLoops(-1, eng::LoopType::Yoyo)
                              .SetTarget(s);

    // Fade the panel in, once a frame, fully opaque after 0.8 s.
    float t = 0.0f;
    s->fadingIn = true;
    while (t < kFadeInSeconds) {
        t += eng::Time::frameTime;
        s = self.Get();
        if (!s) co_return;
        // The factor 1.25 is 1 / 0.8 and must change together with kFadeInSeconds, or the panel
        // stops short of opaque or gets there early.
        if (auto* panel = s->loadingPanel.Get()) panel->alpha = eng::Scalar::Clamp(1.25f * t, 0.0f, 1.0f);
        co_await eng::NextFrame{};
    }
    if (auto* m = self.Get()) m->fadingIn = false;

    co_await eng::Task<>::Delay(kPauseMs);

    if (co_await LoadThrough(self, level_name)) {
        if (auto* m = self.Get()) m->sceneLoad = nullptr;
        co_await eng::Task<>::Delay(kPauseMs);
        // ClearFlag has not run yet, so IsLoading is still true here and a scene change started
        // directly from this action is refused.
        if (whenDoneAction) whenDoneAction();
        co_return;
    }

    // The old scene is gone by now: show why, then go back to the scene every other returns to.
    const std::string why = refusal;
    // The reason was copied because the trip back to the return scene clears refusal.
    const std::string failure = "Could not load " + level_name + (why.empty() ? "." : ": " + why + ".");
    eng::Log::Error("scene '" + level_name + "' could not be loaded" + (why.empty() ? "" : ": " + why));
    if (auto* m = self.Get()) m->ShowError(failure);
    co_await eng::Task<>::Delay(kErrorMs);
    const std::string back = returnScene;
    // Trying the scene that has just failed again is pointless, so the change ends with the fatal
    // error.
    if (level_name == back) {
        fatalError = "scene '" + level_name + "' could not be loaded, and the game has no other to run";
        eng::Log::Error(fatalError);
        throw std::runtime_error(fatalError);
    }
    // Puts the loading label back before the panel serves the second load.
    if (auto* m = self.Get()) m->ShowError({});
    eng::Log::Info("returning to '" + back + "'");
    if (!co_await LoadThrough(self, back)) {
        fatalError = "scene '" + level_name + "' could not be loaded, nor '" + back + "' after it";
        eng::Log::Error(fatalError);
        throw std::runtime_error(fatalError);
    }
    if (auto* m = self.Get()) m->sceneLoad = nullptr;
    // The return scene is running, yet the task still fails and whenDoneAction is not called,
    // because the requested scene never came up.
    throw std::runtime_error("scene '" + level_name + "' could not be loaded");
}

// Both loads are polled every 30 ms and held back from activation until their progress reaches
// 0.9. The first swaps the old scene for the intermediate one, the second brings in the target.
// They go on even if the manager disappears; only the slider and sceneLoad are then left alone.
eng::Task<bool> SceneLoadingManager::LoadThrough(eng::Handle<SceneLoadingManager> self, std::string level_name) {
    auto through = eng::SceneManager::LoadSceneInBackground(intermediateScene);
    through->activationAllowed = false;
    if (auto* m = self.Get()) m->sceneLoad = through;
    while (!through->isDone) {
        if (through->progress >= 0.9f) through->activationAllowed = true;
        co_await eng::Task<>::Delay(kPollMs);
    }

    co_await eng::Task<>::Delay(kPauseMs);

    // The intermediate scene was itself the goal, so there is nothing further to load.
    if (level_name == intermediateScene) co_return true;
    // Drops reasons left from before, so that a refusal found below belongs to this target.
    ClearRefusal();
    auto target = eng::SceneManager::LoadSceneInBackground(level_name);
    target->activationAllowed = false;
    // Called at the end of the activation, before the next frame: a refused scene's objects are
    // destroyed before any of them starts, so nothing of it runs behind the panel.
    target->completed = [](eng::SceneLoad&) {
        if (refusal.empty()) return;
        const auto roots = eng::SceneManager::GetActiveScene()->Roots();
        for (const auto& root : roots) eng::Destroy(root.get());
    };
    if (auto* m = self.Get()) m->sceneLoad = target;
    while (!target->isDone) {
        auto* m = self.Get();
        auto* slider = m ? m->loadingSlider.Get() : nullptr;
        // A progress of 0.45 is shown as 0.45; from 0.9 the slider jumps to full, since only the
        // activation remains.
        if (target->progress < 0.9f) {
            if (slider) slider->SetValueQuietly(target->progress);
        } else {
            if (slider) slider->SetValueQuietly(1.0f);
            target->activationAllowed = true;
        }
        co_await eng::Task<>::Delay(kPollMs);
    }
    if (auto* m = self.Get()) m->sceneLoad = nullptr;
    // A scene can load without error and still be refused by one of its objects as it wakes, so
    // both are tested.
    co_return !target->failed && refusal.empty();
}

void SceneLoadingManager::ShowError(const std::string& message) {
    auto* label = labelLoading.Get();
    if (!label) return;
    if (message.empty()) {
        // An empty loadingText means no error has been shown yet, so the label still has its own
        // text.
        if (!loadingText.empty()) label->text = loadingText;
        return;
    }
    // Kept once, from before the first error; a second message in a row would otherwise be saved
    // as the normal label.
    if (loadingText.empty()) loadingText = label->text;
    label->text = message;
    // The pulse would dim the message, so it is stopped and the label made opaque.
    tweenerFadeLabel.Kill();
    SetLabelAlpha(1.0f);
}

void SceneLoadingManager::FadeOut(std::function<void()> callback) {
    auto* panel = loadingPanel.Get();
    // The exact comparison works because a finished fade-out leaves exactly 1 - 1 = 0. The
    // callback is not called in this case.
    if (!panel || panel->alpha == 0.0f) return;
    StartRoutine(FadeOutRoutine(std::move(callback)));
}

eng::Routine SceneLoadingManager::FadeOutRoutine(std::function<void()> callback) {
    co_await eng::WaitSeconds{kFadeOutDelay};
    float t = 0.0f;
    while (t < kFadeOutSeconds) {
        t += eng::Time::frameTime;
        // After 0.15 s of the 0.6 the alpha is 1 - 0.25 = 0.75.
        if (auto* panel = loadingPanel.Get()) panel->alpha = 1.0f - eng::Scalar::Clamp(t / kFadeOutSeconds, 0.0f, 1.0f);
        co_await eng::NextFrame{};
    }
    // Taps are let through to the scene only once the panel is fully clear.
    if (auto* panel = loadingPanel.Get()) panel->blocksPointer = false;
    tweenerFadeLabel.Kill();
    // The callback waits until the current frame has ended, after the panel's last change.
    co_await eng::EndOfFrame{};
    if (callback) callback();
}

}  // namespace offroad
