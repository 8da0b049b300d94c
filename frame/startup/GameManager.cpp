/*
 * Keeps a manager object alive across scene changes and runs the start-up steps in order: the save
 * is loaded, an empty nickname is filled in and saved, the task board is built, and last the
 * FBManager start-up is awaited. A step whose component is absent is skipped. The static helpers
 * for timer text, server time and mode names use none of the manager's state.
 */
#include "frame/startup/GameManager.h"
#include "frame/tasks/TasksManager.h"

#include <cmath>
#include <cstdio>

#include "frame/analytics/FBManager.h"
#include "frame/save/GameDataController.h"
#include "platform/cloud/CloudServices.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/Image.h"

namespace offroad {

eng::Handle<GameManager> GameManager::instance;

namespace {
std::shared_ptr<eng::Texture> LoadPicture(const eng::TextureRef& ref) {
    // An unset reference gives null without a log line, an unreadable file gives null with one;
    // users of the textures must expect null.
    if (ref.empty()) return nullptr;
    eng::Image picture;
    std::string why;
    if (!eng::Png::ReadFile(eng::Paths::ContentFolder() + "/" + ref.path, picture, &why)) {
        eng::Log::Error("GameManager: cannot read " + ref.path + ": " + why);
        return nullptr;
    }
    auto texture = eng::Texture::FromImage(std::move(picture));
    texture->keepPixels = false;
    return texture;
}
}  // namespace

void GameManager::Awake() {
    instance = this;
    eng::DontDestroyOnLoad(gameObject);
    dirtNormalTexture = LoadPicture(dirtNormalMap);
    dirtNoiseTexture = LoadPicture(dirtNoiseMap);
}

void GameManager::OnDestroy() {
    // A manager that woke later has replaced the handle, and it must survive the end of this one.
    if (instance.Get() == this) instance = nullptr;
}

// For 1700000000123 the first seven digits go and the name is "Player000123".
std::string GameManager::DefaultNickname(long long unixMillis) {
    const std::string digits = std::to_string(unixMillis);
    // A clock text shorter than the part that is dropped is used whole rather than cut past its end.
    return "Player" + (digits.size() > 7 ? digits.substr(7) : digits);
}

eng::Routine GameManager::Initialize() {
    // Loading comes first because the nickname test below reads the loaded data.
    if (auto* controller = GameDataController::instance.Get()) controller->LoadData();
    if (GameData* data = GameData::instance.Get(); data && data->user_nickname.empty()) {
        co_await eng::WaitSeconds{0.2f};
        // Looked up again because the data object may have been destroyed during the wait.
        if (GameData* d = GameData::instance.Get()) {
            d->user_nickname = DefaultNickname(eng::Application::UnixMillis());
            if (auto* controller = GameDataController::instance.Get()) controller->SaveData();
        }
    }
    if (TasksManager* board = FindComponent<TasksManager>()) board->Initialize();
    if (FBManager* fb = FindComponent<FBManager>()) co_await fb->Initialize();
}

std::string GameManager::GetTimerFormat(float seconds) {
    return GetTimerFormat(std::chrono::duration<double>(static_cast<double>(seconds)));
}

std::string GameManager::GetTimerFormat(std::chrono::duration<double> span) {
    // Rounding before splitting lets a carry reach all parts: 59.9996 s becomes 60000 ms and reads
    // "01:00:00". Hundredths are then cut, not rounded, so 3725.678 s reads "02:05:67", its full
    // hour dropped.
    const long long ms = std::llround(span.count() * 1000.0);
    const long long minutes = (ms / 60000) % 60;
    const long long secs = (ms / 1000) % 60;
    const long long centis = (ms % 1000) / 10;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", minutes, secs, centis);
    return text;
}

eng::Task<std::string> GameManager::GetNetworkTime() {
    std::string failure;
    try {
        const std::string answer = co_await eng::CloudServices::CallFunctionAsync("NetworkTime");
        CCResponseNetTime response;
        // An answer that parses with warnings counts as a failure, and the first warning becomes
        // the logged reason.
        const eng::JsonReadResult read = eng::Json::Populate(response, answer);
        // An empty or absent timestamp is the server's answer too: it has no time to give.
        if (read && read.warnings.empty()) co_return response.timestamp;
        failure = read ? read.warnings.front() : read.error;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // A thrown call and an unusable answer both end here. The caller gets the device time as
    // ordinary text and cannot tell it from the server's.
    eng::Log::Error("GetNetworkTime Exception:" + failure);
    co_return std::to_string(eng::Application::UnixMillis());
}

const char* GameManager::GameModeName(GameMode mode) {
    switch (mode) {
        case GameMode::free_roam: return "free_roam";
        case GameMode::trail: return "trail";
        case GameMode::mail_delivery: return "mail_delivery";
        case GameMode::taxi: return "taxi";
        case GameMode::rescue: return "rescue";
        case GameMode::transport: return "transport";
        case GameMode::multiplayer: return "multiplayer";
    }
    // Reached when a number outside the enumerators was cast to GameMode.
    return "free_roam";
}

}  // namespace offroad
