#pragma once
// The settings panel of "Home": the player's stored settings (steering control, speed unit,
// throttle control, frame-rate target) and the quality level, which it passes on to every
// registered quality listener.
//
// Stored ints, absent reading as 0: "steering" (0 buttons, 1 wheel), "speed" (0 km/h, 1 mph),
// "throttle" (0 pedal, 1 slider), "target_fps" (0 30 fps, 1 60 fps). The quality level is not
// stored. The panel stores and reports any value; receivers act only on the values they know.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Dropdown.h"

namespace offroad {

class QualityLevelListener;

class UISettingsPanel : public eng::Component {
    ENG_COMPONENT(UISettingsPanel)

    static eng::Handle<UISettingsPanel> instance;

    eng::Handle<eng::ui::Dropdown> dropdownSteering;
    eng::Handle<eng::ui::Dropdown> dropdownSpeed;
    eng::Handle<eng::ui::Dropdown> dropdownThrottle;
    eng::Handle<eng::ui::Dropdown> dropdownQuality;
    eng::Handle<eng::ui::Dropdown> dropdownFps;
    eng::PersistentEvent<int> OnSteeringChanged;
    eng::PersistentEvent<int> OnSpeedChanged;
    eng::PersistentEvent<int> OnThrottleChanged;
    ENG_FIELDS(UISettingsPanel, dropdownSteering, dropdownSpeed, dropdownThrottle, dropdownQuality, dropdownFps,
               OnSteeringChanged, OnSpeedChanged, OnThrottleChanged)

    // In order of registration.
    std::vector<eng::Handle<QualityLevelListener>> qualityLevelListeners;

    static constexpr const char* kSteeringKey = "steering";
    static constexpr const char* kSpeedKey = "speed";
    static constexpr const char* kThrottleKey = "throttle";
    static constexpr const char* kTargetFpsKey = "target_fps";

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void SetSteering(int steering_type);
    void SetSpeed(int speed_type);
    void SetThrottle(int throttle_type);
    // 0 aims at 30 frames per second, 1 at 60; other values are stored but change nothing.
    void SetTargetFPS(int fps_id);
    void SetQuality(int quality);
    void AddQualityListener(QualityLevelListener* listener);
    void RemoveQualityListener(QualityLevelListener* listener);

    // Speed unit of a "speed" value: label and factor from km/h.
    static std::string SpeedLabel(int speed_type);
    static float SpeedFactor(int speed_type);

private:
    void FillEmptyOptions();
    bool firstUpdateDone = false;
};

}  // namespace offroad
