/*
 * Ends routines: an escaping exception is logged and swallowed, so an awaiting routine goes on,
 * and a state that owns its root coroutine frees it once.
 */
#include "platform/core/Routine.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"

namespace eng {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Error("routine failed");
    }
}

void RoutineState::Destroy() {
    finished = true;
    resumePoint = nullptr;
    condition = nullptr;
    if (ownsRoot && root) {
        auto h = root;
        // Cleared before the frame goes, so that a Destroy reached from a local's destructor finds
        // nothing left to free.
        root = nullptr;
        h.destroy();
    }
}

RoutineState::~RoutineState() {
    if (ownsRoot && root) root.destroy();
}

}  // namespace eng
