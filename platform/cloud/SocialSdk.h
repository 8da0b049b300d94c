#pragma once
// Local stand-in for the social network SDK: initialisation finishes on the next frame, and app
// activations are counted. Nothing leaves the machine.
#include <functional>
#include <string>

namespace eng {

namespace SocialSdk {
bool IsInitialized();
// Starts an initialisation; each call starts one, even while another is running. onReady runs when
// it finishes. onGameVisibilityChanged is told whether the game is still shown when the SDK puts
// its own screen over it (false) and takes it away (true); the stand-in has no screen of its own,
// so it never calls it.
void StartInitialization(std::function<void()> onReady = nullptr,
                         std::function<void(bool shown)> onGameVisibilityChanged = nullptr);
// Counts a return of the app to the foreground (only once initialised).
void ReportActivation();
// Standard app events of the SDK, counted by name (only once initialised).
inline constexpr const char* achievementUnlockedEvent = "achievement_unlocked";
void SendAppEvent(const char* eventName);
int AppEvents(const char* eventName);
int InitCalls();
int Activations();
void Reset();
}  // namespace SocialSdk

}  // namespace eng
