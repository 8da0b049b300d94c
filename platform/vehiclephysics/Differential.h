#pragma once
// A differential splits the torque it receives between two outputs, each a wheel or another
// differential. Open: torque split by torqueSplit whatever the speeds. Locked: both outputs turn
// together. Limited slip: like locked until the torque needed to hold them together passes
// preloadNm + stiffness x the torque through it, then it slips.
#include "platform/core/Fields.h"
#include <string>

namespace eng {

enum class DifferentialType { Open, Locked, LimitedSlip };

struct DrivetrainLink {
    enum class Kind { None, Wheel, Differential };
    Kind kind = Kind::None;
    int index = -1;  // into the controller's wheels or differentials

    static DrivetrainLink Wheel(int i) { return {Kind::Wheel, i}; }
    static DrivetrainLink Diff(int i) { return {Kind::Differential, i}; }
    bool operator==(const DrivetrainLink&) const = default;
    ENG_FIELDS(DrivetrainLink, kind, index)
};

struct DifferentialSettings {
    std::string name;  // "center", "front", "rear" by convention
    DifferentialType type = DifferentialType::Open;
    float stiffness = 0.4f;    // 0..1, limited slip only
    float torqueSplit = 0.5f;  // 0..1, share of the torque that goes to output B
    float preloadNm = 50.0f;   // limited slip only, N m
    DrivetrainLink outputA;    // left, or front for a centre differential
    DrivetrainLink outputB;    // right, or rear
    ENG_FIELDS(DifferentialSettings, name, type, stiffness, torqueSplit, preloadNm, outputA, outputB)
};

class Differential {
public:
    explicit Differential(DifferentialSettings s) : settings(std::move(s)) {}
    DifferentialSettings settings;

    float Split() const;
    // Torque that held the outputs together at the last step, N m.
    float LockTorqueNm() const { return lockTorqueNm; }
    void SetLockTorque(float nm) { lockTorqueNm = nm; }

private:
    float lockTorqueNm = 0.0f;
};

}  // namespace eng
