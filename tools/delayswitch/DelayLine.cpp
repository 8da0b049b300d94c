#include "tools/delayswitch/DelayLine.h"

#include <algorithm>

namespace offroad::delayswitch {

bool DelayLine::Push(double now, int out, std::vector<uint8_t> frame) {
    if (heldBytes + frame.size() > maxBytes) {
        ++dropped;
        return false;
    }
    heldBytes += frame.size();
    // One delay for every frame and a clock that never goes back keep the queue in due order; a
    // clock read that steps back is held to the last due time so that order stays.
    const double due = held.empty() ? now + delay : std::max(now + delay, held.back().due);
    held.push_back({due, out, std::move(frame)});
    return true;
}

std::vector<HeldFrame> DelayLine::TakeDue(double now) {
    std::vector<HeldFrame> due;
    while (!held.empty() && held.front().due <= now) {
        heldBytes -= held.front().bytes.size();
        due.push_back(std::move(held.front()));
        held.pop_front();
    }
    return due;
}

double DelayLine::UntilNext(double now) const {
    if (held.empty()) return -1;
    return std::max(0.0, held.front().due - now);
}

}  // namespace offroad::delayswitch
