/*
 * Checks the drivetrain's parts one by one as plain calculations, with no vehicle, scene or
 * runtime. Each test fills in a part's settings, feeds it speeds, pedal positions or time steps
 * and compares the result, mostly from a table of cases. Engine and transmission carry state from
 * one update to the next, so the order of calls matters there. Several tests also feed NaN, zero
 * or out-of-range input and expect a defined fallback.
 */
#include "platform/vehiclephysics/Clutch.h"
#include "platform/vehiclephysics/Curve.h"
#include "platform/vehiclephysics/Engine.h"
#include "platform/vehiclephysics/FrictionPreset.h"
#include "platform/vehiclephysics/TransferCase.h"
#include "platform/vehiclephysics/Transmission.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eng {
namespace {

TEST(EngineTest, TorqueCurveComesFromPowerAndMaximumSpeed) {
    struct Case {
        float kw, maxRpm;
    } cases[] = {{150.0f, 6000.0f}, {90.0f, 4200.0f}, {400.0f, 7500.0f}};
    for (const Case& c : cases) {
        Engine e;
        e.settings.maxPowerKW = c.kw;
        e.settings.maxRpm = c.maxRpm;
        // For 150 kW and 6000 rpm the peak lies at 5400 rpm. That is about 565.5 rad/s, so the
        // torque there must be close to 150000 / 565.5 = 265 Nm. The factor 0.10471976 is 2 pi /
        // 60, from rpm to radians per second.
        const float peakRpm = e.PowerPeakRpm();
        EXPECT_FLOAT_EQ(peakRpm, 0.9f * c.maxRpm);
        // At the power peak, torque x speed is the rated power.
        EXPECT_NEAR(e.MaxTorqueAt(peakRpm) * peakRpm * 0.10471976f / 1000.0f, c.kw, c.kw * 1e-3f);
        // Power at any other speed is below the peak.
        for (float f : {0.2f, 0.5f, 0.8f, 1.05f}) {
            // The factor 1.05 samples the far side of the peak, at 1.05 x 0.9 = 0.945 of the
            // maximum speed, where torque is not yet zero.
            const float rpm = peakRpm * f;
            if (rpm > c.maxRpm) continue;
            EXPECT_LT(e.MaxTorqueAt(rpm) * rpm * 0.10471976f / 1000.0f, c.kw) << f;
        }
        // Torque peaks at half the power-peak speed.
        EXPECT_GT(e.PeakTorque(), e.MaxTorqueAt(peakRpm * 0.3f));
        EXPECT_GT(e.PeakTorque(), e.MaxTorqueAt(peakRpm * 0.7f));
        EXPECT_EQ(e.MaxTorqueAt(c.maxRpm + 1.0f), 0.0f);
        EXPECT_EQ(e.MaxTorqueAt(-5.0f), 0.0f);
        // NaN is not equal to itself, so this passes only if the engine turns the bad speed into a
        // real zero.
        EXPECT_EQ(e.MaxTorqueAt(NAN), 0.0f);
    }
}

TEST(EngineTest, IdleHoldRevLimiterAndStopping) {
    Engine e;
    e.settings.runningAtStart = true;
    e.settings.revLimiterRpm = 5400.0f;
    e.settings.revLimiterCutoffS = 0.08f;
    e.Update(0.02f);
    ASSERT_TRUE(e.IsRunning());
    e.SetAngularVelocity(500.0f * 0.10471976f);  // well under idle
    EXPECT_GT(e.TorqueFor(0.0f), 0.0f);          // the idle control pushes it back up
    e.SetAngularVelocity(3000.0f * 0.10471976f);
    EXPECT_LT(e.TorqueFor(0.0f), 0.0f);          // off throttle it drags
    EXPECT_GT(e.TorqueFor(1.0f), 0.0f);
    // 50 rpm above the limiter. The update after it is what notices the speed and starts the cut.
    e.SetAngularVelocity(5450.0f * 0.10471976f);
    e.Update(0.02f);
    EXPECT_TRUE(e.IsLimiting());
    EXPECT_LT(e.TorqueFor(1.0f), 0.0f);  // fuel is cut
    // Falling below the limit does not end the cut early. Three updates make 0.06 s and the
    // limiter still holds; the fourth reaches 0.08 s.
    e.SetAngularVelocity(4000.0f * 0.10471976f);
    for (int i = 0; i < 3; ++i) e.Update(0.02f);
    EXPECT_TRUE(e.IsLimiting());
    e.Update(0.02f);
    EXPECT_FALSE(e.IsLimiting());  // the cut lasts 0.08 s
    e.Stop();
    EXPECT_LE(e.TorqueFor(1.0f), 0.0f);
}

TEST(TransmissionTest, GearNamesAndClampedShifts) {
    Transmission t;
    t.settings.type = TransmissionType::Manual;
    // With no duration a shift completes inside the call, so the gear can be checked without any
    // update.
    t.settings.shiftDurationS = 0.0f;
    t.settings.gearing.forwardRatios = {4.0f, 2.0f, 1.0f};
    t.settings.gearing.reverseRatios = {-3.5f};
    // Requests beyond either end settle on the last gear there: 9 becomes 3 and -4 becomes -1.
    // Neutral has ratio 0, which passes no drive.
    struct Case {
        int request, gear;
        const char* name;
        float ratio;
    } cases[] = {{1, 1, "1", 4.0f}, {3, 3, "3", 1.0f}, {9, 3, "3", 1.0f}, {0, 0, "N", 0.0f},
                 {-1, -1, "R", -3.5f}, {-4, -1, "R", -3.5f}};
    for (const Case& c : cases) {
        t.ShiftInto(c.request);
        EXPECT_EQ(t.Gear(), c.gear) << c.request;
        EXPECT_EQ(t.GearName(), c.name) << c.request;
        EXPECT_FLOAT_EQ(t.GearRatio(), c.ratio) << c.request;
    }
    // The first reverse gear is named plain "R"; a number is added from the second one on.
    t.settings.gearing.reverseRatios = {-3.5f, -2.0f};
    t.ShiftInto(-2);
    EXPECT_EQ(t.GearName(), "R2");
}

TEST(TransmissionTest, AShiftTakesItsDurationWithoutDrive) {
    Transmission t;
    t.settings.type = TransmissionType::Manual;
    t.settings.shiftDurationS = 0.3f;
    t.ShiftInto(1);
    int steps = 0;
    // The cap on steps ends the loop if the shift never completes, and the count check below then
    // fails.
    while (t.IsShifting() && steps < 100) {
        EXPECT_EQ(t.GearRatio(), 0.0f);
        EXPECT_EQ(t.Gear(), 0);  // the old gear shows until it is done
        t.Update(0.02f, 0.0f, 0.0f, 0.0f, 0.0f, 6000.0f);
        ++steps;
    }
    EXPECT_EQ(steps, 15);  // 0.3 s at 0.02 s
    EXPECT_EQ(t.Gear(), 1);
    // The gearing is left at its defaults here, so only the sign of the ratio is checked.
    EXPECT_GT(t.GearRatio(), 0.0f);
}

TEST(TransmissionTest, AutomaticShiftsOnItsRpmThresholds) {
    struct Case {
        TransmissionType type;
        int from;
        float rpm;
        int to;
    } cases[] = {
        {TransmissionType::Automatic, 2, 4500.0f, 3},
        {TransmissionType::Automatic, 2, 9000.0f, 4},  // skips a gear that would still over-rev
        {TransmissionType::AutomaticSequential, 2, 9000.0f, 3},
        {TransmissionType::Automatic, 3, 3000.0f, 3},
        {TransmissionType::Automatic, 4, 1000.0f, 2},
        {TransmissionType::AutomaticSequential, 4, 1000.0f, 3},
        {TransmissionType::Manual, 2, 9000.0f, 2},
        {TransmissionType::External, 2, 9000.0f, 2},
    };
    // Worked through for second gear at 9000 rpm: third would give 9000 x 1.6 / 2.5 = 5760, still
    // over 4200, while fourth gives 3600, so the automatic goes to fourth. From fourth at 1000
    // rpm, third gives only 1600, below 1800, and second gives 2500. The sequential type moves one
    // gear at a time, and the manual and external types ignore the thresholds.
    for (const Case& c : cases) {
        Transmission t;
        t.settings.type = c.type;
        // Without shift time or hold time, a single update is enough to show the decision.
        t.settings.shiftDurationS = 0.0f;
        t.settings.shiftHoldS = 0.0f;
        t.settings.upShiftRpm = 4200.0f;
        t.settings.downShiftRpm = 1800.0f;
        t.settings.gearing.forwardRatios = {4.0f, 2.5f, 1.6f, 1.0f, 0.8f};
        t.ShiftInto(c.from);
        t.Update(0.02f, c.rpm, 15.0f, 0.5f, 0.0f, 6000.0f);
        EXPECT_EQ(t.Gear(), c.to) << static_cast<int>(c.type) << " from " << c.from << " at " << c.rpm;
    }
}

TEST(ClutchTest, AutomaticBitesWithEngineSpeedAndManualFollowsThePedal) {
    Clutch c;
    c.settings.engageStartRpm = 1000.0f;
    c.settings.engageFullRpm = 2000.0f;
    struct Case {
        float engineRpm, gearboxRpm;
        bool engaged;
        float expected;
    } cases[] = {{800.0f, 0.0f, true, 0.0f}, {1500.0f, 0.0f, true, 0.5f}, {900.0f, 2500.0f, true, 1.0f},
                 {3000.0f, 0.0f, false, 0.0f}};
    // Engagement rises evenly between the two speeds, so 1500 rpm gives 500 / 1000 = 0.5. A
    // gearbox turning at 2500 rpm closes the clutch fully even with the engine at 900, and a
    // released clutch stays at 0 whatever the speed.
    for (const Case& k : cases) {
        c.Update(k.engineRpm, k.gearboxRpm, 0.0f, k.engaged);
        EXPECT_FLOAT_EQ(c.Engagement(), k.expected);
    }
    c.settings.automatic = false;
    // In manual mode the pedal alone counts: 1 - 0.25 = 0.75, although 800 rpm would give 0 in
    // automatic mode. The capacity is then 0.75 x 1.6 x 300 = 360.
    c.Update(800.0f, 0.0f, 0.25f, true);
    EXPECT_FLOAT_EQ(c.Engagement(), 0.75f);
    EXPECT_FLOAT_EQ(c.Capacity(300.0f), 0.75f * 1.6f * 300.0f);
}

TEST(TransferCaseTest, LowRangeUsesItsRatioAndBadRatiosFallBackToDirect) {
    TransferCase tc;
    tc.settings.lowRatio = 2.72f;
    // Low range is off, so the low ratio set above has no effect yet.
    EXPECT_FLOAT_EQ(tc.Ratio(), 1.0f);
    tc.lowRange = true;
    EXPECT_FLOAT_EQ(tc.Ratio(), 2.72f);
    // Low range stays selected from here on, so a result of 1 can only come from rejecting the
    // ratio.
    tc.settings.lowRatio = 0.0f;
    EXPECT_FLOAT_EQ(tc.Ratio(), 1.0f);
    tc.settings.lowRatio = NAN;
    EXPECT_FLOAT_EQ(tc.Ratio(), 1.0f);
}

TEST(CurveTest, InterpolatesBetweenSortedKeysAndIsFlatOutside) {
    // The keys are given out of order and one has no valid position; that one is dropped, which
    // leaves three.
    const Curve c({{1.0f, 10.0f}, {0.0f, 0.0f}, {2.0f, 14.0f}, {NAN, 3.0f}});
    ASSERT_EQ(c.Keys().size(), 3u);
    struct Case {
        float x, y;
    } cases[] = {{-1.0f, 0.0f}, {0.5f, 5.0f}, {1.5f, 12.0f}, {3.0f, 14.0f}};
    // At 1.5 the value lies halfway between 10 and 14, which is 12. Outside the keys the nearest
    // end value holds, 0 on the left and 14 on the right.
    for (const Case& k : cases) EXPECT_FLOAT_EQ(c.Evaluate(k.x), k.y) << k.x;
    EXPECT_FLOAT_EQ(Curve().Evaluate(0.37f), 0.37f);  // empty: proportional
}

TEST(FrictionPresetTest, GripRisesToAPeakFallsPastItAndPerLoadFallsWithLoad) {
    FrictionPreset p;
    p.peakGrip = 1.0f;
    p.slideGrip = 0.6f;
    struct Case {
        float slip, share;
    } cases[] = {{0.0f, 0.0f}, {-0.2f, 0.325f}, {0.4f, 0.65f}, {1.0f, 1.0f}, {2.5f, 0.8f}, {10.0f, 0.6f}, {INFINITY, 0.6f}};
    // The sign of the slip is ignored. Up to 0.4 the share follows the initial slope, 1.625 x 0.2
    // = 0.325 and 1.625 x 0.4 = 0.65; at 2.5 it is halfway from the peak of 1 down to the sliding
    // 0.6, and infinite slip gives the sliding share.
    for (const Case& c : cases) EXPECT_NEAR(p.ShareAt(c.slip), c.share, 1e-5f) << c.slip;
    EXPECT_NEAR(p.InitialSlope(), 1.625f, 1e-4f);
    // A curve given as data replaces the standard shape.
    p.slipCurve.SetKeys({{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 0.5f}});
    // Halfway between the keys at 1 and 2, so (1 + 0.5) / 2 = 0.75. The initial slope now comes
    // from the first two keys as well.
    EXPECT_FLOAT_EQ(p.ShareAt(1.5f), 0.75f);
    EXPECT_FLOAT_EQ(p.InitialSlope(), 1.0f);
    // Grip per unit load: nominal at the nominal load, less above it, more below, within bounds.
    EXPECT_FLOAT_EQ(p.PeakGripAt(p.nominalLoadN), 1.0f);
    EXPECT_LT(p.PeakGripAt(2.0f * p.nominalLoadN), 0.9f);
    EXPECT_GT(p.PeakGripAt(0.5f * p.nominalLoadN), 1.05f);
    // Even at a hundred times the nominal load the grip stops falling at a lower bound, and a NaN
    // load counts as nominal.
    EXPECT_GE(p.PeakGripAt(100.0f * p.nominalLoadN), 0.5f);
    EXPECT_FLOAT_EQ(p.PeakGripAt(NAN), 1.0f);
    const auto standard = GroundDetectionPreset::Standard();
    // With no surface given, the standard preset still returns a usable friction preset, so
    // callers get a default and not null.
    EXPECT_EQ(standard->Resolve(nullptr)->name, "DefaultTireFrictionPreset");
}

}  // namespace
}  // namespace eng
