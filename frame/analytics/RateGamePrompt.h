#pragma once

namespace offroad {

// The rule for offering the rate-the-game prompt: once, on the visit of "Home" that reaches the
// number of visits in the setting "rate_prompt_after_visits" (5 by default; 0 never offers it).
// The visits and whether it was offered are kept in the settings. It shows the popup "rate-game"
// where the menu has one.
namespace RateGamePrompt {
inline constexpr const char* afterVisitsSetting = "rate_prompt_after_visits";
inline constexpr const char* visitsSetting = "home_visits";
inline constexpr const char* offeredSetting = "rate_prompt_offered";
inline constexpr int defaultAfterVisits = 5;
// Counts the visit; true when the prompt was offered on it.
bool OnHomeVisit();
}  // namespace RateGamePrompt

}  // namespace offroad
