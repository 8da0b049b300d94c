#include "platform/core/Task.h"

#include "platform/core/Log.h"

namespace eng::detail {

void TaskStateBase::Complete() {
    done = true;
    // Keep this state alive while its waiters run: one of them may drop the last reference.
    auto self = shared_from_this();
    auto waiting = std::move(continuations);
    continuations.clear();
    auto fns = std::move(callbacks);
    callbacks.clear();
    for (auto& fn : fns) fn();
    for (auto h : waiting) h.resume();
}

TaskStateBase::~TaskStateBase() {
    if (!done || !error || observed) return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(std::string("a task failed and nobody read its error: ") + e.what());
    } catch (...) {
        Log::Error("a task failed and nobody read its error");
    }
}

void TaskStateBase::Abandon() {
    auto waiting = std::move(continuations);
    continuations.clear();
    callbacks.clear();
    for (auto h : waiting) h.destroy();
}

}  // namespace eng::detail
