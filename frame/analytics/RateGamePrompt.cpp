/*
 * Counts one home visit in the settings and decides whether that visit offers the prompt.
 */
#include "frame/analytics/RateGamePrompt.h"

#include <limits>

#include "frame/ui/UIPopupsManager.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace offroad {

bool RateGamePrompt::OnHomeVisit() {
    // Saturates: an edited count at the top of int must not wrap below the threshold.
    const int stored = eng::Settings::GetInt(visitsSetting, 0);
    const int visits = stored < std::numeric_limits<int>::max() ? stored + 1 : stored;
    eng::Settings::SetInt(visitsSetting, visits);
    const int after = eng::Settings::GetInt(afterVisitsSetting, defaultAfterVisits);
    // With >= a threshold lowered below the count still offers: 7 stored visits and a threshold of
    // 5 offer on visit 8.
    const bool offer = after > 0 && visits >= after && eng::Settings::GetInt(offeredSetting, 0) == 0;
    if (offer) {
        // The offer counts as made even where no popup manager exists and only a log line is
        // written.
        eng::Settings::SetInt(offeredSetting, 1);
        if (auto* popups = UIPopupsManager::instance.Get()) popups->ShowPopup("rate-game");
        else eng::Log::Info("rate-the-game prompt offered");
    }
    eng::Settings::Save();
    return offer;
}

}  // namespace offroad
