/*
 * Turns the children of "states" into a list, in child order, and moves the selection through it.
 * OnSwitch works out the next index and leaves the rest to OnSwitchTo, which dims the old state,
 * lights the new one and raises onSwitchEvent with the child's name.
 */
#include "frame/ui/UISwitchControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace offroad {

void UISwitchControl::Awake() {
    states.clear();
    eng::Transform* holder = transform()->Find("states");
    if (!holder) {
        eng::Log::Error("UISwitchControl " + gameObject->name + ": no \"states\" child");
        return;
    }
    for (size_t i = 0; i < holder->childCount(); ++i) {
        eng::GameObject* child = holder->GetChild(i)->gameObject;
        // A child without a group is listed all the same, so an index equals the child's position;
        // Look passes over it.
        states.push_back({child->name, child->FindComponent<eng::ui::ElementGroup>()});
    }
}

void UISwitchControl::Look(const SwitchState& s, bool selected) {
    eng::ui::ElementGroup* group = s.uiObject.Get();
    if (!group) return;
    // The scaled size belongs to the states that are not selected: by default 0.7 against 1.0 for
    // the selected one.
    if (scaleSwitchSelected) group->transform()->SetLocalScale(selected ? uiSwitchUnscaled : uiSwitchScaled);
    group->alpha = selected ? 1.0f : 0.7f;
    if (eng::Transform* select = group->transform()->Find("select")) select->gameObject->SetActivation(selected);
}

void UISwitchControl::OnSwitchTo(int state_idx) {
    if (state_idx < 0 || state_idx >= static_cast<int>(states.size())) {
        eng::Log::Error("UISwitchControl " + gameObject->name + ": no state " + std::to_string(state_idx));
        return;
    }
    // Checked because currenState can be set in the scene and may not fit the number of children.
    if (currenState >= 0 && currenState < static_cast<int>(states.size())) Look(states[currenState], false);
    currenState = state_idx;
    Look(states[currenState], true);
    onSwitchEvent.Invoke(states[currenState].state_name);
}

void UISwitchControl::OnSwitch() {
    if (states.empty()) return;
    const int next = currenState + 1;
    // Wraps round: with three states, 2 gives next = 3, which is not below the size, so state 0
    // follows.
    OnSwitchTo(next >= static_cast<int>(states.size()) || next < 0 ? 0 : next);
}

}  // namespace offroad
