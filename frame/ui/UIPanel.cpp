/*
 * Moves and fades a panel with tweens. Show and Hide hand a position, an opacity and a duration to
 * Animate, which starts one tween for each effect that is switched on. Without a rectTransform
 * Animate does nothing, not even the fade.
 */
#include "frame/ui/UIPanel.h"

#include <memory>

#include "platform/core/Tween.h"

namespace offroad {

void UIPanel::Awake() {
    if (auto* rt = rectTransform.Get(); rt && animPos) rt->anchorOffset = hidedPos;
}

void UIPanel::Animate(bool shown, eng::Vector2 position, float alpha, float seconds) {
    auto* rt = rectTransform.Get();
    if (!rt) return;
    // Set when the animation starts, not when it ends, so ToggleShowHide goes by the latest
    // request rather than by where the panel is.
    isShown = shown;
    // The panel may be destroyed before a tween ends, so the callback holds a handle instead of
    // this.
    eng::Handle<UIPanel> self(this);
    auto raise = [self, shown] {
        if (auto* p = self.Get()) p->OnStateChanged.Invoke(shown);
    };
    if (animPos) {
        eng::Handle<eng::ui::RectTransform> r(rt);
        eng::Tweens::To([r] { return r ? r->anchorOffset : eng::Vector2(0.0f); },
                        [r](eng::Vector2 v) { if (auto* p = r.Get()) p->anchorOffset = v; }, position, seconds)
            .SetGuard(std::weak_ptr<void>(rt->shared_from_this()))
            .WhenDone(raise);
    }
    if (auto* group = canvasGroup.Get(); animFade && group) {
        eng::Handle<eng::ui::ElementGroup> g(group);
        eng::Tweens::To([g] { return g ? g->alpha : 0.0f; },
                        [g](float a) { if (auto* p = g.Get()) p->alpha = a; }, alpha, seconds)
            .SetGuard(std::weak_ptr<void>(group->shared_from_this()))
            .WhenDone(raise);
    }
}

void UIPanel::Show() { Animate(true, targetPos, 1.0f, showTime); }
void UIPanel::Hide() { Animate(false, hidedPos, 0.0f, hideTime); }

// Jumps to the values Hide would end on, without a tween and without raising OnStateChanged.
void UIPanel::HideInstant() {
    if (auto* rt = rectTransform.Get(); rt && animPos) rt->anchorOffset = hidedPos;
    if (auto* group = canvasGroup.Get(); group && animFade) group->alpha = 0.0f;
}

void UIPanel::ToggleShowHide() {
    if (!rectTransform) return;
    if (isShown) Hide();
    else Show();
}

}  // namespace offroad
