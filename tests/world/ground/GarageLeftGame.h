#pragma once
// The player's game as the garage leaves it for a map scene: the game manager with the starting
// vehicle selected, the content packs read, the save file kept aside in a folder of the test's.
#include <gtest/gtest.h>

#include <filesystem>

#include "frame/save/GameDataController.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"

namespace offroad::test {

inline void MakeGarageLeftGame(const std::filesystem::path& saveDir) {
    auto keeper = eng::Documents::LoadTemplateFile("Templates/GameManager.json");
    ASSERT_TRUE(keeper) << (keeper.errors.empty() ? "" : keeper.errors.front());
    eng::Instantiate(keeper.roots.front().get());
    eng::ContentLoader::RegisterDirectory(eng::Paths::ContentFolder() + "/ContentPack");
    GameDataController::instance->saveFile = (saveDir / "gamedata.json").string();
}

}  // namespace offroad::test
