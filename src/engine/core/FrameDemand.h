#pragma once
#include <cstdint>
#include <optional>

namespace engine {

// What the next frame is needed for, so that a frame loop with a real clock can wait for events instead of
// stepping when nothing moves. Requests hold for the frame in which they are made (main thread); the
// loop also asks the routines, the scene loads and the objects' pending starts and delayed destroys.
class FrameDemand {
public:
    // Something changes from frame to frame: the next frame follows at the paced rate.
    static void RequestFrame();
    // The picture changes from frame to frame; ignored while nothing is shown (a minimised window).
    static void RequestRedraw();
    // A frame no later than this time of the unscaled clock (Time::unscaledTime's seconds).
    static void RequestFrameAt(double unscaledSeconds);

    // After a frame: nanoseconds of the unscaled clock at which the next frame is due; nothing when only an
    // event (input, LoopWake) needs one. A time at or before now means at the paced rate.
    static std::optional<int64_t> NextFrameDue(bool showing);

    // The frame loop, when a frame begins (requests of the previous frame are dropped).
    static void BeginFrame();
    static void Reset();
};

}  // namespace engine
