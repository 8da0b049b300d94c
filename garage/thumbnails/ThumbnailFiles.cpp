/*
 * Queues thumbnail writes and deletions and carries them out in order, one per Step, so the disk
 * is touched only when Step or Flush is called.
 */
#include "garage/thumbnails/ThumbnailFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace offroad {

std::string ThumbnailFiles::PathOf(int vehicle_id) { return eng::Paths::DataFolder() + "/vp_" + std::to_string(vehicle_id); }

void ThumbnailFiles::Write(int vehicle_id, std::string pngBytes) {
    queue.push_back({PathOf(vehicle_id), false, std::move(pngBytes)});
}

void ThumbnailFiles::Remove(int vehicle_id) {
    const std::string path = PathOf(vehicle_id);
    // Pending writes for this vehicle would be undone at once, so they are dropped. The deletion
    // is still queued, because an earlier write may already be on disk.
    std::erase_if(queue, [&](const Operation& op) { return op.path == path && !op.remove; });
    queue.push_back({path, true, {}});
}

bool ThumbnailFiles::Step() {
    if (queue.empty()) return false;
    Operation op = std::move(queue.front());
    // Taken off the queue before it runs, so a failed operation is logged and not retried, and
    // Flush still comes to an end.
    queue.pop_front();
    if (op.remove) {
        std::error_code ec;
        // A file that does not exist is no error here, so removing a thumbnail that was never
        // written logs nothing.
        std::filesystem::remove(op.path, ec);
        if (ec) eng::Log::Warning("Thumbnails: cannot delete " + op.path + ": " + ec.message());
        return true;
    }
    std::string why;
    eng::Paths::EnsureDirectory(eng::Paths::DataFolder());
    if (!eng::AtomicFile::Write(op.path, op.bytes, &why)) eng::Log::Error("Thumbnails: cannot write " + op.path + ": " + why);
    return true;
}

void ThumbnailFiles::Flush() {
    while (Step()) {
    }
}

}  // namespace offroad
