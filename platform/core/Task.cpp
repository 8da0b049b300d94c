#include "platform/core/Task.h"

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

void TaskStateBase::Abandon() {
    auto waiting = std::move(continuations);
    continuations.clear();
    callbacks.clear();
    for (auto h : waiting) h.destroy();
}

}  // namespace eng::detail
