/*
 * Shows one menu view at a time and remembers the one before. ShowMenuView hides every listed view
 * that is shown, moves currentView to previusView and shows the new view at once; fading adds the
 * overlay and the two callbacks on top. FadeIn and FadeOut are separate routines that move only
 * the overlay's opacity.
 */
#include "frame/ui/UIViewsManager.h"

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"

namespace offroad {

eng::Handle<UIViewsManager> UIViewsManager::instance;

namespace {
// Needs a group that is not null, since the guard is taken from it. The handle and the weak
// pointer keep the tween from holding the group alive.
eng::Tween TweenAlpha(eng::ui::ElementGroup* group, float alpha, float seconds) {
    eng::Handle<eng::ui::ElementGroup> g(group);
    return eng::Tweens::To([g] { return g ? g->alpha : 0.0f; },
                           [g](float a) { if (auto* p = g.Get()) p->alpha = a; }, alpha, seconds)
        .SetGuard(std::weak_ptr<void>(group->shared_from_this()));
}
}  // namespace

void UIViewsManager::Awake() {
    instance = this;
}

UIMenuView* UIViewsManager::FindView(const std::string& menu_id) const {
    for (const auto& v : menu_views)
        if (auto* view = v.Get(); view && view->menu_id == menu_id) return view;
    return nullptr;
}

void UIViewsManager::ShowMenuView(const std::string& menu_id) { ShowMenuView(menu_id, false, nullptr, nullptr); }

void UIViewsManager::ShowMenuView(const std::string& menu_id, bool fading, std::function<void()> onFadeIn,
                                  std::function<void()> onFadeOut) {
    HideAllShown();
    previusView = currentView;
    currentView = FindView(menu_id);
    UIMenuView* view = currentView.Get();
    // For an unknown id the old view is already hidden and currentView is empty, so nothing is
    // shown and no callback runs.
    if (!view) return;
    view->Show();
    eng::ui::ElementGroup* overlay = fade.Get();
    // Neither callback is called without a fade, so work that must follow each switch cannot
    // depend on them.
    if (!fading || !overlay) return;
    overlay->gameObject->SetActivation(true);
    eng::Handle<eng::ui::ElementGroup> overlayHandle(overlay);
    // onFadeIn runs when the overlay is opaque, about 0.2 s in, and onFadeOut when it is clear
    // again, about 0.6 s in. If the overlay is gone at the first point, onFadeIn still runs but
    // onFadeOut does not.
    TweenAlpha(overlay, 1.0f, fadeStepSeconds)
        .WhenDone([overlayHandle, onFadeIn = std::move(onFadeIn), onFadeOut = std::move(onFadeOut)] {
            if (onFadeIn) onFadeIn();
            auto* o = overlayHandle.Get();
            if (!o) return;
            TweenAlpha(o, 0.0f, fadeStepSeconds).WithDelay(fadeStepSeconds).WhenDone([onFadeOut] {
                if (onFadeOut) onFadeOut();
            });
        });
}

void UIViewsManager::ShowPrevius(bool fading) {
    // Goes through ShowMenuView, which makes the view being left the previous one: after A and
    // then B this shows A, and a second call shows B again.
    if (auto* prev = previusView.Get()) ShowMenuView(prev->menu_id, fading, nullptr, nullptr);
}

void UIViewsManager::HideAllShown() {
    // A copy: a view's Hide may make another view start and join the list.
    const auto views = menu_views;
    for (const auto& v : views)
        if (auto* view = v.Get(); view && view->isShown) view->Hide();
}

eng::Routine UIViewsManager::FadeTo(float alpha, float fade_time) {
    if (auto* overlay = fade.Get()) TweenAlpha(overlay, alpha, fade_time);
    // Waits by time, not for the tween, so the routine takes fade_time even when there is no
    // overlay.
    co_await eng::WaitSeconds{fade_time};
}

eng::Routine UIViewsManager::FadeIn(float fade_time) { return FadeTo(1.0f, fade_time); }
eng::Routine UIViewsManager::FadeOut(float fade_time) { return FadeTo(0.0f, fade_time); }

}  // namespace offroad
