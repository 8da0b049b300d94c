#include "app/TraceWriter.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/SceneManager.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "vehicle/assembly/VehicleSpawner.h"

namespace offroad {

namespace {
double Rounded(double value, double step) { return std::round(value / step) * step; }
}  // namespace

TraceWriter::~TraceWriter() {
    if (file) std::fclose(file);
}

bool TraceWriter::Open(const std::string& path, std::string& error) {
    file = std::fopen(path.c_str(), "w");
    if (!file) error = "cannot write the trace file " + path;
    return file != nullptr;
}

std::string TraceWriter::Line(double gameTime) {
    nlohmann::ordered_json line;
    line["time"] = Rounded(gameTime, 0.001);
    const eng::Scene* scene = eng::SceneManager::GetActiveScene();
    line["scene"] = scene ? scene->name() : std::string();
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
    line["vehicle"] = std::move(v);
    return line.dump();
}

void TraceWriter::Tick(double gameTime) {
    if (!file) return;
    bool wrote = false;
    while (gameTime + 1e-9 >= next) {
        const std::string text = Line(gameTime);
        std::fputs(text.c_str(), file);
        std::fputc('\n', file);
        next += intervalSeconds;
        wrote = true;
    }
    if (wrote) std::fflush(file);
}

}  // namespace offroad
