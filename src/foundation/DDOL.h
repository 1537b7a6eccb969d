#pragma once
#include <string>

#include "engine/core/Component.h"

namespace StandardModule {

// Marks its object to be kept across scene loads. With destroyDuplicates, the object must carry the tag
// uniqueTagForThisDDOL, and a newcomer whose tag another object already carries removes itself, so a
// scene loaded again does not bring a second copy of a kept object.
// It acts when it wakes: in a scene builder the fields may be set after AddComponent; on an object of a
// scene that is already running, pass them to the constructor.
class DDOL : public engine::Component {
public:
    DDOL() = default;
    explicit DDOL(std::string uniqueTag, bool destroyDuplicates = true)
        : destroyDuplicates(destroyDuplicates), uniqueTagForThisDDOL(std::move(uniqueTag)) {}

    bool destroyDuplicates = true;
    std::string uniqueTagForThisDDOL;

protected:
    void Awake() override;
};

}  // namespace StandardModule
