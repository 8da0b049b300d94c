/*
 * Sets up a haul of one trailer and follows it through two stages. Start picks the start, cargo
 * and destination places, creates the trailer and its markers, and subscribes to the events that
 * drive the rest. Hitching and unhitching go through ShowStage, which swaps the cargo markers for
 * the destination markers and back. An entry into the destination ends the task if the player's
 * own vehicle is towing the trailer. The finished state lives in GameModeTask, and both ShowStage
 * and TaskCompleted check it first.
 */
#include "world/modes/GameModeTransport.h"

#include "frame/startup/GameManager.h"
#include "frame/tasks/TasksManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "world/ground/GroundHold.h"
#include "world/modes/GameSetup.h"

namespace offroad {

eng::Handle<GameModeTransport> GameModeTransport::instance;
std::shared_ptr<GameMode::Transport> GameModeTransport::transport;

void GameModeTransport::Awake() { instance = this; }

void GameModeTransport::OnDestroy() {
    RemoveIndicators({&mapIndicator_cargo, &mapIndicator_destination});
    if (instance.Get() == this) instance = nullptr;
    // The choice is static and would otherwise outlive this map. The destination's handler tests
    // it for null for the same reason.
    transport = nullptr;
    GameModeTask::OnDestroy();
}

void GameModeTransport::Start() {
    // The code below dereferences transport->data and the chosen start without testing them, so it
    // relies on a refusal here when there is no task data.
    if (!TakesTask(GameManager::GameMode::transport, transport && transport->data, taskPlaces, "GameModeTransport")) return;
    const TransportData& record = *transport->data;
    TaskPlace* start = StartByValue(taskPlaces, record.startPointValue);
    // Assigned before BecomeActive, so whoever finds this mode through GameModeTask::Active(), as
    // GameSetup does to move the spawn point, gets a start from StartPoint.
    startPoint = start->transform();
    BecomeActive();

    std::vector<TaskPlace*> places = Without(taskPlaces, start);
    TaskPlace* cargo = GetTaskPlace(places, start->transform()->position(), record.cargoPointValue, cargoMinDistance);
    // Filtered from the full list again, not from the previous one: only the cargo place is
    // barred, so the start place itself may become the destination if it is far enough from the
    // cargo.
    places = cargo ? Without(taskPlaces, cargo) : std::vector<TaskPlace*>{};
    TaskPlace* destination =
        cargo ? GetTaskPlace(places, cargo->transform()->position(), record.destinationPointValue, destinationMinDistance)
              : nullptr;
    // The mode stays active with its start point, so the player still spawns there. cargoTrailer
    // stays empty, which makes FixedUpdate return at once.
    if (!cargo || !destination) {
        eng::Log::Error("GameModeTransport: the map has no cargo place 100 m from the start with a destination 250 m beyond");
        return;
    }

    const eng::Vector3 cargoAt = cargo->transform()->position();
    const eng::Vector3 destinationAt = destination->transform()->position();
    cargoCheckpoint = MakeCheckpoint(cargoPointPrefab, cargoAt, eng::Quat::Identity(), cargoName, "GameModeTransport");
    destinationCheckpoint =
        MakeCheckpoint(destinationPointPrefab, destinationAt, eng::Quat::Identity(), destinationName, "GameModeTransport");
    // Together with the hidden destination indicator and the shown cargo indicator below, this
    // gives the same picture as ShowStage(false), so the first hitching has a proper stage to
    // switch from.
    HideCheckpoint(destinationCheckpoint.Get());

    MapMarkers* map = MapMarkers::Current();
    if (map) {
        mapIndicator_destination =
            map->AddIndicator(destinationIndicatorId, destinationAt, spriteDestination.path, eng::Color(1, 1, 1, 1), 32.0f);
        if (mapIndicator_destination) mapIndicator_destination->Hide();
    }

    if (eng::GameObject* made = eng::Instantiate(trailerPrefab.Get(), cargoAt, eng::Quat::Identity())) {
        made->name = trailerName;
        cargoTrailer = made->FindComponent<Trailer>();
        // The cargo place lies far from the player, past the ground's collider.
        const eng::VehicleController* vc = cargoTrailer ? cargoTrailer->vehicleController.Get() : nullptr;
        // A trailer without a vehicle controller has nothing to measure the standing height from
        // and gets the default one.
        GroundHold::Attach(made->FindComponent<eng::Rigidbody>(),
                           vc ? GroundHold::StandingHeightOf(*vc) : GroundHold::kDefaultStandingHeight);
    }
    if (!cargoTrailer) eng::Log::Error("GameModeTransport: the trailer template has no Trailer");
    if (Trailer* trailer = cargoTrailer.Get()) {
        if (eng::VehicleController* vc = trailer->vehicleController.Get()) vc->input.handbrakeInput = 1.0f;
        StartRoutine(SetupTrailer());
    }

    if (map) {
        mapIndicator_cargo = map->AddIndicator(cargoIndicatorId, cargoAt, spriteCargo.path, eng::Color(1, 1, 1, 1), 32.0f);
        if (mapIndicator_cargo) mapIndicator_cargo->Show();
    }

    eng::Handle<GameModeTransport> self(this);
    if (Trailer* trailer = cargoTrailer.Get()) {
        // Fires for whichever vehicle takes the trailer, so an open destination doesn't prove that
        // the player is towing; the destination's handler checks that separately.
        trailer->OnAttached.Subscribe([self](eng::VehicleController*) {
            if (GameModeTransport* s = self.Get()) s->ShowStage(true);
        });
        trailer->OnDetached.Subscribe([self](eng::VehicleController*) {
            if (GameModeTransport* s = self.Get()) s->ShowStage(false);
        });
    }
    if (Checkpoint* c = destinationCheckpoint.Get())
        c->OnTriggerInVehicle.Subscribe([self](VehicleMain* vehicle) {
            GameModeTransport* s = self.Get();
            const GameSetup* setup = GameSetup::instance.Get();
            // Only the player's vehicle counts. Another vehicle driving in changes nothing, and
            // neither does the player arriving while the trailer hangs on someone else's hitch.
            if (!s || !transport || !vehicle || !setup || setup->playerVehicle.Get() != vehicle) return;
            if (s->TrailerOnPlayerHitch()) s->TaskCompleted(transport->cashReward);
        });

    const TasksManager* board = TasksManager::instance.Get();
    // A missing board or an unknown cargo_id leaves the trailer empty, and the task can still be
    // played.
    if (const eng::GameObject* load = board ? TemplateNamed(board->transportTrailerCargos, record.cargo_id) : nullptr) {
        if (Trailer* trailer = cargoTrailer.Get(); trailer && trailer->cargoPoint) {
            if (eng::GameObject* made = eng::Instantiate(load, trailer->cargoPoint.Get()))
                made->transform()->SetLocalPosition(eng::Vector3(0.0f));
        }
    }
    ShowInstructionsMsg(instructions);
    // GameSetup copies this heading to the spawn point after its set-up delay, so the player's
    // vehicle starts out facing the cargo.
    FaceTowards(startPoint.Get(), cargoAt);
}

eng::Routine GameModeTransport::SetupTrailer() {
    co_await eng::EndOfFrame{};
    // Fetched again through the handle, as the trailer may have been destroyed while the routine
    // waited.
    if (Trailer* trailer = cargoTrailer.Get())
        if (eng::VehicleController* vc = trailer->vehicleController.Get()) vc->input.handbrakeInput = 1.0f;
}

bool GameModeTransport::TrailerOnPlayerHitch() const {
    const Trailer* trailer = cargoTrailer.Get();
    const GameSetup* setup = GameSetup::instance.Get();
    const VehicleMain* player = setup ? setup->playerVehicle.Get() : nullptr;
    // The player's controller must be tested here: a missing one is null, and so could be the
    // towing vehicle of a free trailer, and the comparison below would then take the two for a
    // match.
    if (!trailer || !player || !player->vehicleController) return false;
    return trailer->TowingVehicle() == player->vehicleController.Get();
}

void GameModeTransport::ShowStage(bool towing) {
    // After the finish, unhitching the delivered trailer must not bring the cargo markers back.
    if (IsFinished()) return;
    if (Checkpoint* c = destinationCheckpoint.Get()) c->gameObject->SetActivation(towing);
    if (Checkpoint* c = cargoCheckpoint.Get()) c->gameObject->SetActivation(!towing);
    if (mapIndicator_cargo) towing ? mapIndicator_cargo->Hide() : mapIndicator_cargo->Show();
    if (mapIndicator_destination) towing ? mapIndicator_destination->Show() : mapIndicator_destination->Hide();
}

// Keeps the cargo markers on the trailer even while they are hidden during towing, so after
// unhitching they appear where the trailer was left and not at the original cargo place.
void GameModeTransport::FixedUpdate() {
    const Trailer* trailer = cargoTrailer.Get();
    if (!trailer) return;
    const eng::Vector3 at = trailer->transform()->position();
    if (Checkpoint* c = cargoCheckpoint.Get()) c->transform()->SetPosition(at);
    if (mapIndicator_cargo) mapIndicator_cargo->Update(at, 0.0f);
}

void GameModeTransport::TaskCompleted(int reward_cash) {
    // Tested before the base class is called, so driving into the destination again can't complete
    // the task twice.
    if (IsFinished()) return;
    GameModeTask::TaskCompleted(reward_cash);
    HideCheckpoint(destinationCheckpoint.Get());
}

}  // namespace offroad
