/*
 * Applies the stored choices once, on the first Update, by sending them through the same setters
 * that later changes use. Three setters write the value and raise an event; the frame-rate setter
 * writes it and sets the engine's target instead. Quality takes its own path: the engine level is
 * changed first, then the registered listeners are told, through handles that may have gone empty.
 */
#include "frame/settings/UISettingsPanel.h"

#include "frame/settings/QualityLevelListener.h"
#include "platform/core/Settings.h"
#include "platform/render/QualityLevels.h"

namespace offroad {

eng::Handle<UISettingsPanel> UISettingsPanel::instance;

void UISettingsPanel::Awake() {
    instance = this;
    FillEmptyOptions();
}

void UISettingsPanel::OnDestroy() {
    // A newer panel that has taken over the handle keeps it; a handle that no longer resolves is
    // cleared too.
    if (instance.Get() == this || !instance) instance = nullptr;
}

void UISettingsPanel::FillEmptyOptions() {
    // A panel laid out without option lists still shows readable choices.
    auto fill = [](eng::ui::Dropdown* d, const std::vector<std::string>& texts) {
        if (d && d->options.empty()) d->AddOptions(texts);
    };
    fill(dropdownSteering.Get(), {"Buttons", "Wheel"});
    fill(dropdownSpeed.Get(), {SpeedLabel(0), SpeedLabel(1)});
    fill(dropdownThrottle.Get(), {"Pedal", "Slider"});
    fill(dropdownQuality.Get(), eng::QualityLevels::names());
    fill(dropdownFps.Get(), {"30", "60"});
}

void UISettingsPanel::Update() {
    // The setters below write settings and raise events, so this must not repeat each frame.
    if (firstUpdateDone) return;
    firstUpdateDone = true;
    const int steering = eng::Settings::GetInt(kSteeringKey, 0);
    const int speed = eng::Settings::GetInt(kSpeedKey, 0);
    const int throttle = eng::Settings::GetInt(kThrottleKey, 0);
    const int fps = eng::Settings::GetInt(kTargetFpsKey, 0);
    SetSteering(steering);
    SetSpeed(speed);
    SetThrottle(throttle);
    SetTargetFPS(fps);
    if (auto* d = dropdownSteering.Get()) d->SetValueQuietly(steering);
    if (auto* d = dropdownSpeed.Get()) d->SetValueQuietly(speed);
    if (auto* d = dropdownThrottle.Get()) d->SetValueQuietly(throttle);
    // Quality comes from the engine, not from the settings, and the listeners are not told here.
    if (auto* d = dropdownQuality.Get()) d->SetValueQuietly(eng::QualityLevels::GetQualityLevel());
    if (auto* d = dropdownFps.Get()) d->SetValueQuietly(fps);
}

void UISettingsPanel::SetSteering(int steering_type) {
    // Stored before the event, so a handler that reads the setting finds the new value.
    eng::Settings::SetInt(kSteeringKey, steering_type);
    OnSteeringChanged.Invoke(steering_type);
}

void UISettingsPanel::SetSpeed(int speed_type) {
    eng::Settings::SetInt(kSpeedKey, speed_type);
    OnSpeedChanged.Invoke(speed_type);
}

void UISettingsPanel::SetThrottle(int throttle_type) {
    eng::Settings::SetInt(kThrottleKey, throttle_type);
    OnThrottleChanged.Invoke(throttle_type);
}

void UISettingsPanel::SetTargetFPS(int fps_id) {
    eng::Settings::SetInt(kTargetFpsKey, fps_id);
    // With 2, neither test matches and the previous target stays in force.
    if (fps_id == 0) eng::QualityLevels::SetTargetFrameRate(30);
    if (fps_id == 1) eng::QualityLevels::SetTargetFrameRate(60);
}

void UISettingsPanel::SetQuality(int quality) {
    eng::QualityLevels::SetQualityLevel(quality);
    // A listener may unregister (or register another) from its handlers.
    const auto listeners = qualityLevelListeners;
    // Walking the copy keeps the loop valid when a handler changes the list. A listener removed
    // during the round but still alive is called once more; one added during it waits for the next
    // change.
    for (const auto& l : listeners)
        if (QualityLevelListener* listener = l.Get()) listener->QualityChanged();
}

void UISettingsPanel::AddQualityListener(QualityLevelListener* listener) {
    // Duplicates are kept, so a listener added twice is called twice and needs two removals.
    if (listener) qualityLevelListeners.emplace_back(listener);
}

void UISettingsPanel::RemoveQualityListener(QualityLevelListener* listener) {
    bool removed = false;
    // A listener being destroyed no longer reads through its handle, so gone ones are dropped too.
    std::erase_if(qualityLevelListeners, [&](const eng::Handle<QualityLevelListener>& h) {
        QualityLevelListener* p = h.Get();
        if (!p) return true;
        if (removed || p != listener) return false;
        removed = true;
        return true;
    });
}

std::string UISettingsPanel::SpeedLabel(int speed_type) { return speed_type == 1 ? "Mph" : "Kmh"; }

// 100 km/h gives 62.1 mph; values other than 1 leave the speed in km/h.
float UISettingsPanel::SpeedFactor(int speed_type) { return speed_type == 1 ? 0.621f : 1.0f; }

}  // namespace offroad
