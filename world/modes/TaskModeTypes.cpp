#include "world/modes/TaskModeTypes.h"

#include "platform/core/ComponentFields.h"
#include "world/modes/Checkpoint.h"
#include "world/modes/CheckpointBeam.h"
#include "world/modes/CheckpointLook.h"
#include "world/modes/GameModeMailDelivery.h"
#include "world/modes/GameModeTask.h"
#include "world/modes/GameModeRescue.h"
#include "world/modes/GameModeTaxi.h"
#include "world/modes/GameModeTransport.h"
#include "world/modes/GameModeTrail.h"
#include "world/modes/TaskPlace.h"
#include "world/modes/TaskRescuePlace.h"

namespace offroad {

void RegisterTaskModeTypes() {
    using eng::ComponentFields::Register;
    Register<TaskPlace>();
    Register<TaskRescuePlace>();
    Register<Checkpoint>()
        .Method("TargetNear", &Checkpoint::TargetNear)
        .Method("TargetMiddle", &Checkpoint::TargetMiddle)
        .Method("TargetFar", &Checkpoint::TargetFar);
    Register<CheckpointLook>()
        .Method("ShowNear", &CheckpointLook::ShowNear)
        .Method("ShowMiddle", &CheckpointLook::ShowMiddle)
        .Method("ShowFar", &CheckpointLook::ShowFar);
    Register<CheckpointBeam>();
    Register<GameModeTask>();
    Register<GameModeMailDelivery, GameModeTask>();
    Register<GameModeTaxi, GameModeTask>();
    Register<GameModeRescue, GameModeTask>();
    Register<GameModeTransport, GameModeTask>();
    Register<GameModeTrail>();
}

}  // namespace offroad
