// The taxi and transport modes laid out from the game's own mode template on a windowless world:
// their places, stages and markers, and when they pay.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frame/records/GameData.h"
#include "frame/startup/GameManager.h"
#include "frame/tasks/TasksManager.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "tests/vehicle/towing/TowingTestWorld.h"
#include "tests/world/modes/TaskSceneParts.h"
#include "vehicle/body/MapIndicator.h"
#include "world/WorldTypes.h"
#include "world/modes/GameModeTaxi.h"
#include "world/modes/GameModeTransport.h"
#include "world/modes/GameSetup.h"
#include "world/modes/TaskModeChoice.h"

using namespace offroad;
using offroad::test::FloatingVehicle;
using offroad::test::PlaceAt;

namespace {

// The map's markers as a list: what was added under which id, and whether it is shown.
class MarkerLog : public MapMarkers {
public:
    // The marker handed back is the same object the log keeps, so whatever a mode later does to it
    // can be read here. It gets a real image component because that is what `Shown` looks at; the
    // unnamed arguments are dropped.
    std::shared_ptr<MapIndicator> AddIndicator(const std::string& id, const eng::Vector3& at, const std::string&,
                                               const eng::Color&, float) override {
        auto marker = std::make_shared<MapIndicator>();
        marker->id = id;
        marker->worldPosition = at;
        auto* element = eng::GameObject::Create("Marker " + id);
        marker->element = element;
        marker->image = element->AttachComponent<eng::ui::Image>();
        markers.push_back(marker);
        return marker;
    }
    // Matches by pointer, not by id, so a second marker added under the same id would stay in the
    // list.
    void RemoveIndicator(const std::shared_ptr<MapIndicator>& marker) override { std::erase(markers, marker); }
    void SetPlayerIndicator(const std::shared_ptr<MapIndicator>&) override {}

    // Gives the first marker added under the id, or null when there is none. The pointer is only
    // good while the log or a mode still holds the marker.
    MapIndicator* Find(const std::string& id) const {
        for (const auto& m : markers)
            if (m->id == id) return m.get();
        return nullptr;
    }
    // False for a marker that was never added as well as for one that is hidden. Where the
    // difference matters, the tests ask `Find` too.
    bool Shown(const std::string& id) const {
        const MapIndicator* m = Find(id);
        return m && m->image && m->image->IsEnabled();
    }
    std::vector<std::shared_ptr<MapIndicator>> markers;
};

struct TaskModesWorld : test::TowingWorld {
    TaskModesWorld() {
        RegisterWorldTypes();
        // The towing world is constructed before this body runs, and the three instances read here
        // must be set by then; none is checked for null.
        manager = GameManager::instance.Get();
        board = TasksManager::instance.Get();
        data = GameData::instance.Get();
        auto* setupObject = eng::GameObject::Create("GameSetup");
        // The object is switched off before GameSetup is attached, and the static instance is set
        // by hand below. The tests need it to hold the player's vehicle and to be the owner under
        // which the map is published.
        setupObject->SetActivation(false);
        setup = setupObject->AttachComponent<GameSetup>();
        GameSetup::instance = setup;
        MapMarkers::Publish(setup, &map);
    }
    // `map` is a member of this world, so it has to be withdrawn, under the same owner it was
    // published with, before it is destroyed.
    ~TaskModesWorld() { MapMarkers::Withdraw(setup); }

    // The board's task for the record, chosen as the menu does.
    void Choose(const std::shared_ptr<TaskData>& record, GameManager::GameMode mode) {
        // Call this before `LayOut`: the modes look at the game mode and the chosen task when they
        // start. The task goes on the board as current as well, because a finished task is
        // expected to clear that entry.
        auto task = TasksManager::CreateTask(record);
        board->tasks.push_back(task);
        board->currentTask = task;
        manager->gameMode = mode;
        ASSERT_TRUE(ChooseTaskMode(*task));
    }

    // The game's mode template put in the scene; every mode starts on the next step.
    void LayOut() {
        // A failed ASSERT in a helper leaves the helper only, not the test that called it, so the
        // tests check the mode's instance again before using it.
        auto doc = eng::Documents::LoadTemplateFile("Templates/Tasks/TaskModes.json");
        ASSERT_TRUE(doc) << (doc.errors.empty() ? "" : doc.errors.front());
        eng::Instantiate(doc.roots.front().get());
        rt.Step();
    }

    // The object must already be in the scene, as the result of the search is used without a null
    // check.
    static eng::Vector3 At(const char* name) { return eng::GameObject::Find(name)->transform()->position(); }
    // Compares the whole direction, pitch included. From B at (100, 0, 0) to D at (500, 20, 0) the
    // wanted forward is about (0.9988, 0.0499, 0), so a start turned level would fail on y.
    static void ExpectFacing(eng::Transform* start, const eng::Vector3& target) {
        const eng::Vector3 wanted = eng::Vec3::Normalize(target - start->position());
        const eng::Vector3 facing = start->forward();
        EXPECT_NEAR(facing.x, wanted.x, 1e-4f);
        EXPECT_NEAR(facing.y, wanted.y, 1e-4f);
        EXPECT_NEAR(facing.z, wanted.z, 1e-4f);
    }

    GameManager* manager = nullptr;
    TasksManager* board = nullptr;
    GameData* data = nullptr;
    GameSetup* setup = nullptr;
    MarkerLog map;
};

// GoogleTest builds a new fixture for each test, so the world's constructor and destructor run
// around every one and no test sees the markers of another.
class TaxiTransportTest : public ::testing::Test, public TaskModesWorld {};

// The first place R, then places along a line and one off it, far from the vehicles' ground.
void LinePlaces() {
    // From A the others lie at 100, 200, 500.4 and 600 m, all different, so an order by distance
    // from A has no ties. D stands 20 m up so that height counts in distances and facings.
    PlaceAt("A", {0, 0, 0});
    PlaceAt("B", {100, 0, 0});
    PlaceAt("C", {200, 0, 0});
    PlaceAt("D", {500, 20, 0});
    PlaceAt("E", {0, 0, -600});
}

// Includes height, unlike a distance on the map: B to D is 400.5 m, not 400.
float Metres(const eng::Vector3& a, const eng::Vector3& b) { return eng::Vec3::Distance(a, b); }

TEST_F(TaxiTransportTest, ATaxiPicksUpItsPassengersThenPaysAtTheirDestinationOnly) {
    LinePlaces();
    // Start: the nearest to A (B). Pick-up from B, 150 m on: D or E, the nearer (D). Destination
    // from D, 250 m on: C, B, A, E; 0.5 x 4 = 2 gives A, the first place itself.
    auto record = std::make_shared<TaxiData>("7", 0, "Valley", 0.0f, 0.0f, 0.5f, "Passengers_Hikers");
    // The distances behind that choice: from B, both A and C are 100 m away and drop out, leaving
    // D at 400.5 and E at 608.3. From D, C is at 300.7, B at 400.5, A at 500.4 and E at 781.3, so
    // index 2 is A.
    Choose(record, GameManager::GameMode::taxi);
    LayOut();
    GameModeTaxi* taxi = GameModeTaxi::instance.Get();
    ASSERT_NE(taxi, nullptr);
    ASSERT_TRUE(taxi->IsEnabled());
    EXPECT_EQ(GameModeTask::Active(), taxi);
    ASSERT_TRUE(taxi->startPoint);
    EXPECT_EQ(taxi->startPoint->gameObject->name, "B");
    ASSERT_TRUE(taxi->pickupCheckpoint && taxi->destinationCheckpoint);
    EXPECT_LT(Metres(taxi->pickupCheckpoint->transform()->position(), At("D")), 1e-3f);
    EXPECT_LT(Metres(taxi->destinationCheckpoint->transform()->position(), At("A")), 1e-3f);
    EXPECT_TRUE(taxi->pickupCheckpoint->gameObject->ActiveInScene());
    EXPECT_FALSE(taxi->destinationCheckpoint->gameObject->ActiveInScene());
    ExpectFacing(taxi->startPoint.Get(), At("D"));
    ASSERT_TRUE(taxi->passengersObj);
    EXPECT_EQ(taxi->passengersObj->name, "Passengers_Hikers");
    EXPECT_LT(Metres(taxi->passengersObj->transform()->position(), At("D")), 1e-3f);
    EXPECT_TRUE(map.Shown(GameModeTaxi::passengerIndicatorId));
    // The taxi adds its destination marker only at the pick-up, so it is missing here rather than
    // hidden. The transport mode adds both markers at the start and switches them.
    EXPECT_EQ(map.Find(GameModeTaxi::destinationIndicatorId), nullptr);

    const int cash = data->cash;
    // Set down 40 m short of A and moved in after a few steps, so that reaching A is a real entry
    // into the place and not a vehicle created inside it.
    FloatingVehicle car(At("A") + eng::Vector3(0, 1, 40));
    rt.RunFor(0.1);
    car.MoveTo(At("A") + eng::Vector3(0, 1, 0));
    rt.RunFor(0.2);
    EXPECT_EQ(data->cash, cash) << "the destination is closed before the pick-up";

    // One metre above D's own height, so y is 21. The short run gives physics the steps to notice
    // the car in the checkpoint.
    car.MoveTo(At("D") + eng::Vector3(0, 1, 0));
    rt.RunFor(0.2);
    EXPECT_TRUE(taxi->PassengersAboard());
    EXPECT_FALSE(taxi->pickupCheckpoint->gameObject->ActiveInScene());
    EXPECT_FALSE(taxi->passengersObj->ActiveInScene());
    EXPECT_EQ(map.Find(GameModeTaxi::passengerIndicatorId), nullptr);
    EXPECT_TRUE(map.Shown(GameModeTaxi::destinationIndicatorId));
    EXPECT_TRUE(taxi->destinationCheckpoint->gameObject->ActiveInScene());

    // Read before the last drive, because paying clears `currentTask` and the reward could no
    // longer be reached through it.
    const int reward = std::get<std::shared_ptr<GameMode::Taxi>>(board->currentTask->taskObject)->cashReward;
    ASSERT_GT(reward, 0);
    car.MoveTo(At("A") + eng::Vector3(0, 1, 0));
    rt.RunFor(0.2);
    // The car stands in the checkpoint for the whole 0.2 s, so the exact sum also shows that the
    // ride is paid once and not on each step.
    EXPECT_EQ(data->cash, cash + 3 * reward);
    EXPECT_EQ(record->state, 1);
    EXPECT_EQ(board->currentTask, nullptr);
    EXPECT_FALSE(taxi->destinationCheckpoint->gameObject->ActiveInScene());

    // The mode's parent is taken down as well, then a step is run before looking at what is left.
    // The task is held in a static member and would outlive the scene if the mode did not drop it.
    eng::Destroy(taxi->gameObject->transform()->parent()->gameObject);
    rt.Step();
    EXPECT_EQ(GameModeTaxi::taxi, nullptr) << "the mode forgets the task with its scene";
    EXPECT_TRUE(map.markers.empty());
}

// Five values in three roles make 125 combinations, and each lays out a taxi and then a transport.
// Only the least distances are checked, not which places are chosen.
TEST_F(TaxiTransportTest, TaxiAndTransportPlacesKeepTheirLeastDistancesWhateverThePointValues) {
    LinePlaces();
    PlaceAt("F", {300, 0, 300});
    // G is 250.2 m from A, only just past the 250 m a destination needs, so the limit is tried
    // close to its edge.
    PlaceAt("G", {-250, 10, 0});
    const float values[] = {0.0f, 0.2f, 0.5f, 0.8f, 1.0f};
    for (float s : values)
        for (float p : values)
            for (float d : values) {
                {
                    Choose(std::make_shared<TaxiData>("t", 0, "Valley", s, p, d, ""), GameManager::GameMode::taxi);
                    LayOut();
                    GameModeTaxi* taxi = GameModeTaxi::instance.Get();
                    ASSERT_TRUE(taxi && taxi->pickupCheckpoint && taxi->destinationCheckpoint);
                    const eng::Vector3 pickup = taxi->pickupCheckpoint->transform()->position();
                    EXPECT_GE(Metres(taxi->startPoint->position(), pickup), 150.0f) << s << " " << p << " " << d;
                    EXPECT_GE(Metres(pickup, taxi->destinationCheckpoint->transform()->position()), 250.0f);
                    eng::Destroy(taxi->gameObject->transform()->parent()->gameObject);
                    // Checkpoints are cleared on their own besides the mode's parent; one left
                    // behind would still be in the scene for the next combination.
                    for (auto* c : eng::FindAllOfType<Checkpoint>(true)) eng::Destroy(c->gameObject);
                    rt.Step();
                }
                {
                    Choose(std::make_shared<TransportData>("c", 0, "Valley", s, p, d, ""),
                           GameManager::GameMode::transport);
                    LayOut();
                    GameModeTransport* transport = GameModeTransport::instance.Get();
                    ASSERT_TRUE(transport && transport->cargoCheckpoint && transport->destinationCheckpoint);
                    const eng::Vector3 cargo = transport->cargoCheckpoint->transform()->position();
                    // The cargo may lie nearer to the start than a taxi's passengers, 100 m
                    // against 150 m; the destination's 250 m is the same for both.
                    EXPECT_GE(Metres(transport->startPoint->position(), cargo), 100.0f) << s << " " << p << " " << d;
                    EXPECT_GE(Metres(cargo, transport->destinationCheckpoint->transform()->position()), 250.0f);
                    eng::Destroy(transport->gameObject->transform()->parent()->gameObject);
                    for (auto* c : eng::FindAllOfType<Checkpoint>(true)) eng::Destroy(c->gameObject);
                    // The trailer is reached through the mode, so this has to stay ahead of the
                    // step that follows the mode's destruction. The trailer is a separate object
                    // and is destroyed by itself.
                    if (transport->cargoTrailer) eng::Destroy(transport->cargoTrailer->gameObject);
                    rt.Step();
                }
            }
}

TEST_F(TaxiTransportTest, AMapTooSmallForARideStartsTheTaxiButOpensNothing) {
    // The start is the place nearest to A, which is B. From there A is 100 m away and C 20 m, so
    // nothing reaches the 150 m a pick-up needs.
    PlaceAt("A", {0, 0, 0});
    PlaceAt("B", {100, 0, 0});
    PlaceAt("C", {120, 0, 0});
    Choose(std::make_shared<TaxiData>("t", 0, "Valley", 0.0f, 0.5f, 0.5f, ""), GameManager::GameMode::taxi);
    LayOut();
    GameModeTaxi* taxi = GameModeTaxi::instance.Get();
    ASSERT_TRUE(taxi && taxi->startPoint);
    EXPECT_FALSE(taxi->pickupCheckpoint);
    // Without a pick-up no destination is made either, so no half-built ride is left that could be
    // entered.
    EXPECT_EQ(eng::FindAllOfType<Checkpoint>(true).size(), 0u);
}

TEST_F(TaxiTransportTest, TheTransportOpensItsDestinationWhileTheTrailerIsOnThePlayersHitchAndPaysOnlyThen) {
    LinePlaces();
    // Start: B. Cargo from B, 100 m on: A, C (100), D, E; 0 gives A. Destination from A, 250 m
    // on: D (500), E (600); 0 gives D.
    auto record = std::make_shared<TransportData>("9", 0, "Valley", 0.0f, 0.0f, 0.0f, "Cargo_Logs");
    Choose(record, GameManager::GameMode::transport);
    VehicleMain* truck = Truck();
    ASSERT_NE(truck, nullptr);
    // Set before the layout so the mode has a player's vehicle from its start; payment later
    // depends on the vehicle being this one.
    GameSetup::instance->playerVehicle = truck;
    LayOut();
    GameModeTransport* transport = GameModeTransport::instance.Get();
    ASSERT_TRUE(transport && transport->IsEnabled());
    EXPECT_EQ(transport->startPoint->gameObject->name, "B");
    ExpectFacing(transport->startPoint.Get(), At("A"));
    ASSERT_TRUE(transport->cargoTrailer && transport->cargoCheckpoint && transport->destinationCheckpoint);
    Trailer* trailer = transport->cargoTrailer.Get();
    EXPECT_LT(Metres(trailer->transform()->position(), At("A")), 0.1f) << "settling on its wheels only";
    // The handbrake is fully on while the trailer waits for the truck, so it stays at the cargo
    // place.
    EXPECT_FLOAT_EQ(trailer->vehicleController->input.handbrakeInput, 1.0f);
    ASSERT_TRUE(trailer->cargoPoint);
    ASSERT_EQ(trailer->cargoPoint->childCount(), 1);
    EXPECT_EQ(trailer->cargoPoint->GetChild(0)->gameObject->name, "Cargo_Logs");
    EXPECT_LT(Metres(transport->destinationCheckpoint->transform()->position(), At("D")), 1e-3f);
    EXPECT_TRUE(transport->cargoCheckpoint->gameObject->ActiveInScene());
    EXPECT_FALSE(transport->destinationCheckpoint->gameObject->ActiveInScene());
    EXPECT_TRUE(map.Shown(GameModeTransport::cargoIndicatorId));
    // Both markers exist from the start and only their visibility changes. The null check comes
    // first because `Shown` alone would also be false for a missing marker.
    ASSERT_NE(map.Find(GameModeTransport::destinationIndicatorId), nullptr);
    EXPECT_FALSE(map.Shown(GameModeTransport::destinationIndicatorId));

    // The trailer is brought behind the truck; the cargo checkpoint and marker follow it.
    const eng::Vector3 back = truck->transform()->forward() * -1.0f;
    const eng::Quaternion rotation = truck->transform()->rotation();
    // Puts the trailer's local point (0, 0.62, 3.05) half a metre behind the hitch and 5 cm above
    // it. With the hitch at (0, 1, 0) and the truck facing +z, the trailer's origin lands at (0,
    // 0.43, -3.55). The offset is turned by the truck's rotation, so the trailer must be given
    // that same rotation below.
    const eng::Vector3 behind = HitchWorld(*truck) + back * 0.5f - rotation * eng::Vector3(0, 0.62f, 3.05f) +
                                eng::Vector3(0, 0.05f, 0);
    auto* body = trailer->FindComponent<eng::Rigidbody>();
    body->SetPosition(behind);
    body->SetRotation(rotation);
    // Time for the trailer to settle, and for the checkpoint and marker to follow it from A to its
    // new position.
    rt.RunFor(1.0);
    EXPECT_LT(Metres(transport->cargoCheckpoint->transform()->position(), trailer->transform()->position()), 0.01f);
    EXPECT_LT(Metres(map.Find(GameModeTransport::cargoIndicatorId)->worldPosition, trailer->transform()->position()),
              0.01f);

    const int cash = data->cash;
    Checkpoint* destination = transport->destinationCheckpoint.Get();
    // The event is raised by hand although the destination is closed, so this tests the handler's
    // own condition and not just the inactive object.
    destination->OnTriggerInVehicle.Invoke(truck);
    EXPECT_EQ(data->cash, cash) << "the player's vehicle without the trailer is not paid";

    // `Couple` switches the hitch and answers whether the trailer is on it afterwards: true here,
    // false at the next call, which lets it go.
    ASSERT_TRUE(Couple(*truck));
    EXPECT_TRUE(transport->TrailerOnPlayerHitch());
    EXPECT_TRUE(destination->gameObject->ActiveInScene());
    EXPECT_FALSE(transport->cargoCheckpoint->gameObject->ActiveInScene());
    EXPECT_FALSE(map.Shown(GameModeTransport::cargoIndicatorId));
    EXPECT_TRUE(map.Shown(GameModeTransport::destinationIndicatorId));

    // The destination is open and the trailer is on the player's hitch, so the vehicle handed to
    // the event is the only thing wrong.
    FloatingVehicle stranger(At("E"));
    destination->OnTriggerInVehicle.Invoke(stranger.vehicle);
    EXPECT_EQ(data->cash, cash) << "another vehicle is not paid";

    // Unhitched, the stages swap back; hitched again, the delivery pays.
    ASSERT_FALSE(Couple(*truck));
    EXPECT_FALSE(destination->gameObject->ActiveInScene());
    EXPECT_TRUE(transport->cargoCheckpoint->gameObject->ActiveInScene());
    EXPECT_TRUE(map.Shown(GameModeTransport::cargoIndicatorId));
    EXPECT_FALSE(map.Shown(GameModeTransport::destinationIndicatorId));
    // The right vehicle at the right place again, now refused only because the trailer is off;
    // having been hitched once is not enough.
    destination->OnTriggerInVehicle.Invoke(truck);
    EXPECT_EQ(data->cash, cash);

    ASSERT_TRUE(Couple(*truck));
    // Taken before the event, since a paid task no longer stands as the board's current one.
    const int reward = std::get<std::shared_ptr<GameMode::Transport>>(board->currentTask->taskObject)->cashReward;
    destination->OnTriggerInVehicle.Invoke(truck);
    EXPECT_EQ(data->cash, cash + 3 * reward);
    EXPECT_EQ(record->state, 1);
    EXPECT_FALSE(destination->gameObject->ActiveInScene());
    // Raises the events of one unhitching and one hitching after the payment. Before it, the first
    // would reopen the cargo checkpoint and the second the destination, so a finished mode has to
    // ignore both.
    trailer->OnDetached.Invoke(truck->vehicleController.Get());
    trailer->OnAttached.Invoke(truck->vehicleController.Get());
    EXPECT_FALSE(destination->gameObject->ActiveInScene()) << "a finished task opens nothing again";
    EXPECT_FALSE(transport->cargoCheckpoint->gameObject->ActiveInScene());
}

TEST_F(TaxiTransportTest, TaxiAndTransportModesInASceneForAnotherModeMakeNothing) {
    LinePlaces();
    for (auto other : {GameManager::GameMode::mail_delivery, GameManager::GameMode::rescue}) {
        manager->gameMode = other;
        // Both modes are given a task with its data, so a missing task cannot be why they stay
        // idle: the manager's game mode is the only thing that rules them out.
        GameModeTaxi::taxi = std::make_shared<GameMode::Taxi>();
        GameModeTaxi::taxi->data = std::make_shared<TaxiData>();
        GameModeTransport::transport = std::make_shared<GameMode::Transport>();
        GameModeTransport::transport->data = std::make_shared<TransportData>();
        LayOut();
        // The instances are still set although the modes are switched off, which is what lets the
        // test ask them and find the parent to destroy.
        EXPECT_FALSE(GameModeTaxi::instance->IsEnabled());
        EXPECT_FALSE(GameModeTransport::instance->IsEnabled());
        EXPECT_EQ(eng::FindAllOfType<Checkpoint>(true).size(), 0u);
        EXPECT_EQ(eng::FindAllOfType<Trailer>(true).size(), 0u);
        // Clears this layout so that the second pass, for the rescue mode, starts from its own and
        // its counts are not mixed with the first.
        eng::Destroy(GameModeTaxi::instance->gameObject->transform()->parent()->gameObject);
        rt.Step();
    }
}

}  // namespace
