#include "world/modes/TaskModeChoice.h"

#include "world/modes/GameModeMailDelivery.h"

namespace offroad {

bool ChooseTaskMode(const TasksManager::Task& task) {
    if (auto* mail = std::get_if<std::shared_ptr<GameMode::MailDelivery>>(&task.taskObject)) {
        GameModeMailDelivery::mailDelivery = *mail;
        return true;
    }
    return false;
}

}  // namespace offroad
