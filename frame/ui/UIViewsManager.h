#pragma once
// Switches the full-screen views by id, one at a time, optionally behind a short fade of a
// full-screen overlay: 0.2 s to opaque, 0.2 s held, 0.2 s to clear.
#include <functional>
#include <string>
#include <vector>

#include "frame/ui/UIMenuView.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/ElementGroup.h"

namespace offroad {

class UIViewsManager : public eng::Component {
    ENG_COMPONENT(UIViewsManager)

    static eng::Handle<UIViewsManager> instance;

    // Views that were destroyed stay listed (nothing unregisters) and are passed over.
    std::vector<eng::Handle<UIMenuView>> menu_views;
    eng::Handle<eng::ui::ElementGroup> fade;
    ENG_FIELDS(UIViewsManager, menu_views, fade)
    eng::Handle<UIMenuView> currentView;
    eng::Handle<UIMenuView> previusView;

    static constexpr float fadeStepSeconds = 0.2f;

    void Awake() override;

    void ShowMenuView(const std::string& menu_id);
    void ShowMenuView(const std::string& menu_id, bool fading, std::function<void()> onFadeIn,
                      std::function<void()> onFadeOut);
    void ShowPrevius(bool fading);
    void HideAllShown();
    eng::Routine FadeIn(float fade_time);
    eng::Routine FadeOut(float fade_time);

private:
    UIMenuView* FindView(const std::string& menu_id) const;
    eng::Routine FadeTo(float alpha, float fade_time);
};

}  // namespace offroad
