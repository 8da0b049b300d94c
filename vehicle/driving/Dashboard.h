#pragma once
// The needles of an in-cab speedometer (km/h) and tachometer (rpm), turned every physics step
// from the vehicle's speed and engine. A gauge whose maximum is not above zero reads zero and
// keeps its needle at the start angle.
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace offroad {

class VehicleMain;

class Dashboard : public eng::Component {
    ENG_COMPONENT(Dashboard)

    // Copies are made where VehicleMain is complete.
    Dashboard() = default;
    Dashboard(const Dashboard& other);

    float speed_endAngle = 180.0f;
    float speed_maxValue = 0.0f;
    float speed_needleSmoothing = 0.0f;
    float speed_startAngle = 0.0f;
    eng::Handle<eng::Transform> speed_needle;
    float speed_angle = 0.0f;
    float speed_currentValue = 0.0f;
    float speed_percent = 0.0f;
    float speed_prevAngle = 0.0f;
    eng::Vector3 speed_temp_rot{0.0f};

    float rpm_endAngle = 180.0f;
    float rpm_maxValue = 0.0f;
    float rpm_needleSmoothing = 0.0f;
    float rpm_startAngle = 0.0f;
    eng::Handle<eng::Transform> rpm_needle;
    float rpm_angle = 0.0f;
    float rpm_currentValue = 0.0f;
    float rpm_percent = 0.0f;
    float rpm_prevAngle = 0.0f;
    eng::Vector3 rpm_temp_rot{0.0f};

    eng::Handle<VehicleMain> vehicle;

    ENG_FIELDS(Dashboard, speed_endAngle, speed_maxValue, speed_needleSmoothing, speed_startAngle, speed_needle,
               rpm_endAngle, rpm_maxValue, rpm_needleSmoothing, rpm_startAngle, rpm_needle)

    float SpeedValue() const { return speed_currentValue; }
    void SetSpeedValue(float kmh) { speed_currentValue = ClampToScale(kmh, speed_maxValue); }
    float RpmValue() const { return rpm_currentValue; }
    void SetRpmValue(float rpm) { rpm_currentValue = ClampToScale(rpm, rpm_maxValue); }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    // One step of both gauges from a speed in m/s and an engine speed in rpm.
    void Step(float speedMps, float engineRpm);

private:
    struct Gauge {
        float& endAngle;
        float& maxValue;
        float& smoothing;
        float& startAngle;
        eng::Handle<eng::Transform>& needle;
        float& angle;
        float& currentValue;
        float& percent;
        float& prevAngle;
        eng::Vector3& tempRot;
    };
    Gauge SpeedGauge();
    Gauge RpmGauge();
    static float ClampToScale(float value, float maximum);
    static void Turn(Gauge g, float value);
};

}  // namespace offroad
