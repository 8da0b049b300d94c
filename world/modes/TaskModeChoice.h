#pragma once
// Hands a board task to the map-scene mode that plays its kind, before the map loads.
#include "frame/tasks/TasksManager.h"

namespace offroad {

// Sets the static definition of the task's mode; false when no mode plays that kind yet.
bool ChooseTaskMode(const TasksManager::Task& task);

}  // namespace offroad
