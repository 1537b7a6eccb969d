#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Text.h"

namespace StandardModule {

// One language on the selection screen: shows the language's own name, marked while it is the current
// language, and follows every language change.
class LanguageButton : public engine::Component {
public:
    static constexpr const char* kSelectedMark = "\u2713 ";
    std::string languageCode;
    std::string displayName;
    engine::ObjectRef<engine::Text> label;

    bool selected() const { return selected_; }
    void Refresh(const std::string& currentCode);

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    bool selected_ = false;
    int listener_ = -1;
};

}  // namespace StandardModule
