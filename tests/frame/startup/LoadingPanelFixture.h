#pragma once
// The loading panel as its template builds it: a group, a label and a progress bar under the
// scene-loading manager, made inactive first so the manager wakes with its fields set.
#include <string>

#include "frame/startup/SceneLoadingManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Graphic.h"

namespace offroad::test {

inline SceneLoadingManager* MakeLoadingPanel(float panelAlpha, const std::string& labelText = "") {
    auto* root = eng::GameObject::Create("SceneLoadingManager");
    root->SetActivation(false);
    auto* panel = eng::GameObject::Create("Panel", root->transform())->AttachComponent<eng::ui::ElementGroup>();
    panel->alpha = panelAlpha;
    auto* label = eng::GameObject::Create("Label", panel->transform())->AttachComponent<eng::ui::Text>();
    label->text = labelText;
    auto* slider = eng::GameObject::Create("Progress", panel->transform())->AttachComponent<eng::ui::Slider>();
    auto* m = root->AttachComponent<SceneLoadingManager>();
    m->loadingPanel = panel;
    m->labelLoading = label;
    m->loadingSlider = slider;
    root->SetActivation(true);
    return m;
}

// A loading panel in one of the states a table of cases puts it in: its opacity, whether the panel
// is shown, whether its manager is enabled, and whether the manager is kept or destroyed.
struct PanelState {
    float alpha;
    bool panelShown, managerEnabled, managerKept;
};

inline void MakeLoadingPanelIn(const PanelState& state) {
    auto* m = MakeLoadingPanel(state.alpha);
    m->loadingPanel->gameObject->SetActivation(state.panelShown);
    m->SetEnabled(state.managerEnabled);
    if (!state.managerKept) eng::Destroy(m->gameObject);
}

}  // namespace offroad::test
