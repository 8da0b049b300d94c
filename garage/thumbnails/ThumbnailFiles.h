#pragma once
// The thumbnail files in the data folder: "vp_<id>", one PNG each. Writes and removals wait in one
// queue and reach the disk one a frame, in the order they were asked for, so that the last word
// about a file is the one that stays: a removal drops the writes still waiting for its file. Each
// write replaces the file whole or not at all.
#include <deque>
#include <string>

namespace offroad {

class ThumbnailFiles {
public:
    static std::string PathOf(int vehicle_id);

    void Write(int vehicle_id, std::string pngBytes);
    void Remove(int vehicle_id);
    // Carries out the oldest waiting operation; false when none was waiting.
    bool Step();
    // Carries out everything still waiting.
    void Flush();
    bool Pending() const { return !queue.empty(); }
    size_t PendingCount() const { return queue.size(); }

private:
    struct Operation {
        std::string path;
        bool remove = false;
        std::string bytes;
    };
    std::deque<Operation> queue;
};

}  // namespace offroad
