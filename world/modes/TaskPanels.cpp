#include "world/modes/TaskPanels.h"

#include "platform/core/PublishedSeam.h"

namespace offroad {

namespace {
eng::PublishedSeam<TaskPanels>& Panels() {
    static eng::PublishedSeam<TaskPanels> seam;
    return seam;
}
}  // namespace

TaskPanels* TaskPanels::Current() { return Panels().Current(); }
void TaskPanels::Publish(eng::Component* owner, TaskPanels* panels) { Panels().Publish(owner, panels); }
void TaskPanels::Withdraw(eng::Component* owner) { Panels().Withdraw(owner); }

}  // namespace offroad
