#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "frame/catalogue/GameMap.h"
#include "platform/core/Math.h"
#include "platform/render/Texture.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/core/Task.h"

namespace offroad {

// The answer of the cloud function "NetworkTime".
class CCResponseNetTime {
public:
    std::string timestamp;
    ENG_FIELDS(CCResponseNetTime, timestamp)
};

// The persistent holder of the chosen mode and map and of the assets many scenes share. It lives on
// the game-manager object with the player state, its controller and the social start-up.
class GameManager : public eng::Component {
    ENG_COMPONENT(GameManager)

    enum class GameMode { free_roam = 0, trail = 1, mail_delivery = 2, taxi = 3, rescue = 4, transport = 5, multiplayer = 6 };

    static eng::Handle<GameManager> instance;

    GameMode gameMode = GameMode::free_roam;
    std::shared_ptr<GameMap> gameMap;
    eng::PictureRef indicatorSprite;
    eng::TextureRef dirtNormalMap;
    eng::TextureRef dirtNoiseMap;
    // The colour of the dirt on vehicles, with the two pictures above loaded at creation.
    eng::Color dirtColor{0.32f, 0.24f, 0.16f, 1.0f};
    std::shared_ptr<eng::Texture> dirtNormalTexture;
    std::shared_ptr<eng::Texture> dirtNoiseTexture;
    eng::TemplateRef trackMaskPrefab;
    eng::TemplateRef mudParticlesPrefab;
    eng::TemplateRef wheelTracksPrefab;
    eng::TemplateRef fakeGroundShadowOcclusionPrefab;
    bool testingMode = false;
    bool isReturnMenu = false;

    void Awake() override;
    void OnDestroy() override;

    // Loads the save file, gives a default nickname, builds the task board, starts the social SDK.
    eng::Routine Initialize();

    // "mm:ss:cc" of the time rounded to the millisecond; whole hours are dropped.
    static std::string GetTimerFormat(float seconds);
    static std::string GetTimerFormat(std::chrono::duration<double> span);
    // The server's time as text, empty when its answer holds none; on any failure the device's Unix
    // milliseconds, with an error line.
    static eng::Task<std::string> GetNetworkTime();
    // "Player" and the Unix millisecond time without its first seven characters.
    static std::string DefaultNickname(long long unixMillis);

    static const char* GameModeName(GameMode mode);

    ENG_FIELDS(GameManager, indicatorSprite, dirtNormalMap, dirtNoiseMap, dirtColor, trackMaskPrefab, mudParticlesPrefab,
               wheelTracksPrefab, fakeGroundShadowOcclusionPrefab, testingMode)
};

}  // namespace offroad
