#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "foundation/SingletonComponent.h"

namespace lexigrid {

// A screen the screen switcher shows by id.
class UIScreen : public engine::Component {
public:
    std::string id;
    virtual void Initialize() {}
    virtual void OnShowing() {}
};

// Shows one screen at a time; the timed game's clock runs only while the game screen is shown.
class UIScreenController : public StandardModule::SingletonComponent<UIScreenController> {
public:
    std::vector<engine::ObjectRef<UIScreen>> screens;
    std::string homeScreenId = "game";

    // The id of the screen shown, or empty without a switcher.
    static std::string CurrentScreenId();
    void Show(const std::string& screenId);

protected:
    void Start() override;

private:
    std::string current_;
};

}  // namespace lexigrid
