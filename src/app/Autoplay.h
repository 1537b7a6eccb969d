#pragma once

namespace platform {
class HeadlessPlatform;
}

namespace lexigrid {

// Plays headless runs as a quick player would: drags over each word through the scripted pointer, and
// presses the first button of a result dialog to go on.
class Autoplay {
public:
    explicit Autoplay(platform::HeadlessPlatform& platform) : platform_(platform) {}
    // Queues the next moves when the previous ones have been delivered.
    void BeforeFrame();

private:
    platform::HeadlessPlatform& platform_;
    int wait_ = 0;
    const void* seen_ = nullptr;  // the dialog last looked at
};

}  // namespace lexigrid
