// The rescue mode laid out from the game's own mode template: the stranded catalogue vehicle, the
// winch swapping the HUD markers, the target that pays only for the stranded vehicle, and water.
#include <gtest/gtest.h>

#include <string>

#include "frame/records/GameData.h"
#include "frame/startup/GameManager.h"
#include "frame/tasks/TasksManager.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "tests/vehicle/towing/TowingTestWorld.h"
#include "tests/world/modes/TaskSceneParts.h"
#include "world/WorldTypes.h"
#include "world/modes/GameModeRescue.h"
#include "world/modes/TaskModeChoice.h"
#include "world/modes/TaskRescuePlace.h"

using namespace offroad;
using offroad::test::PlaceAt;

namespace {

// The fixture puts a rescue task on the board and a site in the scene, and each test then brings
// in the mode template itself. That lets one test remove the site before the mode looks for it.
class RescueModeTest : public ::testing::Test, public test::TowingWorld {
protected:
    RescueModeTest() {
        RegisterWorldTypes();
        // An untagged place is created before the tagged start, so a mode that simply took the
        // first place it found would pick "Elsewhere" and fail the start point checks.
        PlaceAt("Elsewhere", {300, 0, 300});
        PlaceAt("Start", {0, 0, 40}, TaskPlace::startPointTag);
        auto* site = eng::GameObject::Create("RescueSite");
        auto* place = site->AttachComponent<TaskRescuePlace>();
        // Both points are given a turn of their own, 60 degrees for the spawn and 45 for the
        // target. The first test compares the results with fixed world directions, so a turn
        // copied from the spawn point would show.
        place->spawnPointsHolder = Holder(site, "Spawns", {25, 0.3f, 0}, eng::Quat::Euler(0, 60, 0));
        place->targetPointsHolder = Holder(site, "Targets", {-30, 0, 0}, eng::Quat::Euler(0, 45, 0));
        record = std::make_shared<RescueData>("5", 0, "Valley", 0.5f, "scout_4x4");
        auto task = TasksManager::CreateTask(record);
        TasksManager::instance->tasks.push_back(task);
        TasksManager::instance->currentTask = task;
        // The game mode, the current task and the task's own data must agree before the template
        // is instantiated. ChooseTaskMode is called here because the mode started later works from
        // that choice.
        GameManager::instance->gameMode = GameManager::GameMode::rescue;
        EXPECT_TRUE(ChooseTaskMode(*task));
        // The reward is read from the task's data, so the payment check follows whatever the
        // rescue is worth. std::get throws if the task holds another kind of mode.
        reward = std::get<std::shared_ptr<GameMode::Rescue>>(task->taskObject)->cashReward;
    }

    // Builds a holder under the site with one child point and returns the holder's transform,
    // which is what TaskRescuePlace takes. Position and turn are set after parenting, and the
    // holder itself stays at its default place.
    static eng::Transform* Holder(eng::GameObject* site, const char* name, eng::Vector3 at, eng::Quaternion turn) {
        auto* holder = eng::GameObject::Create(name);
        holder->transform()->SetParent(site->transform());
        auto* point = eng::GameObject::Create(std::string(name) + "0");
        point->transform()->SetParent(holder->transform());
        point->transform()->SetPosition(at);
        point->transform()->SetRotation(turn);
        return holder->transform();
    }

    // The player's truck, then the modes; runs until the stranded vehicle is ready.
    GameModeRescue* LayOut() {
        // Returns null if the template does not load or holds no rescue mode, so callers must
        // assert on the result before using it. Setup comes last, once the stranded vehicle
        // exists, because it ties the mode to the player's truck.
        truck = Truck();
        EXPECT_NE(truck, nullptr);
        auto doc = eng::Documents::LoadTemplateFile("Templates/Tasks/TaskModes.json");
        EXPECT_TRUE(doc) << doc.errors.size() << (doc.errors.empty() ? "" : doc.errors.back());
        if (!doc) return nullptr;
        eng::Instantiate(doc.roots.front().get());
        rt.Step();
        GameModeRescue* mode = GameModeRescue::instance.Get();
        // The stranded vehicle does not have to be there after the first step, so the clock runs
        // until it appears, for 10 seconds at most. A null mode never meets the condition and ends
        // as a failed expectation, not a crash.
        EXPECT_TRUE(rt.RunUntil([&] { return mode && mode->vehicleToRescue; }, 10.0));
        if (mode) mode->Setup(truck);
        return mode;
    }

    // An empty handle counts as inactive. A check that something is not active therefore also
    // passes when it is missing, which is why the first test asserts that both HUD elements exist
    // beforehand.
    static bool Active(const eng::Handle<eng::GameObject>& o) { return o && o->ActiveInScene(); }

    std::shared_ptr<RescueData> record;
    int reward = 0;
    VehicleMain* truck = nullptr;
};

TEST_F(RescueModeTest, TheStrandedVehicleIsBroughtToTheTargetOnTheWinch) {
    GameModeRescue* mode = LayOut();
    ASSERT_TRUE(mode && mode->vehicleToRescue && mode->targetCheckpoint && mode->vehiclePoint);
    EXPECT_EQ(GameModeTask::Active(), mode);
    EXPECT_EQ(mode->startPoint->gameObject->name, "Start");
    VehicleMain* stranded = mode->vehicleToRescue.Get();
    EXPECT_NE(stranded, truck);
    EXPECT_EQ(stranded->gameObject->layer, VehicleWinch::anchorLayer);
    // The stranded vehicle must not take input from the providers, or the player's controls would
    // drive it along with the truck.
    EXPECT_FALSE(stranded->vehicleController->input.automaticInputFromProviders);
    // A world yaw of 180 degrees, whatever the spawn point's turn.
    const eng::Vector3 forward = stranded->transform()->forward();
    // Half a turn about the vertical takes (0, 0, 1) to (0, 0, -1). The tolerance of 0.05 leaves
    // room for the small movement of a vehicle standing on its suspension.
    const eng::Vector3 wanted = eng::Quat::Euler(0, 180, 0) * eng::Vector3(0, 0, 1);
    EXPECT_NEAR(forward.x, wanted.x, 0.05f);
    EXPECT_NEAR(forward.z, wanted.z, 0.05f);
    // The target stands at its point, unturned in the world.
    EXPECT_LT(eng::Vec3::Distance(mode->targetCheckpoint->transform()->position(), eng::Vector3(-30, 0, 0)), 1e-3f);
    EXPECT_NEAR(mode->targetCheckpoint->transform()->up().y, 1.0f, 1e-4f);
    rt.RunFor(0.5);
    EXPECT_LT(eng::Vec3::Distance(mode->vehiclePoint->position(), stranded->transform()->position()), 0.05f)
        << "the marker travels with the stranded vehicle";

    ASSERT_TRUE(mode->vehicleToRescue_HUDElement && mode->targetPoint_HUDElement);
    EXPECT_TRUE(Active(mode->vehicleToRescue_HUDElement));
    EXPECT_FALSE(Active(mode->targetPoint_HUDElement));

    // Hooked to the stranded vehicle, the HUD points at the target; released, back at the vehicle.
    ASSERT_TRUE(mode->vehicleWinch);
    VehicleWinch* winch = mode->vehicleWinch.Get();
    winch->ToggleWinch();
    const eng::Vector3 hook = stranded->transform()->position() + eng::Vector3(0, 0.5f, 0);
    // The hook lies half a metre above the vehicle's origin. If it were beyond the cable's length,
    // the marker checks below would say nothing about the mode, so the test stops here.
    ASSERT_LT(eng::Vec3::Distance(hook, winch->StartPosition()), winch->maxCableLength);
    winch->OnTapPoint(hook, stranded->rb.Get());
    rt.RunFor(0.1);
    EXPECT_FALSE(Active(mode->vehicleToRescue_HUDElement));
    EXPECT_TRUE(Active(mode->targetPoint_HUDElement));
    // No time runs between the release and the two checks, so the markers have to be swapped
    // within this call and not on a later frame.
    winch->ToggleWinchOff();
    EXPECT_TRUE(Active(mode->vehicleToRescue_HUDElement));
    EXPECT_FALSE(Active(mode->targetPoint_HUDElement));

    const int cash = GameData::instance->cash;
    Checkpoint* target = mode->targetCheckpoint.Get();
    // The event is raised directly, without moving any collider, so only the mode's choice of
    // vehicle is tested. The truck goes first, because the target is finished once the stranded
    // vehicle has arrived.
    target->OnTriggerInVehicle.Invoke(truck);
    EXPECT_EQ(GameData::instance->cash, cash) << "the player's own vehicle is not the rescue";
    target->OnTriggerInVehicle.Invoke(stranded);
    EXPECT_EQ(GameData::instance->cash, cash + 3 * reward);
    EXPECT_EQ(record->state, 1);
    EXPECT_TRUE(mode->isRescued);
    EXPECT_FALSE(target->gameObject->ActiveInScene());

    // Water after the rescue changes nothing.
    auto* lake = eng::GameObject::Create("Lake");
    lake->tag = GameModeRescue::waterTag;
    truck->OnVehicleTirgger.Invoke(lake->AttachComponent<eng::BoxCollider>());
    EXPECT_EQ(record->state, 1);
    // A failure hides this marker, as the water test shows, so finding it still active proves that
    // the late water did not run the failure path.
    EXPECT_TRUE(mode->vehiclePoint->gameObject->ActiveInScene());
}

TEST_F(RescueModeTest, WaterReleasesTheWinchAndFailsTheTaskWhichStaysOpen) {
    GameModeRescue* mode = LayOut();
    ASSERT_TRUE(mode && mode->vehicleToRescue && mode->vehicleWinch);
    VehicleWinch* winch = mode->vehicleWinch.Get();
    // The winch is hooked up before the water is touched, so that its release by the failure can
    // be seen. The assertion on the target marker confirms that the cable really was attached.
    winch->ToggleWinch();
    winch->OnTapPoint(mode->vehicleToRescue->transform()->position() + eng::Vector3(0, 0.5f, 0),
                      mode->vehicleToRescue->rb.Get());
    rt.RunFor(0.1);
    ASSERT_TRUE(Active(mode->targetPoint_HUDElement));

    auto* rock = eng::GameObject::Create("Rock");
    truck->OnVehicleTirgger.Invoke(rock->AttachComponent<eng::BoxCollider>());
    EXPECT_FALSE(mode->IsFinished()) << "only water fails the rescue";

    auto* lake = eng::GameObject::Create("Lake");
    lake->tag = GameModeRescue::waterTag;
    const int cash = GameData::instance->cash;
    truck->OnVehicleTirgger.Invoke(lake->AttachComponent<eng::BoxCollider>());
    EXPECT_TRUE(mode->IsFinished());
    EXPECT_FALSE(winch->IsWinchMode()) << "the winch is released";
    // The state stays 0, so the task is not marked as done, although it is no longer the current
    // one.
    EXPECT_EQ(record->state, 0);
    EXPECT_EQ(TasksManager::instance->currentTask, nullptr);
    EXPECT_FALSE(mode->vehiclePoint->gameObject->ActiveInScene());
    EXPECT_FALSE(mode->targetCheckpoint->gameObject->ActiveInScene());

    // The target is already hidden, yet its event can still be raised by hand. The mode itself has
    // to refuse the payment, not just rely on the hidden trigger.
    mode->targetCheckpoint->OnTriggerInVehicle.Invoke(mode->vehicleToRescue.Get());
    EXPECT_EQ(GameData::instance->cash, cash) << "a failed rescue is not paid";
}

TEST_F(RescueModeTest, ARescueWithoutASiteStartsTheVehicleButMakesNothing) {
    eng::Destroy(eng::GameObject::Find("RescueSite"));
    // Destruction takes effect at the end of a frame, so one step must pass before the template is
    // loaded, or the mode could still find the site.
    rt.Step();
    // LayOut is not used here: it expects a stranded vehicle, so without a site it would run out
    // its 10 seconds and fail.
    truck = Truck();
    auto doc = eng::Documents::LoadTemplateFile("Templates/Tasks/TaskModes.json");
    ASSERT_TRUE(doc);
    eng::Instantiate(doc.roots.front().get());
    rt.RunFor(1.0);
    GameModeRescue* mode = GameModeRescue::instance.Get();
    ASSERT_TRUE(mode && mode->startPoint);
    EXPECT_EQ(mode->startPoint->gameObject->name, "Start");
    EXPECT_FALSE(mode->vehicleToRescue);
    EXPECT_FALSE(mode->targetCheckpoint);
    // Setup has to cope with a missing vehicle and target, and must still listen for water, as the
    // last check shows.
    mode->Setup(truck);
    auto* lake = eng::GameObject::Create("Lake");
    lake->tag = GameModeRescue::waterTag;
    truck->OnVehicleTirgger.Invoke(lake->AttachComponent<eng::BoxCollider>());
    EXPECT_TRUE(mode->IsFinished()) << "water still fails it";
}

}  // namespace
