// The game executable's --trace file read back: one line every 0.5 s of game time.
#pragma once

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace offroad::testing {

// Turns a trace file into structs that tests can index by time. ReadTrace parses each text line as
// one JSON object and keeps file order; At then picks the entry closest to a moment. A missing key
// or malformed line throws from the JSON library, while a file that cannot be opened gives an
// empty vector.
struct TraceLine {
    double time = 0;
    std::string scene;
    long long cash = 0, gold = 0;
    std::string mode;
    bool hasVehicle = false;
    double x = 0, y = 0, z = 0, speed = 0, rpm = 0;
    double yaw = 0, pitch = 0, roll = 0;
    int gear = 0, grounded = 0;
};

inline std::vector<TraceLine> ReadTrace(const std::string& path) {
    std::vector<TraceLine> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        const auto j = nlohmann::json::parse(text);
        TraceLine l;
        l.time = j.at("time").get<double>();
        l.scene = j.at("scene").get<std::string>();
        l.cash = j.at("cash").get<long long>();
        l.gold = j.at("gold").get<long long>();
        l.mode = j.at("mode").get<std::string>();
        const auto& v = j.at("vehicle");
        // With a null vehicle the pose, speed and wheel fields keep their zeros, so check
        // hasVehicle before trusting them.
        if (!v.is_null()) {
            l.hasVehicle = true;
            l.x = v.at("position")[0].get<double>();
            l.y = v.at("position")[1].get<double>();
            l.z = v.at("position")[2].get<double>();
            l.speed = v.at("speed_kmh").get<double>();
            l.gear = v.at("gear").get<int>();
            l.rpm = v.at("rpm").get<double>();
            l.yaw = v.at("rotation")[0].get<double>();
            l.pitch = v.at("rotation")[1].get<double>();
            l.roll = v.at("rotation")[2].get<double>();
            l.grounded = v.at("wheels_grounded").get<int>();
        }
        lines.push_back(l);
    }
    return lines;
}

// The line nearest to a time.
inline const TraceLine& At(const std::vector<TraceLine>& lines, double time) {
    size_t best = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (std::abs(lines[i].time - time) < std::abs(lines[best].time - time)) best = i;
    // The reference points into the caller's vector, which must be non-empty and outlive it. Ties
    // keep the earlier line: between 4.0 and 4.5, asking for 4.25 gives 4.0.
    return lines[best];
}

}  // namespace offroad::testing
