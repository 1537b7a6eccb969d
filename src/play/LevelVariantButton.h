#pragma once

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Text.h"

namespace lexigrid {

// A hidden debug control that cycles the regular levels' word source (big groups, ready-made groups,
// category choice). It switches itself off as soon as it exists.
class LevelVariantButton : public engine::Component {
public:
    engine::ObjectRef<engine::Text> label;
    void OnClick();

protected:
    void Awake() override;
};

}  // namespace lexigrid
