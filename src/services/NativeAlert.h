#pragma once
#include <functional>
#include <memory>
#include <string>

#include "services/ServiceInstance.h"

namespace services {

// The platform's alert dialog: a title, a message and one button whose press runs `onButton`.
class NativeAlert {
public:
    virtual ~NativeAlert() = default;
    virtual void Show(const std::string& title, const std::string& message, const std::string& button,
                      std::function<void()> onButton) = 0;

    static std::shared_ptr<NativeAlert> Instance();
    static void SetInstance(std::shared_ptr<NativeAlert> alert);
};

// Local stand-in: an in-game PromptPanel.
class PanelNativeAlert : public NativeAlert {
public:
    void Show(const std::string& title, const std::string& message, const std::string& button,
              std::function<void()> onButton) override;
};

}  // namespace services
