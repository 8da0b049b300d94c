#include "world/modes/TaskModeChoice.h"

#include "world/modes/GameModeMailDelivery.h"
#include "world/modes/GameModeRescue.h"
#include "world/modes/GameModeTaxi.h"
#include "world/modes/GameModeTransport.h"

namespace offroad {

bool ChooseTaskMode(const TasksManager::Task& task) {
    if (auto* mail = std::get_if<std::shared_ptr<GameMode::MailDelivery>>(&task.taskObject)) {
        GameModeMailDelivery::mailDelivery = *mail;
        return true;
    }
    if (auto* taxi = std::get_if<std::shared_ptr<GameMode::Taxi>>(&task.taskObject)) {
        GameModeTaxi::taxi = *taxi;
        return true;
    }
    if (auto* rescue = std::get_if<std::shared_ptr<GameMode::Rescue>>(&task.taskObject)) {
        GameModeRescue::rescue = *rescue;
        return true;
    }
    if (auto* transport = std::get_if<std::shared_ptr<GameMode::Transport>>(&task.taskObject)) {
        GameModeTransport::transport = *transport;
        return true;
    }
    return false;
}

}  // namespace offroad
