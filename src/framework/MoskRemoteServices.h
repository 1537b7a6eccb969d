#pragma once
#include "engine/core/Component.h"
#include "services/LocalRemoteConfig.h"
#include "services/ServiceTask.h"

namespace StandardModule {

// Holds the remote-configuration service for the app's lifetime and answers the dependency check.
class MoskRemoteServices : public engine::Component {
public:
    enum class DependencyStatus { Available = 0, UnavailableOther = 1 };
    static services::LocalRemoteConfig& RemoteConfig() { return services::LocalRemoteConfig::DefaultInstance(); }
    // Once per process; a second request gets the stored answer at once. The local services need
    // nothing installed, so the answer is Available.
    static services::ServiceTask<DependencyStatus> CheckAndFixDependenciesAsync();
    static bool DependencyCheckCompleted();

protected:
    void OnApplicationQuit() override;
};

}  // namespace StandardModule
