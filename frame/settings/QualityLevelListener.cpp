/*
 * Reads the engine's current level and raises events for it, first on the listener's own first
 * update and then whenever QualityChanged is called.
 */
#include "frame/settings/QualityLevelListener.h"

#include "frame/settings/UISettingsPanel.h"
#include "platform/render/QualityLevels.h"

namespace offroad {

void QualityLevelListener::Update() {
    if (firstUpdateDone) return;
    // Set first, so registration happens once even if there is no panel at that moment.
    firstUpdateDone = true;
    if (UISettingsPanel* panel = UISettingsPanel::instance.Get()) panel->AddQualityListener(this);
    QualityChanged();
}

void QualityLevelListener::OnDestroy() { Unregister(); }

void QualityLevelListener::Unregister() {
    if (UISettingsPanel* panel = UISettingsPanel::instance.Get()) panel->RemoveQualityListener(this);
}

void QualityLevelListener::QualityChanged() {
    const int level = eng::QualityLevels::GetQualityLevel();
    onQualityChanged.Invoke(level);
    switch (level) {
        case 0: OnQualityVeryLow.Invoke(); break;
        case 1: OnQualityLow.Invoke(); break;
        case 2: OnQualityMedium.Invoke(); break;
        case 3: OnQualityHigh.Invoke(); break;
        case 4: OnQualityUltra.Invoke(); break;
        // A level outside 0 to 4 raises only onQualityChanged.
        default: break;
    }
}

}  // namespace offroad
