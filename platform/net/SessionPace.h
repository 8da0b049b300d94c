#pragma once
// How far a headless game's clock moves each frame. Off line it steps a fixed frame and runs as fast
// as it can, so a scripted run is the same on every machine. In a session its seconds are the
// network's: a peer's time-outs, keep-alives, state period and pose interpolation all count wall
// seconds, and so does another peer's script. A game running ahead of the wall would cut a peer
// that stalls for a moment; one running behind would act late. So on line it steps by the wall
// time gone since its last frame, and waits out the rest of a frame when it is early.
namespace eng::net {

class SessionPace {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    // The seconds this frame moves the game's clock, given the wall clock now and whether a session
    // runs.
    double Advance(double wallNow, bool online);
    // The wall time the next frame should start at: on line a frame after this one; off line at once.
    double NextFrameAt() const;
    bool Online() const { return online; }

private:
    bool online = false;
    double lastFrame = 0;
};

}  // namespace eng::net
