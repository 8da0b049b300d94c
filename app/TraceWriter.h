#pragma once
// The --trace file: one JSON line every half second of game time with the scene, the player's
// cash and gold, the game mode, and the player's vehicle on a map (position in m, speed in km/h,
// gear, engine rpm) or null without one, and the online session with its players or null.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace offroad {

class TraceWriter {
public:
    static constexpr double intervalSeconds = 0.5;

    TraceWriter() = default;
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;
    ~TraceWriter();

    // False with the reason when the file cannot be written.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return file != nullptr; }
    // Writes a line for each half second (or each `SetInterval`) of game time that has passed
    // since the last one.
    void Tick(double gameTime);
    // Seconds between lines; 0 writes one line every frame.
    void SetInterval(double seconds) {
        interval = seconds;
        next = seconds;
    }

    // The line for this moment as it stands.
    static std::string Line(double gameTime);
    static nlohmann::ordered_json SessionLine();

private:
    std::FILE* file = nullptr;
    double interval = intervalSeconds;
    double next = intervalSeconds;
};

}  // namespace offroad
