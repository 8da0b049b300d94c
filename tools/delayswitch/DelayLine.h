#pragma once
// Frames held for a set time and then passed on in the order they came, on whatever clock the
// caller reads; past a bound on the bytes held, a frame is dropped as a full switch would.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace offroad::delayswitch {

struct HeldFrame {
    double due = 0;
    int out = 0;  // the port it leaves by
    std::vector<uint8_t> bytes;
};

class DelayLine {
public:
    DelayLine(double delaySeconds, size_t maxHeldBytes) : delay(delaySeconds), maxBytes(maxHeldBytes) {}
    // False when the frame would go past the bound: it is dropped.
    bool Push(double now, int out, std::vector<uint8_t> frame);
    // The frames due by `now`, oldest first; they are no longer held.
    std::vector<HeldFrame> TakeDue(double now);
    // Seconds from `now` until the next frame is due (0 when one is due already); negative when
    // none is held.
    double UntilNext(double now) const;
    size_t HeldFrames() const { return held.size(); }
    size_t HeldBytes() const { return heldBytes; }
    uint64_t Dropped() const { return dropped; }

private:
    double delay;
    size_t maxBytes;
    std::deque<HeldFrame> held;
    size_t heldBytes = 0;
    uint64_t dropped = 0;
};

}  // namespace offroad::delayswitch
