/*
 * Defines the static handle through which the player's state is reached.
 */
#include "frame/records/GameData.h"

namespace offroad {

eng::Handle<GameData> GameData::instance;

}  // namespace offroad
