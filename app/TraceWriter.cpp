#include "app/TraceWriter.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "frame/records/GameData.h"
#include "platform/core/Time.h"
#include "frame/startup/GameManager.h"
#include "platform/core/Application.h"
#include "multiplayer/session/MultiplayerManager.h"
#include "platform/core/SceneManager.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/WheelController.h"
#include "vehicle/assembly/VehicleSpawner.h"

namespace offroad {

namespace {
double Rounded(double value, double step) { return std::round(value / step) * step; }

double Degrees(double radians) { return radians * 180.0 / 3.14159265358979323846; }

// Yaw about the world's up (0 facing +z, positive towards +x), pitch of the nose (positive up),
// roll about the forward axis (positive with the right side down; near 180 on the roof).
nlohmann::ordered_json YawPitchRoll(const eng::Quaternion& q) {
    const eng::Vector3 forward = q * eng::Vector3(0, 0, 1);
    const eng::Vector3 right = q * eng::Vector3(1, 0, 0);
    const eng::Vector3 up = q * eng::Vector3(0, 1, 0);
    const double yaw = Degrees(std::atan2(forward.x, forward.z));
    const double pitch = Degrees(std::asin(std::clamp(static_cast<double>(forward.y), -1.0, 1.0)));
    const double roll = Degrees(std::atan2(-right.y, up.y));
    return {Rounded(yaw, 0.01), Rounded(pitch, 0.01), Rounded(roll, 0.01)};
}
}  // namespace

TraceWriter::~TraceWriter() {
    if (file) std::fclose(file);
}

bool TraceWriter::Open(const std::string& path, std::string& error) {
    file = std::fopen(path.c_str(), "w");
    if (!file) error = "cannot write the trace file " + path;
    return file != nullptr;
}

namespace {
nlohmann::ordered_json Position(const eng::Vector3& p) {
    return {Rounded(p.x, 0.001), Rounded(p.y, 0.001), Rounded(p.z, 0.001)};
}
}  // namespace

// The session this peer is in: its name, whether this peer hosts it, and each player with where
// this peer shows that player's vehicle (its own vehicle for the local player, the remote copy for
// the others; none while there is none), and the chat lines shown so far.
nlohmann::ordered_json TraceWriter::SessionLine() {
    const MultiplayerManager* manager = MultiplayerManager::instance.Get();
    const eng::net::SessionRunner* runner = manager ? manager->Runner() : nullptr;
    if (!runner || !runner->IsRunning()) return nullptr;
    nlohmann::ordered_json session;
    session["name"] = runner->SessionName();
    // The wall clock, so that the traces of several games can be laid side by side.
    session["clock_ms"] = eng::Application::UnixMillis();
    session["host"] = runner->IsServer();
    nlohmann::ordered_json players = nlohmann::ordered_json::array();
    for (const auto& object : manager->spawnedPlayerObjects) {
        if (!object) continue;
        nlohmann::ordered_json p;
        p["id"] = object->owner.id;
        p["nickname"] = object->playerData.nickname;
        p["local"] = object->isOwner;
        const VehicleMain* shown = object->isOwner ? VehicleSpawner::PlayerVehicle() : object->networkVehicle.Get();
        p["vehicle"] = shown ? Position(shown->transform()->position()) : nlohmann::ordered_json(nullptr);
        p["tag"] = !object->isOwner && object->hudPlayerName.Get() != nullptr;
        // How long the remote copy has gone without a newer pose: past a tick or two it is
        // carrying on along its last motion.
        if (!object->isOwner && object->remoteTrack.lastChange >= 0)
            p["pose_age_ms"] = std::round((eng::Time::realSecondsSinceStart - object->remoteTrack.lastChange) * 1000.0);
        players.push_back(std::move(p));
    }
    session["players"] = std::move(players);
    session["chat_lines"] = manager->chatLinesReceived;
    session["last_chat"] = manager->lastChatLine;
    return session;
}

std::string TraceWriter::Line(double gameTime) {
    nlohmann::ordered_json line;
    line["time"] = Rounded(gameTime, 0.001);
    // The frames run so far and the wall-clock seconds: their rates of change are the frame rate.
    line["frame"] = eng::Time::frameCount;
    line["real_time"] = Rounded(eng::Time::realSecondsSinceStart, 0.001);
    const eng::Scene* scene = eng::SceneManager::GetActiveScene();
    line["scene"] = scene ? scene->name() : std::string();
    const GameData* data = GameData::instance.Get();
    line["cash"] = data ? data->cash : 0;
    line["gold"] = data ? data->gold : 0;
    const GameManager* manager = GameManager::instance.Get();
    line["mode"] = manager ? GameManager::GameModeName(manager->gameMode) : "";
    line["session"] = SessionLine();
    const VehicleMain* vehicle = VehicleSpawner::PlayerVehicle();
    if (!vehicle) {
        line["vehicle"] = nullptr;
        return line.dump();
    }
    const eng::Vector3 p = vehicle->transform()->position();
    nlohmann::ordered_json v;
    v["position"] = {Rounded(p.x, 0.001), Rounded(p.y, 0.001), Rounded(p.z, 0.001)};
    const eng::VehicleController* controller = vehicle->vehicleController.Get();
    v["speed_kmh"] = controller ? Rounded(controller->Speed() * 3.6, 0.01) : 0.0;
    v["gear"] = controller ? controller->transmission.Gear() : 0;
    v["rpm"] = controller ? Rounded(controller->engine.Rpm(), 0.1) : 0.0;
    v["rotation"] = YawPitchRoll(vehicle->transform()->rotation());
    int grounded = 0;
    if (controller)
        for (const eng::WheelController* wheel : controller->Wheels())
            if (wheel->isGrounded) ++grounded;
    v["wheels_grounded"] = grounded;
    line["vehicle"] = std::move(v);
    return line.dump();
}

void TraceWriter::Tick(double gameTime) {
    if (!file) return;
    bool wrote = false;
    if (interval <= 0) {
        const std::string text = Line(gameTime);
        std::fputs(text.c_str(), file);
        std::fputc('\n', file);
        std::fflush(file);
        return;
    }
    while (gameTime + 1e-9 >= next) {
        const std::string text = Line(gameTime);
        std::fputs(text.c_str(), file);
        std::fputc('\n', file);
        next += interval;
        wrote = true;
    }
    if (wrote) std::fflush(file);
}

}  // namespace offroad
