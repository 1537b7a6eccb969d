#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace StandardModule {

// The texts of the framework's native dialogs and loading screen. While localization is active (its
// manager installs the lookup) each text is a tag; otherwise, or for a tag without a translation, the
// English wording is shown.
struct NativeDialogText {
    using Lookup = std::function<std::optional<std::string>(const std::string& tag)>;
    inline static std::function<bool()> isActive;
    inline static Lookup lookUp;

    static std::string Text(const std::string& tag, const std::string& wording,
                            const std::vector<std::string>& values = {}) {
        std::string text = wording;
        if (isActive && isActive() && lookUp)
            if (auto translated = lookUp(tag)) text = *translated;
        for (size_t i = 0; i < values.size(); ++i)
            for (size_t at = text.find("{" + std::to_string(i) + "}"); at != std::string::npos;
                 at = text.find("{" + std::to_string(i) + "}", at + values[i].size()))
                text.replace(at, 2 + std::to_string(i).size(), values[i]);
        return text;
    }
};

}  // namespace StandardModule
