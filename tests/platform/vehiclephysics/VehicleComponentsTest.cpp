/*
 * Checks vehicles assembled from game objects and components, as opposed to a bare simulation, by
 * running them in a headless runtime and reading back both the components and the simulation
 * behind them. The driving tests share a flat runway and a four-wheeled truck, and take their
 * input from a scripted provider or from values written straight to the controller. The simulation
 * is there only once the runtime has run, so each of those tests runs for a moment before it looks
 * at it. The last two tests need no runtime: they read JSON into components standing alone and
 * compare fields, or the text written back from a copy.
 */
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/physics/Collider.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/VehicleInputProviderBase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eng {
namespace {

// Stands in for a player: the vehicle polls the overrides, which hand back whatever the test last
// stored in the fields. Nothing resets a field after it is read, so a test that wants a single
// press must lower shiftUp itself.
class TestDriver : public VehicleInputProviderBase {
    ENG_COMPONENT(TestDriver)
    float throttle = 0.0f;
    float brakes = 0.0f;
    float steering = 0.0f;
    bool shiftUp = false;
    float Throttle() override { return throttle; }
    float Brakes() override { return brakes; }
    float Steering() override { return steering; }
    bool ShiftUp() override { return shiftUp; }
};

// 64 m wide and 1 km long along z, centred on the origin, its surface at y = 0.
GameObject* MakeRunway() {
    // Samples are posts and not cells: 9 posts make 8 gaps of 8 m, 64 m across, and 126 posts make
    // 125 gaps, 1,000 m along.
    auto hf = std::make_shared<HeightfieldData>();
    hf->samplesX = 9;
    hf->samplesZ = 126;
    hf->spacingX = hf->spacingZ = 8.0f;
    hf->heights.assign(static_cast<size_t>(hf->samplesX * hf->samplesZ), 0.0f);
    GameObject* go = GameObject::Create("Runway");
    go->tag = "Ground";
    // The samples run from the object's corner towards +x and +z, so half the size is taken off
    // each axis to bring the origin to the middle.
    go->transform()->SetLocalPosition(Vector3(-32.0f, 0.0f, -500.0f));
    go->AttachComponent<HeightfieldCollider>()->terrainData = hf;
    return go;
}

// Root with the body, a chassis box on a child, four wheels in order FL, FR, RL, RR, each with
// a visual under it: the tree a vehicle template is made of.
GameObject* MakeTruck(const Vector3& at) {
    GameObject* root = GameObject::Create("Truck");
    root->transform()->SetLocalPosition(at);
    auto* rb = root->AttachComponent<Rigidbody>();
    rb->mass = 2000.0f;
    // In the root's frame, 0.3 m below the middle of the chassis box, which makes the truck harder
    // to tip than the box's own centre would.
    rb->SetMassCentre(Vector3(0.0f, 0.35f, 0.0f));
    GameObject* chassis = GameObject::Create("Chassis", root->transform());
    chassis->layer = 8;
    chassis->transform()->SetLocalPosition(Vector3(0.0f, 0.65f, 0.0f));
    chassis->AttachComponent<BoxCollider>()->size = Vector3(1.9f, 0.9f, 4.4f);

    auto* vc = root->AttachComponent<VehicleController>();
    vc->input.automaticInputFromProviders = true;
    vc->settings.aeroDragNsPerM2 = 1.6f;
    vc->engine.settings.maxPowerKW = 120.0f;
    vc->engine.settings.maxRpm = 5000.0f;
    vc->engine.settings.revLimiterRpm = 4400.0f;
    // No test here works a starter, so without this the throttle would have no running engine to
    // act on.
    vc->engine.settings.runningAtStart = true;
    // The gap between the two shift speeds keeps the automatic gearbox from hunting. Changing from
    // 3.8 to 2.3 at 3500 rpm drops the engine to 3500 * 2.3 / 3.8, about 2118 rpm, and the later
    // gears drop it less, so each upshift lands above the 1500 rpm downshift. Keep that true when
    // changing the ratios. The upshift must also stay below the rev limiter, or the engine may
    // never reach it.
    vc->transmission.settings.upShiftRpm = 3500.0f;
    vc->transmission.settings.downShiftRpm = 1500.0f;
    vc->transmission.settings.gearing.forwardRatios = {3.8f, 2.3f, 1.5f, 1.05f, 0.8f};
    // With first gear this gives 3.8 * 4.1 = 15.58 engine turns to a wheel turn. Leaving out any
    // transfer case ratio, 3500 rpm is then about 225 rpm at the wheel, or 9.9 m/s on a 0.42 m
    // tyre.
    vc->transmission.settings.finalRatio = 4.1f;

    GameObject* wheelsRoot = GameObject::Create("Wheels", root->transform());
    const struct {
        const char* name;
        float x, z;
        WheelSide side;
    } places[] = {{"FL", -0.85f, 1.45f, WheelSide::Left},
                  {"FR", 0.85f, 1.45f, WheelSide::Right},
                  {"RL", -0.85f, -1.45f, WheelSide::Left},
                  {"RR", 0.85f, -1.45f, WheelSide::Right}};
    std::vector<WheelController*> wheels;
    for (const auto& p : places) {
        GameObject* w = GameObject::Create(p.name, wheelsRoot->transform());
        w->transform()->SetLocalPosition(Vector3(p.x, 0.25f, p.z));
        GameObject* visual = GameObject::Create("Visual", w->transform());
        auto* wc = w->AttachComponent<WheelController>();
        // The visual has to be a child and not the wheel object itself: the wheel object marks the
        // mount point on the body, while the visual is moved down from it by the spring length.
        wc->visual = visual->transform();
        wc->settings.side = p.side;
        wc->settings.radius = 0.42f;
        wc->settings.springMaxLength = 0.3f;
        // At rest each wheel carries about 4,900 N of the 2,000 kg, under a quarter of this, which
        // leaves room for the load to shift under drive and braking.
        wc->settings.springMaxForce = 22000.0f;
        wc->settings.damperBumpForce = 4000.0f;
        wc->settings.damperReboundForce = 3500.0f;
        wc->settings.maxBrakeTorqueNm = 3500.0f;
        wheels.push_back(wc);
    }
    // The groups and the differentials below both lean on the order of places: 0 and 1 are the
    // front pair, 2 and 3 the rear pair.
    vc->wheelGroups = {{"front", wheels[0], wheels[1], false, 1.0f}, {"rear", wheels[2], wheels[3], true, 0.0f}};
    // Links go by index: Wheel(i) counts in the order the wheels were made, Diff(i) in the order
    // of this list. The centre one feeds entries 0 and 1, so moving an entry means renumbering the
    // links and the root below.
    vc->differentials = {
        {"front", DifferentialType::Open, 0.4f, 0.5f, 50.0f, DrivetrainLink::Wheel(0), DrivetrainLink::Wheel(1)},
        {"rear", DifferentialType::Open, 0.4f, 0.5f, 50.0f, DrivetrainLink::Wheel(2), DrivetrainLink::Wheel(3)},
        {"center", DifferentialType::Open, 0.4f, 0.5f, 50.0f, DrivetrainLink::Diff(0), DrivetrainLink::Diff(1)},
    };
    vc->drivetrainRoot = DrivetrainLink::Diff(2);
    return root;
}

TEST(VehicleComponents, BuiltFromComponentsItDrivesUnderThrottleAndStopsUnderBrake) {
    HeadlessRuntime rt;
    MakeRunway();
    // At full droop the tyres' lowest point is 0.8 + 0.25 - 0.3 - 0.42 = 0.33 m above the runway,
    // so the truck starts clear of the ground and drops onto its wheels.
    GameObject* truck = MakeTruck(Vector3(0.0f, 0.8f, 0.0f));
    // The driver sits on an object of its own, outside the truck's tree, so its input arrives only
    // if the controller finds providers beyond its own hierarchy.
    auto* driver = GameObject::Create("Driver")->AttachComponent<TestDriver>();
    auto* vc = truck->FindComponent<VehicleController>();
    rt.RunFor(1.0);  // settles on its springs
    // Asserted, not just expected, because the lines below index the wheels and would read past
    // the end if they were absent.
    ASSERT_NE(vc->Simulation(), nullptr);
    ASSERT_EQ(vc->Wheels().size(), 4u);
    EXPECT_EQ(vc->Wheels()[0]->gameObject->name, "FL");
    EXPECT_EQ(vc->PowertrainWheels().size(), 4u);
    for (WheelController* w : vc->Wheels()) EXPECT_TRUE(w->isGrounded) << w->gameObject->name;
    // Taken after settling, so that any shift during the drop does not count as distance driven.
    const float startZ = truck->transform()->position().z;

    driver->throttle = 1.0f;
    rt.RunFor(6.0);
    EXPECT_GT(vc->ForwardVelocity(), 8.0f);
    EXPECT_GT(truck->transform()->position().z - startZ, 20.0f);
    EXPECT_GT(vc->engine.Rpm(), 1000.0f);
    EXPECT_GE(vc->transmission.Gear(), 2);  // it shifted up on its own
    // Index 2 is a rear wheel. At the 8 m/s asked for above, a 0.42 m tyre rolls at about 19
    // rad/s, or 182 rpm, so both bounds leave a wide margin.
    EXPECT_GT(vc->Wheels()[2]->angularVelocity, 10.0f);
    EXPECT_GT(vc->Wheels()[2]->Rpm(), 100.0f);
    // The visuals sit at their wheels, lowered by the spring travel, and spin.
    for (WheelController* w : vc->Wheels()) {
        const Vector3 wheelAt = w->transform()->position();
        const Vector3 visualAt = w->visual->position();
        EXPECT_NEAR(visualAt.x, wheelAt.x, 0.02f);
        EXPECT_NEAR(visualAt.z, wheelAt.z, 0.02f);
        EXPECT_NEAR(wheelAt.y - visualAt.y, w->springLength, 0.02f);
        EXPECT_NEAR(visualAt.y, 0.42f, 0.06f);  // its centre one radius above the ground
    }

    driver->throttle = 0.0f;
    driver->brakes = 1.0f;
    const float brakingZ = truck->transform()->position().z;
    // Held at a standstill the automatic gearbox would take the brake pedal for reverse: let go then.
    ASSERT_TRUE(rt.RunUntil([&] { return std::fabs(vc->ForwardVelocity()) < 0.2f; }, 6.0));
    // Read while the pedal is still down; once it is released below, neither this flag nor the
    // brake torque would have to hold.
    EXPECT_TRUE(vc->input.brakesEngaged);
    EXPECT_GT(vc->Wheels()[0]->brakeTorque, 0.0f);
    EXPECT_LT(truck->transform()->position().z - brakingZ, 40.0f);
    driver->brakes = 0.0f;
    const float stoppedZ = truck->transform()->position().z;
    // With both pedals up the truck may only settle: a gearbox that had picked reverse, or a drive
    // still pulling, would carry it past the 0.3 m.
    rt.RunFor(1.0);
    EXPECT_NEAR(truck->transform()->position().z, stoppedZ, 0.3f);
    EXPECT_LT(std::fabs(vc->ForwardVelocity()), 0.3f);
}

// Covers edits made while the vehicle is already running. The power, differential type, rear
// steering and radius differ from what MakeTruck set, so a simulation that copied its settings
// only once, at creation, would fail.
TEST(VehicleComponents, SettingsWrittenOnTheComponentReachTheSimulation) {
    HeadlessRuntime rt;
    MakeRunway();
    GameObject* truck = MakeTruck(Vector3(0.0f, 0.8f, 0.0f));
    auto* vc = truck->FindComponent<VehicleController>();
    rt.RunFor(0.5);
    vc->engine.settings.maxPowerKW = 42.0f;
    vc->transmission.settings.type = TransmissionType::Manual;
    vc->transmission.ShiftInto(2);
    vc->FindDifferential("rear")->type = DifferentialType::Locked;
    vc->FindWheelGroup("rear")->steerCoefficient = -0.5f;
    vc->Wheels()[0]->settings.radius = 0.5f;
    rt.RunFor(0.1);
    VehicleSimulation& s = *vc->Simulation();
    EXPECT_FLOAT_EQ(s.engine.settings.maxPowerKW, 42.0f);
    EXPECT_EQ(s.transmission.settings.type, TransmissionType::Manual);
    // The target gear is checked and not the current one, since a shift takes time and may still
    // be under way after 0.1 s.
    EXPECT_EQ(vc->transmission.TargetGear(), 2);
    EXPECT_EQ(s.Differentials()[1].settings.type, DifferentialType::Locked);
    EXPECT_FLOAT_EQ(s.FindWheelGroup("rear")->steerCoefficient, -0.5f);
    EXPECT_FLOAT_EQ(s.Wheels()[0]->settings.radius, 0.5f);
    // Moving a wheel object moves its mount point.
    eng::Transform* moved = vc->Wheels()[1]->transform();
    // Only x changes, from 0.85 to 1.1. The Wheels object has no offset from the root, so the
    // wheel's local x is also the mount point's x in the body's frame.
    moved->SetLocalPosition({1.1f, moved->localPosition().y, moved->localPosition().z});
    rt.RunFor(0.05);
    EXPECT_NEAR(s.Wheels()[1]->settings.mountPoint.x, 1.1f, 1e-4f);
}

// Input is gathered once a frame but used in physics steps, which may come less often. A press
// must therefore be kept as a count until a step takes it, and be taken once only.
TEST(VehicleComponents, OneShotRequestsSurviveFramesWithoutAPhysicsStep) {
    HeadlessRuntime rt;
    MakeRunway();
    GameObject* truck = MakeTruck(Vector3(0.0f, 0.8f, 0.0f));
    auto* vc = truck->FindComponent<VehicleController>();
    // Manual, so that the gearbox picks no gear on its own and the target moves only on a request.
    vc->transmission.settings.type = TransmissionType::Manual;
    auto* driver = GameObject::Create("Driver")->AttachComponent<TestDriver>();
    rt.RunFor(0.5);
    ASSERT_EQ(vc->transmission.TargetGear(), 0);
    // Frames far shorter than the fixed step: the request is read by one and acted on later.
    driver->shiftUp = true;
    rt.Step(0.001);
    driver->shiftUp = false;
    // One shows that the frame read the press and that no physics step has used it up yet. The
    // provider is already back to false, so the shift that follows can only come from this stored
    // count.
    EXPECT_EQ(vc->input.shiftUpRequests, 1);
    rt.Step(0.001);
    rt.RunFor(0.1);
    EXPECT_EQ(vc->transmission.TargetGear(), 1);
    EXPECT_EQ(vc->input.shiftUpRequests, 0);
    // A disabled provider is not asked.
    driver->SetEnabled(false);
    driver->shiftUp = true;
    rt.RunFor(0.1);
    EXPECT_EQ(vc->transmission.TargetGear(), 1);
}

TEST(VehicleComponents, InstantiatedVehicleIsIndependent) {
    HeadlessRuntime rt;
    MakeRunway();
    GameObject* original = MakeTruck(Vector3(0.0f, 0.8f, 0.0f));
    // The original runs first, so the copy is taken from a vehicle that already has a simulation
    // and has to end up with one of its own.
    rt.RunFor(0.2);
    GameObject* copy = Instantiate(original, Vector3(8.0f, 0.8f, 0.0f), Quat::Identity());
    auto* a = original->FindComponent<VehicleController>();
    auto* b = copy->FindComponent<VehicleController>();
    // Providers are off on both, so the throttle written by hand below is an order to one truck
    // alone.
    a->input.automaticInputFromProviders = false;
    b->input.automaticInputFromProviders = false;
    rt.RunFor(0.5);
    ASSERT_NE(b->Simulation(), nullptr);
    EXPECT_NE(a->Simulation(), b->Simulation());
    ASSERT_EQ(b->Wheels().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(b->Wheels()[i]->transform()->IsChildOf(copy->transform()));
        EXPECT_EQ(b->Wheels()[i]->Vehicle(), b);
        EXPECT_NE(b->Wheels()[i], a->Wheels()[i]);
        EXPECT_TRUE(b->Wheels()[i]->visual->IsChildOf(copy->transform()));
    }
    // References inside the controller must be carried over to the copy's own tree; one still
    // pointing at the original's wheel would tie the two vehicles together.
    EXPECT_EQ(b->FindWheelGroup("front")->left.Get(), b->Wheels()[0]);
    EXPECT_FLOAT_EQ(b->engine.settings.maxPowerKW, 120.0f);

    b->input.throttleInput = 1.0f;
    rt.RunFor(4.0);
    EXPECT_GT(b->ForwardVelocity(), 4.0f);
    EXPECT_GT(copy->transform()->position().z, 5.0f);
    EXPECT_LT(std::fabs(a->ForwardVelocity()), 0.1f);
    EXPECT_NEAR(original->transform()->position().z, 0.0f, 0.1f);

    // Destroying the copy leaves the original running alone.
    Destroy(copy);
    rt.RunFor(0.2);
    a->input.throttleInput = 1.0f;
    rt.RunFor(2.0);
    EXPECT_GT(a->ForwardVelocity(), 2.0f);
}

TEST(VehicleComponents, RemovingAWheelControllerKeepsItsObjectAndTheRestDrives) {
    HeadlessRuntime rt;
    MakeRunway();
    GameObject* truck = MakeTruck(Vector3(0.0f, 0.8f, 0.0f));
    auto* vc = truck->FindComponent<VehicleController>();
    vc->input.automaticInputFromProviders = false;
    rt.RunFor(0.5);
    // Fetched before the wheel is destroyed: afterwards the list closes up and index 0 is another
    // wheel.
    GameObject* fl = vc->Wheels()[0]->gameObject;
    Destroy(vc->Wheels()[0]);
    rt.RunFor(0.1);
    ASSERT_EQ(vc->Wheels().size(), 3u);
    EXPECT_FALSE(fl->IsDestroyed());
    // The group itself stays, with an empty left side, in the component and in the simulation
    // alike, so code that walks the groups has to allow for a missing wheel.
    EXPECT_EQ(vc->FindWheelGroup("front")->left.Get(), nullptr);
    EXPECT_EQ(vc->Simulation()->FindWheelGroup("front")->left, nullptr);
    EXPECT_EQ(vc->PowertrainWheels().size(), 3u);
    // On three wheels one of them may hang in the air; open differentials would send it the drive.
    for (DifferentialSettings& d : vc->differentials) d.type = DifferentialType::Locked;
    vc->input.throttleInput = 1.0f;
    rt.RunFor(2.0);
    EXPECT_GT(vc->ForwardVelocity(), 1.0f);
    // The body goes: the simulation with it, and the wheels are let go.
    Destroy(truck->FindComponent<Rigidbody>());
    rt.Step();
    EXPECT_EQ(vc->Simulation(), nullptr);
    EXPECT_EQ(truck->FindComponentBelow<WheelController>()->Vehicle(), nullptr);
    // Nothing is checked after this run; it passes by getting through further frames with a
    // controller and wheels that have no simulation.
    rt.RunFor(0.2);
}

}  // namespace
}  // namespace eng

#include "platform/core/JsonDocument.h"
#include "platform/core/ComponentFields.h"
#include "platform/vehiclephysics/VehicleTypes.h"
#include "platform/physics/Physics.h"

namespace eng {
namespace {

TEST(VehicleComponents, SettingsLoadFromDataByName) {
    // The types are registered before their field chains are looked up by name.
    RegisterPhysicsTypes();
    RegisterVehiclePhysicsTypes();
    EXPECT_FALSE(ComponentFields::Chain("WheelController").empty());
    EXPECT_FALSE(ComponentFields::Chain("BoxCollider").empty());
    JsonDocument doc;
    std::string error;
    size_t at = 0;
    ASSERT_TRUE(doc.Parse(R"({"settings": {"radius": 0.55, "side": 1, "springCurve": [[1, 1], [0, 0.2]],
        "forwardFriction": {"slipCoefficient": 0.9, "forceCoefficient": 1.1}, "groundMask": {"bits": 1024}}})",
                          error, at))
        << error;
    // A component with no game object and no runtime: reading fields needs only the instance, the
    // parsed value and a context that collects the problems.
    WheelController wheel;
    JsonReadContext ctx;
    WheelController::Fields().Read(&wheel, doc.Root(), ctx);
    EXPECT_TRUE(ctx.Problems().empty());
    EXPECT_FLOAT_EQ(wheel.settings.radius, 0.55f);
    EXPECT_EQ(wheel.settings.side, WheelSide::Right);
    ASSERT_EQ(wheel.settings.springCurve.Keys().size(), 2u);
    // The keys come in as (1, 1) then (0, 0.2). Halfway between 0.2 and 1 is 0.6.
    EXPECT_FLOAT_EQ(wheel.settings.springCurve.Evaluate(0.5f), 0.6f);  // keys sorted on reading
    EXPECT_FLOAT_EQ(wheel.settings.forwardFriction.forceCoefficient, 1.1f);
    // The mask holds one bit per layer: 1024 is 1 << 10, so layer 10 is in and layer 0 is out.
    EXPECT_TRUE(wheel.settings.groundMask.Contains(10));
    EXPECT_FALSE(wheel.settings.groundMask.Contains(0));
    // A malformed curve key keeps the curve it had.
    ASSERT_TRUE(doc.Parse(R"({"settings": {"springCurve": [[1, 1, 3]]}})", error, at));
    JsonReadContext quiet;
    // Silences the log for a failure the test provokes on purpose; the problem is still collected,
    // as the last check on this context shows.
    quiet.logWarnings = false;
    WheelController::Fields().Read(&wheel, doc.Root(), quiet);
    EXPECT_EQ(wheel.settings.springCurve.Keys().size(), 2u);
    EXPECT_FALSE(quiet.Problems().empty());

    ASSERT_TRUE(doc.Parse(R"({"engine": {"settings": {"maxPowerKW": 210, "maxRpm": 4200}},
        "transmission": {"settings": {"type": 0, "gearing": {"forwardRatios": [4, 2, 1]}, "finalRatio": 3.9}},
        "differentials": [{"name": "rear", "type": 1, "outputA": {"kind": 1, "index": 2}}],
        "tractionControl": {"enabled": true}, "trailerHitchEnabled": true})",
                          error, at));
    // Enums are stored as numbers, and their meaning depends on the field: type 0 is a manual
    // gearbox in the transmission, type 1 a locked differential. Renumbering an enum would change
    // what existing documents say.
    VehicleController vc;
    JsonReadContext vctx;
    VehicleController::Fields().Read(&vc, doc.Root(), vctx);
    EXPECT_TRUE(vctx.Problems().empty());
    EXPECT_FLOAT_EQ(vc.engine.settings.maxPowerKW, 210.0f);
    EXPECT_EQ(vc.transmission.settings.type, TransmissionType::Manual);
    EXPECT_EQ(vc.transmission.ForwardGearCount(), 3);
    ASSERT_NE(vc.FindDifferential("rear"), nullptr);
    EXPECT_EQ(vc.FindDifferential("rear")->type, DifferentialType::Locked);
    EXPECT_EQ(vc.FindDifferential("rear")->outputA, DrivetrainLink::Wheel(2));
    EXPECT_TRUE(vc.tractionControl.enabled);
    EXPECT_TRUE(vc.trailerHitchEnabled);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Every field a document can set survives a component's copy, so none is lost on Instantiate.
TEST(VehicleComponents, CopiesCarryEveryDocumentField) {
    // Writes the component to text before and after copying and compares the two. A field the copy
    // leaves out shows up only if its value here differs from the default, so a new document field
    // should be given such a value in this JSON.
    JsonDocument doc;
    std::string error;
    size_t at = 0;
    ASSERT_TRUE(doc.Parse(R"({"settings": {"aeroDragNsPerM2": 2.5, "solverIterations": 5},
        "engine": {"settings": {"maxPowerKW": 210}}, "clutch": {"settings": {"engageStartRpm": 1300}},
        "transmission": {"settings": {"finalRatio": 3.9}}, "transferCase": {"lowRange": true},
        "differentials": [{"name": "rear", "type": 1}], "drivetrainRoot": {"kind": 2, "index": 0},
        "wheelGroups": [{"name": "front", "steerCoefficient": 0.5, "antiRollStiffness": 30000}], "tractionControl": {"enabled": true},
        "flipOver": {"flipAngleDeg": 70}, "fuel": {"amountL": 12}, "trailerHitchEnabled": true,
        "hitchPointLocal": {"x": 0, "y": 1, "z": -2}, "hitchRangeM": 2.5, "isTrailer": true, "trailerPointLocal": {"x": 0, "y": 0, "z": 3}})",
                          error, at))
        << error;
    VehicleController vehicle;
    JsonReadContext ctx;
    VehicleController::Fields().Read(&vehicle, doc.Root(), ctx);
    ASSERT_TRUE(ctx.Problems().empty());
    std::string before, after;
    VehicleController::Fields().Write(&vehicle, before);
    const VehicleController vehicleCopy(vehicle);
    VehicleController::Fields().Write(&vehicleCopy, after);
    EXPECT_EQ(after, before);

    ASSERT_TRUE(doc.Parse(R"({"settings": {"radius": 0.55, "width": 0.4,
        "scanResolutionForward": 5, "scanResolutionSide": 3, "sidewaysFriction": {"slipCoefficient": 0.9}}})",
                          error, at));
    WheelController wheel;
    JsonReadContext wheelCtx;
    WheelController::Fields().Read(&wheel, doc.Root(), wheelCtx);
    ASSERT_TRUE(wheelCtx.Problems().empty());
    // Set before the text is written, so the comparison also covers running state: were the spin a
    // document field, the copy, which starts at zero, would write something else.
    wheel.angularVelocity = 12.0f;
    wheel.isGrounded = true;
    // Both strings still hold the vehicle's text from the first half, which must not enter the
    // wheel's comparison.
    before.clear();
    after.clear();
    WheelController::Fields().Write(&wheel, before);
    const WheelController wheelCopy(wheel);
    WheelController::Fields().Write(&wheelCopy, after);
    EXPECT_EQ(after, before);
    EXPECT_FLOAT_EQ(wheelCopy.settings.radius, 0.55f);
    // Running state stays with the wheel that ran.
    EXPECT_EQ(wheelCopy.angularVelocity, 0.0f);
    EXPECT_FALSE(wheelCopy.isGrounded);
}

}  // namespace
}  // namespace eng
