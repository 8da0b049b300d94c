#pragma once
// The HUD's panels and label a task mode fills: the HUD publishes them here while it lives, so the
// modes reach them without including the HUD (which itself leads back to the map's frame).
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"

namespace offroad {

class TaskPanels {
public:
    virtual eng::GameObject* TaskCompletedPanel() = 0;
    virtual eng::GameObject* TaskFailedPanel() = 0;
    virtual eng::ui::Text* TaskInstructionsLabel() = 0;
    // The trail's finish panel, its clock and its countdown.
    virtual eng::GameObject* TrailFinishPanel() = 0;
    virtual eng::ui::Text* TrailTimerLabel() = 0;
    virtual eng::ui::Text* CountdownLabel() = 0;

    // The live HUD of the scene, or none.
    static TaskPanels* Current();
    static void Publish(eng::Component* owner, TaskPanels* panels);
    static void Withdraw(eng::Component* owner);

protected:
    ~TaskPanels() = default;
};

}  // namespace offroad
