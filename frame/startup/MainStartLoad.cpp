/*
 * Checks the stored consent when the first scene starts. If it is there, "Home" is loaded at once;
 * if not, the privacy panel fades in and waits for AcceptPrivacy, which stores the consent, fades
 * the panel out and then loads "Home". Both paths need the loading panel, so it is created before
 * the check.
 */
#include "frame/startup/MainStartLoad.h"

#include "frame/startup/SceneLoadingManager.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Tween.h"

namespace offroad {

namespace {
constexpr float kFadeSeconds = 0.7f;
constexpr float kAcceptDelay = 0.3f;
}  // namespace

void EnsureSceneLoadingManager(const eng::TemplateRef& prefab) {
    // A second call keeps the existing panel. If none can be made, the later LoadLevel calls are
    // skipped.
    if (SceneLoadingManager::instance) return;
    if (!prefab) {
        eng::Log::Error("no loading panel template to make the loading panel from");
        return;
    }
    eng::Instantiate(prefab.Get());
}

void PageAddresses::OpenPrivacy() {
    eng::Application::OpenWebAddress(eng::Settings::GetString(privacySetting, privacyDefault));
}

void PageAddresses::OpenTerms() { eng::Application::OpenWebAddress(eng::Settings::GetString(termsSetting, termsDefault)); }

void PageAddresses::OpenRate() { eng::Application::OpenWebAddress(eng::Settings::GetString(rateSetting, rateDefault)); }

void MainStartLoad::Start() {
    EnsureSceneLoadingManager(sceneLoadingManagerPrefab);
    // This is the class's own privacySetting, the consent flag, not the page address of the same
    // name in PageAddresses.
    if (eng::Settings::GetInt(privacySetting, 0) != 0) {
        if (auto* canvas = canvasPrivacy.Get()) canvas->SetActivation(false);
        if (auto* loader = SceneLoadingManager::instance.Get()) loader->LoadLevel("Home");
        return;
    }
    auto* panel = panelPrivacy.Get();
    // Cleared before the canvas is activated, so the panel does not flash at full opacity.
    if (panel) panel->alpha = 0.0f;
    if (auto* canvas = canvasPrivacy.Get()) canvas->SetActivation(true);
    if (panel) {
        // The tween holds a handle, so a panel destroyed during the fade is no longer written to.
        eng::Handle<eng::ui::ElementGroup> group(panel);
        eng::Tweens::To([group] { return group ? group->alpha : 0.0f; },
                        [group](float a) { if (auto* g = group.Get()) g->alpha = a; }, 1.0f, kFadeSeconds)
            .WithEase(eng::Ease::OutQuad)
            .SetTarget(panel);
    }
}

void MainStartLoad::AcceptPrivacy() {
    // A second tap during the fade would start a second scene change.
    if (accepted) return;
    accepted = true;
    eng::Settings::SetInt(privacySetting, 1);
    // Saved before the fade, so leaving the game during it does not lose the consent.
    eng::Settings::Save();
    eng::Handle<MainStartLoad> self(this);
    auto finish = [self] {
        auto* me = self.Get();
        if (!me) return;
        if (auto* button = me->buttonAcceptPrivacy.Get()) button->interactable = false;
        if (auto* loader = SceneLoadingManager::instance.Get()) loader->LoadLevel("Home");
    };
    auto* panel = panelPrivacy.Get();
    if (!panel) {
        // Without a panel to fade, the wait is the same 0.3 + 0.7 = 1 s.
        Invoke(finish, kAcceptDelay + kFadeSeconds);
        return;
    }
    // A fade-in still running would write the same alpha. The fade-out starts from whatever value
    // it had reached.
    eng::Tweens::Kill(panel);
    eng::Handle<eng::ui::ElementGroup> group(panel);
    eng::Tweens::To([group] { return group ? group->alpha : 0.0f; },
                    [group](float a) { if (auto* g = group.Get()) g->alpha = a; }, 0.0f, kFadeSeconds)
        .WithEase(eng::Ease::OutQuad)
        .WithDelay(kAcceptDelay)
        .SetTarget(panel)
        .SetGuard(weak_from_this())
        .WhenDone(finish);
}

void MainStartLoad::OpenPrivacyURL() { PageAddresses::OpenPrivacy(); }
void MainStartLoad::OpenTermsURL() { PageAddresses::OpenTerms(); }

}  // namespace offroad
