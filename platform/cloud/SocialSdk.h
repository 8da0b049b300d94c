#pragma once
// Local stand-in for the social network SDK: initialisation finishes on the next frame, and app
// activations are counted. Nothing leaves the machine.
#include <functional>
#include <string>

namespace eng {

namespace SocialSdk {
bool IsInitialized();
// Starts an initialisation; each call starts one, even while another is running.
void Init(std::function<void()> onInitComplete = nullptr, std::function<void(bool)> onHideUnity = nullptr);
void ActivateApp();
// Standard app events of the SDK, counted by name (only once initialised).
inline constexpr const char* achievementUnlockedEvent = "achievement_unlocked";
void LogAppEvent(const char* eventName);
int AppEvents(const char* eventName);
int InitCalls();
int Activations();
void Reset();
}  // namespace SocialSdk

}  // namespace eng
