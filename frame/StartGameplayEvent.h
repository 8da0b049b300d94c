/*
 * Analytics event for the start of play: construction fixes its name, and each setter stores one
 * text parameter under a fixed key.
 */
#pragma once
#include <string>

#include "platform/cloud/Analytics.h"

namespace offroad {

class StartGameplayEvent : public eng::CustomEvent {
public:
    StartGameplayEvent() : eng::CustomEvent("startGameplayEvent") {}
    void GameMode(const std::string& value) { SetParameter("gameMode", value); }
    void GameMap(const std::string& value) { SetParameter("gameMap", value); }
    void TrailName(const std::string& value) { SetParameter("trailName", value); }
};

}  // namespace offroad
