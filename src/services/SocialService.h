#pragma once
#include <functional>

namespace services {

// The social SDK's calls, as a device without the SDK answers them: initialisation succeeds at once
// (there is nothing to start), activations are only logged.
class SocialService {
public:
    static bool IsInitialized();
    static void Init(std::function<void()> initCallback, std::function<void(bool isGameShown)> onHideUnity);
    static void ActivateApp();
};

}  // namespace services
