/*
 * Start-of-play record built on eng::EventRecord: its name is set at construction, and mode, map
 * and trail are stored as text parameters.
 */
#pragma once
#include <string>

#include "platform/cloud/Analytics.h"

namespace offroad {

class StartGameplayEvent : public eng::EventRecord {
public:
    StartGameplayEvent() : eng::EventRecord("startGameplayEvent") {}
    void GameMode(const std::string& value) { PutParameter("gameMode", value); }
    void GameMap(const std::string& value) { PutParameter("gameMap", value); }
    void TrailName(const std::string& value) { PutParameter("trailName", value); }
};

}  // namespace offroad
