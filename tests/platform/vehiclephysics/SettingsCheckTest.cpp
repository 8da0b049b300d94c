// A vehicle's settings are checked where they reach the simulation: a bad one is reported once, by
// vehicle and setting, and what the step then runs on is the sound value put in its place.
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "tests/platform/vehiclephysics/VehicleTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace eng {
namespace {

// A line counts once however often the fragment occurs in it, and lines of other levels are passed
// over. The match is a plain substring, so the fragment has to carry enough text to tell one
// setting and value from another.
size_t WarningsAbout(const LogCapture& log, const std::string& fragment) {
    size_t count = 0;
    for (const LogLine& line : log.Lines())
        if (line.level == LogLevel::Warning && line.text.find(fragment) != std::string::npos) ++count;
    return count;
}

// One row of the table: spoil writes a bad value into a field, reached reads that same field back,
// and sound is what it must hold once the check has run. Values are compared as float, so the rows
// for integer settings cast.
struct BadSetting {
    // Matched as part of the warning, right after the vehicle's name. Where the value is a plain 0
    // the text ends in a space, so that "radius 0 " can't be satisfied by a line that says "radius
    // 0.05".
    const char* setting;  // as the warning names it
    // Runs twice per row, before the first step and again after the value has been replaced, so it
    // must set the field outright and not change it relative to what it holds.
    std::function<void(VehicleSimulation&)> spoil;
    std::function<float(VehicleSimulation&)> reached;  // what the simulation holds after the check
    // Depends on the bad value as well as on the field: a mass of -3 becomes 1, while a mass of
    // NaN becomes 25.
    float sound;
};

// The index is the place in Wheels(), which is also the number the warnings print. It returns a
// reference, so the lambdas below write to the simulation's own wheel and not to a copy.
WheelSimulation& Wheel(VehicleSimulation& v, size_t i) { return *v.Wheels()[i]; }

// Finite values out of range mostly end at the nearest bound: depenetrationSpring 2 becomes 1,
// scanResolutionSide 40 becomes 9, efficiency 0 becomes 0.1. NaN has no nearest bound and gets a
// value chosen per setting, such as 0.5 for torqueSplit or 0.25 for the engine's inertia. A
// finalRatio of -4.1 keeps its size and loses its sign. Groups and differentials are reached by
// index, so these rows rely on the order in which the rig adds them: front, rear, and then center
// for the differentials.
const BadSetting kBadSettings[] = {
    {"wheel 0 radius 0 ", [](VehicleSimulation& v) { Wheel(v, 0).settings.radius = 0.0f; },
     [](VehicleSimulation& v) { return Wheel(v, 0).settings.radius; }, 0.05f},
    {"wheel 1 radius nan", [](VehicleSimulation& v) { Wheel(v, 1).settings.radius = NAN; },
     [](VehicleSimulation& v) { return Wheel(v, 1).settings.radius; }, 0.05f},
    {"wheel 2 massKg -3", [](VehicleSimulation& v) { Wheel(v, 2).settings.massKg = -3.0f; },
     [](VehicleSimulation& v) { return Wheel(v, 2).settings.massKg; }, 1.0f},
    {"wheel 3 massKg nan", [](VehicleSimulation& v) { Wheel(v, 3).settings.massKg = NAN; },
     [](VehicleSimulation& v) { return Wheel(v, 3).settings.massKg; }, 25.0f},
    {"wheel 0 width -0.3", [](VehicleSimulation& v) { Wheel(v, 0).settings.width = -0.3f; },
     [](VehicleSimulation& v) { return Wheel(v, 0).settings.width; }, 0.0f},
    {"wheel 0 springMaxLength -0.2", [](VehicleSimulation& v) { Wheel(v, 0).settings.springMaxLength = -0.2f; },
     [](VehicleSimulation& v) { return Wheel(v, 0).settings.springMaxLength; }, 0.0f},
    {"wheel 1 springMaxForce inf", [](VehicleSimulation& v) { Wheel(v, 1).settings.springMaxForce = INFINITY; },
     [](VehicleSimulation& v) { return Wheel(v, 1).settings.springMaxForce; }, 0.0f},
    {"wheel 2 damperBumpForce -100", [](VehicleSimulation& v) { Wheel(v, 2).settings.damperBumpForce = -100.0f; },
     [](VehicleSimulation& v) { return Wheel(v, 2).settings.damperBumpForce; }, 0.0f},
    {"wheel 2 damperReboundForce nan", [](VehicleSimulation& v) { Wheel(v, 2).settings.damperReboundForce = NAN; },
     [](VehicleSimulation& v) { return Wheel(v, 2).settings.damperReboundForce; }, 0.0f},
    {"wheel 3 depenetrationSpring 2", [](VehicleSimulation& v) { Wheel(v, 3).settings.depenetrationSpring = 2.0f; },
     [](VehicleSimulation& v) { return Wheel(v, 3).settings.depenetrationSpring; }, 1.0f},
    {"wheel 3 depenetrationDamping nan", [](VehicleSimulation& v) { Wheel(v, 3).settings.depenetrationDamping = NAN; },
     [](VehicleSimulation& v) { return Wheel(v, 3).settings.depenetrationDamping; }, 0.0f},
    {"wheel 0 maxBrakeTorqueNm nan", [](VehicleSimulation& v) { Wheel(v, 0).settings.maxBrakeTorqueNm = NAN; },
     [](VehicleSimulation& v) { return Wheel(v, 0).settings.maxBrakeTorqueNm; }, 0.0f},
    {"wheel 2 maxHandbrakeTorqueNm -1", [](VehicleSimulation& v) { Wheel(v, 2).settings.maxHandbrakeTorqueNm = -1.0f; },
     [](VehicleSimulation& v) { return Wheel(v, 2).settings.maxHandbrakeTorqueNm; }, 0.0f},
    {"wheel 1 maxSteerAngleDeg inf", [](VehicleSimulation& v) { Wheel(v, 1).settings.maxSteerAngleDeg = INFINITY; },
     [](VehicleSimulation& v) { return Wheel(v, 1).settings.maxSteerAngleDeg; }, 0.0f},
    {"wheel 0 forwardFriction.slipCoefficient 0 ",
     [](VehicleSimulation& v) { Wheel(v, 0).settings.forwardFriction.slipCoefficient = 0.0f; },
     [](VehicleSimulation& v) { return Wheel(v, 0).settings.forwardFriction.slipCoefficient; }, 0.05f},
    {"wheel 1 sidewaysFriction.forceCoefficient nan",
     [](VehicleSimulation& v) { Wheel(v, 1).settings.sidewaysFriction.forceCoefficient = NAN; },
     [](VehicleSimulation& v) { return Wheel(v, 1).settings.sidewaysFriction.forceCoefficient; }, 1.0f},
    {"wheel 2 scanResolutionForward 0 ", [](VehicleSimulation& v) { Wheel(v, 2).settings.scanResolutionForward = 0; },
     [](VehicleSimulation& v) { return static_cast<float>(Wheel(v, 2).settings.scanResolutionForward); }, 1.0f},
    {"wheel 3 scanResolutionSide 40", [](VehicleSimulation& v) { Wheel(v, 3).settings.scanResolutionSide = 40; },
     [](VehicleSimulation& v) { return static_cast<float>(Wheel(v, 3).settings.scanResolutionSide); }, 9.0f},
    {"aeroDragNsPerM2 -1", [](VehicleSimulation& v) { v.settings.aeroDragNsPerM2 = -1.0f; },
     [](VehicleSimulation& v) { return v.settings.aeroDragNsPerM2; }, 0.0f},
    {"steerSpeedDegPerS nan", [](VehicleSimulation& v) { v.settings.steerSpeedDegPerS = NAN; },
     [](VehicleSimulation& v) { return v.settings.steerSpeedDegPerS; }, 0.0f},
    {"solverIterations 0 ", [](VehicleSimulation& v) { v.settings.solverIterations = 0; },
     [](VehicleSimulation& v) { return static_cast<float>(v.settings.solverIterations); }, 1.0f},
    {"ackermann nan", [](VehicleSimulation& v) { v.settings.ackermann = NAN; },
     [](VehicleSimulation& v) { return v.settings.ackermann; }, 0.0f},
    {"steerComplianceDegPerKN -0.6", [](VehicleSimulation& v) { v.settings.steerComplianceDegPerKN = -0.6f; },
     [](VehicleSimulation& v) { return v.settings.steerComplianceDegPerKN; }, 0.0f},
    {"hillHoldS inf", [](VehicleSimulation& v) { v.settings.hillHoldS = INFINITY; },
     [](VehicleSimulation& v) { return v.settings.hillHoldS; }, 0.0f},
    {"engine inertiaKgM2 0 ", [](VehicleSimulation& v) { v.engine.settings.inertiaKgM2 = 0.0f; },
     [](VehicleSimulation& v) { return v.engine.settings.inertiaKgM2; }, 0.01f},
    {"engine inertiaKgM2 nan", [](VehicleSimulation& v) { v.engine.settings.inertiaKgM2 = NAN; },
     [](VehicleSimulation& v) { return v.engine.settings.inertiaKgM2; }, 0.25f},
    {"gearbox finalRatio 0 ", [](VehicleSimulation& v) { v.transmission.settings.finalRatio = 0.0f; },
     [](VehicleSimulation& v) { return v.transmission.settings.finalRatio; }, 1.0f},
    {"gearbox finalRatio -4.1", [](VehicleSimulation& v) { v.transmission.settings.finalRatio = -4.1f; },
     [](VehicleSimulation& v) { return v.transmission.settings.finalRatio; }, 4.1f},
    {"gearbox efficiency 0 ", [](VehicleSimulation& v) { v.transmission.settings.efficiency = 0.0f; },
     [](VehicleSimulation& v) { return v.transmission.settings.efficiency; }, 0.1f},
    {"transfer case lowRatio nan", [](VehicleSimulation& v) { v.transferCase.settings.lowRatio = NAN; },
     [](VehicleSimulation& v) { return v.transferCase.settings.lowRatio; }, 1.0f},
    {"wheel group 'front' steerCoefficient nan", [](VehicleSimulation& v) { v.WheelGroups()[0].steerCoefficient = NAN; },
     [](VehicleSimulation& v) { return v.WheelGroups()[0].steerCoefficient; }, 0.0f},
    {"wheel group 'rear' antiRollStiffness -5", [](VehicleSimulation& v) { v.WheelGroups()[1].antiRollStiffness = -5.0f; },
     [](VehicleSimulation& v) { return v.WheelGroups()[1].antiRollStiffness; }, 0.0f},
    {"differential 'center' torqueSplit nan",
     [](VehicleSimulation& v) { v.Differentials()[2].settings.torqueSplit = NAN; },
     [](VehicleSimulation& v) { return v.Differentials()[2].settings.torqueSplit; }, 0.5f},
    {"differential 'rear' stiffness 3", [](VehicleSimulation& v) { v.Differentials()[1].settings.stiffness = 3.0f; },
     [](VehicleSimulation& v) { return v.Differentials()[1].settings.stiffness; }, 1.0f},
    {"differential 'front' preloadNm -10", [](VehicleSimulation& v) { v.Differentials()[0].settings.preloadNm = -10.0f; },
     [](VehicleSimulation& v) { return v.Differentials()[0].settings.preloadNm; }, 0.0f},
    {"tracks turnRateDegPerS nan", [](VehicleSimulation& v) { v.tracks.settings.turnRateDegPerS = NAN; },
     [](VehicleSimulation& v) { return v.tracks.settings.turnRateDegPerS; }, 0.0f},
    {"tracks steerForceN -1", [](VehicleSimulation& v) { v.tracks.settings.steerForceN = -1.0f; },
     [](VehicleSimulation& v) { return v.tracks.settings.steerForceN; }, 0.0f},
};

// Each row gets a world and a truck of its own, because what has already been reported is
// remembered and a shared vehicle would carry that, and the replaced values, into the next row.
TEST(SettingsCheckTest, ABadSettingIsReportedOnceAndTheStepRunsOnASoundValue) {
    for (const BadSetting& c : kBadSettings) {
        SCOPED_TRACE(c.setting);
        PhysicsWorld world;
        test::AddFlatGround(world);
        test::Truck t = test::MakeTruck(world);
        VehicleSimulation& v = *t.vehicle;
        // The warning quotes this name, so it has to be set before the first check runs.
        v.name = "hauler";
        c.spoil(v);
        LogCapture log;
        // Half a second is some 25 steps of 0.02 s, so a check that forgot what it had reported
        // would warn many times over. Full throttle puts load on the engine, gearbox and
        // differentials, so their replaced values are really used.
        test::Simulate(world, v, 0.5f, [](VehicleSimulation& s, float) { s.input.throttleInput = 1.0f; });
        EXPECT_EQ(WarningsAbout(log, std::string("vehicle 'hauler': ") + c.setting), 1u);
        // The line above finds the expected warning; this total shows that the bad value set off
        // no second one about some other setting.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_FLOAT_EQ(c.reached(v), c.sound);
        // Handed over again, the same value is not reported again.
        c.spoil(v);
        // Called directly here, and the steps that follow check again. The total stays at one
        // while the field is sound once more: only the report is held back the second time, never
        // the replacement.
        v.CheckSettings();
        test::Simulate(world, v, 0.5f);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_FLOAT_EQ(c.reached(v), c.sound);
        const Vector3 p = t.body->Position();
        // NaN spreads through arithmetic and does not go away again, so one that reached the
        // forces in any step would still show in the body's position at the end.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

// The counterpart of the table: values at the edge of what is allowed must pass without a warning
// and without being altered. Infinity is accepted for steerSpeedDegPerS although hillHoldS and
// springMaxForce refuse it, so the check can't simply turn away everything that isn't finite.
TEST(SettingsCheckTest, SoundSettingsAreLeftAsTheyAreAndNothingIsReported) {
    PhysicsWorld world;
    test::AddFlatGround(world);
    test::Truck t = test::MakeTruck(world);
    VehicleSimulation& v = *t.vehicle;
    v.settings.steerSpeedDegPerS = INFINITY;  // steering at once is a choice, not a mistake
    t.fl->settings.springMaxLength = 0.0f;    // a wheel without travel
    v.transmission.settings.efficiency = 1.0f;
    // A copy taken before the first step, from a wheel this test leaves alone. A reference would
    // follow any change and the comparisons below would prove nothing.
    const WheelSettings before = t.rl->settings;
    LogCapture log;
    test::Simulate(world, v, 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    // Exact comparison, here and below, because a value that is left alone must come back
    // unchanged and not merely close.
    EXPECT_EQ(v.settings.steerSpeedDegPerS, INFINITY);
    EXPECT_EQ(t.fl->settings.springMaxLength, 0.0f);
    EXPECT_EQ(t.rl->settings.radius, before.radius);
    EXPECT_EQ(t.rl->settings.massKg, before.massKg);
    EXPECT_EQ(t.rl->settings.maxHandbrakeTorqueNm, before.maxHandbrakeTorqueNm);
}

// No step is run and CheckSettings isn't called, so both replacements and both warnings can only
// come from the two Add calls themselves.
TEST(SettingsCheckTest, AWheelAndADifferentialAreCheckedAsTheyAreAdded) {
    PhysicsWorld world;
    test::AddFlatGround(world);
    test::Truck t = test::MakeTruck(world);
    VehicleSimulation& v = *t.vehicle;
    v.name = "hauler";
    LogCapture log;
    WheelSettings spare;
    spare.radius = -0.4f;
    // The truck already has wheels 0 to 3, so this one becomes wheel 4, the number its warning
    // carries and the one the differential below links to. It therefore has to be added first.
    WheelSimulation& added = v.AddWheel(spare);
    EXPECT_EQ(added.settings.radius, 0.05f);
    // The third value is the stiffness, the only bad one here. The fields are filled by position,
    // so a change to their order in DifferentialSettings would move the NaN to another setting.
    DifferentialSettings d{"extra", DifferentialType::LimitedSlip, NAN, 0.5f, 50.0f, DrivetrainLink::Wheel(0),
                           DrivetrainLink::Wheel(4)};
    EXPECT_EQ(v.AddDifferential(d).settings.stiffness, 0.0f);
    EXPECT_EQ(WarningsAbout(log, "vehicle 'hauler': wheel 4 radius -0.4"), 1u);
    EXPECT_EQ(WarningsAbout(log, "vehicle 'hauler': differential 'extra' stiffness nan"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

// What is remembered is the setting together with its value. Checking 0, NaN and 0 again gives two
// warnings: NaN is new after 0, and the second 0 is still known although NaN came in between, so
// keeping just the last value would not do.
TEST(SettingsCheckTest, AnotherBadValueOfTheSameSettingIsReportedToo) {
    PhysicsWorld world;
    test::AddFlatGround(world);
    test::Truck t = test::MakeTruck(world);
    VehicleSimulation& v = *t.vehicle;
    LogCapture log;
    t.fr->settings.radius = 0.0f;
    v.CheckSettings();
    t.fr->settings.radius = NAN;
    v.CheckSettings();
    t.fr->settings.radius = 0.0f;
    v.CheckSettings();
    EXPECT_EQ(WarningsAbout(log, "wheel 1 radius 0 "), 1u);
    EXPECT_EQ(WarningsAbout(log, "wheel 1 radius nan"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

// The controller hands its fields over before every physics step: a bad one is reported once, under
// the vehicle object's name, and the simulation runs on the sound value. The vehicle's settings
// field keeps what was written into it; the drivetrain pieces come back from the simulation, sound.
TEST(SettingsCheckTest, TheControllersHandOverIsCheckedAndReportedOnce) {
    HeadlessRuntime rt;
    GameObject* ground = GameObject::Create("Ground");
    // The box is 1 m thick and its centre lies 0.5 m down, which puts the top of the ground at y =
    // 0.
    ground->AttachComponent<BoxCollider>()->size = Vector3(200.0f, 1.0f, 200.0f);
    ground->transform()->SetLocalPosition(Vector3(0.0f, -0.5f, 0.0f));
    GameObject* root = GameObject::Create("Hauler");
    root->transform()->SetLocalPosition(Vector3(0.0f, 0.8f, 0.0f));
    root->AttachComponent<Rigidbody>()->mass = 2000.0f;
    GameObject* chassis = GameObject::Create("Chassis", root->transform());
    chassis->transform()->SetLocalPosition(Vector3(0.0f, 0.65f, 0.0f));
    chassis->AttachComponent<BoxCollider>()->size = Vector3(1.9f, 0.9f, 4.4f);
    auto* vc = root->AttachComponent<VehicleController>();
    vc->input.automaticInputFromProviders = false;
    // Both bad values are written before the runtime first runs, so the very first hand-over
    // already carries them.
    vc->engine.settings.inertiaKgM2 = NAN;
    vc->settings.aeroDragNsPerM2 = -1.0f;
    const Vector3 places[] = {{-0.85f, 0.25f, 1.45f}, {0.85f, 0.25f, 1.45f}, {-0.85f, 0.25f, -1.45f}, {0.85f, 0.25f, -1.45f}};
    WheelController* first = nullptr;
    for (const Vector3& p : places) {
        GameObject* w = GameObject::Create("Wheel", root->transform());
        w->transform()->SetLocalPosition(p);
        auto* wc = w->AttachComponent<WheelController>();
        wc->settings.radius = 0.42f;
        wc->settings.springMaxForce = 22000.0f;
        // The first wheel made is the one the warning calls wheel 0, so the order of creation
        // matters to the text expected below.
        if (!first) first = wc;
    }
    first->settings.massKg = 0.0f;
    LogCapture log;
    rt.RunFor(1.0);
    // An assertion and not an expectation, since the lines below go through this pointer and must
    // not be reached when it is null.
    ASSERT_NE(vc->Simulation(), nullptr);
    EXPECT_EQ(WarningsAbout(log, "vehicle 'Hauler': engine inertiaKgM2 nan"), 1u);
    EXPECT_EQ(WarningsAbout(log, "vehicle 'Hauler': wheel 0 massKg 0 "), 1u);
    EXPECT_EQ(WarningsAbout(log, "vehicle 'Hauler': aeroDragNsPerM2 -1"), 1u);
    // One warning for each of the three spoiled fields over a whole second of hand-overs.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
    EXPECT_EQ(vc->Simulation()->engine.settings.inertiaKgM2, 0.25f);
    EXPECT_EQ(vc->engine.settings.inertiaKgM2, 0.25f);
    EXPECT_EQ(vc->Simulation()->settings.aeroDragNsPerM2, 0.0f);
    // The field still holds -1, so every hand-over brings the bad value again. It is the memory of
    // what was reported that keeps this at one warning, whereas the engine's field above has been
    // overwritten with 0.25 and is no longer bad.
    EXPECT_EQ(vc->settings.aeroDragNsPerM2, -1.0f);
    EXPECT_EQ(first->settings.massKg, 1.0f);  // the wheel component is the simulation's wheel
    EXPECT_TRUE(std::isfinite(root->transform()->position().y));
}

}  // namespace
}  // namespace eng
