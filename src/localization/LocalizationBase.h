#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "localization/LocalizationSettings.h"
#include "localization/PlaceholderText.h"

namespace engine {
class Text;
}

namespace StandardModule {

struct LocalizationManagerListenerIds {
    int initialized = -1, changed = -1;
};

// A text on screen that shows its tag's translation in the current language. It sits on the object of
// the engine::Text it writes to; code that sets that text afterwards gets it localized again, with the
// values it wrote read back into the placeholders.
class LocalizationBase : public engine::Component {
public:
    bool LocalizationEnabled = true;
    bool LocalizationIgnored = false;
    std::string txtTag;
    std::string lastText;
    bool isVersionText = false;
    std::vector<std::string> formattedValues;
    bool formatValuesSetManually = false;
    std::vector<std::pair<std::string, PlaceholderText::Splitter>> formatSplitters;
    std::vector<std::pair<std::string, std::string>> additionalTags;  // (tag, default text)
    bool forceUppercase = false;
    bool forceLowercase = false;
    std::string punctuation;
    bool formatOnActivate = false;
    bool alwaysLocalizeOnSet = false;
    std::vector<std::string> randomTxtTags;
    std::vector<XMLDatabase> additionalDBs;

    void SetTxtTag(std::string tag);
    void EnableManually();
    void IgnoreManually();
    void SetFormatValues(std::vector<std::string> values);
    void Localize();
    void Localize(XMLDatabase additionalDB);
    void Localize(const std::vector<XMLDatabase>& dbs);
    void LocalizeWithoutFormatting();
    std::vector<std::string> GetTags() const;
    std::string GetDefaultText(const std::string& tag) const;

    engine::Text* target() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool Blocked();
    void LocalizeContent();
    void ReadFormatValues(const std::string& text);
    void Write(const std::string& tag, bool format);
    void BuildSplitters();
    void FitWidth(engine::Text& text);

    bool shown_ = false;
    int passes_ = 0;
    LocalizationManagerListenerIds listeners_;
    int designedSize_ = 0;
    std::string fittedText_;
    float fittedWidth_ = -1;
};

// The three kinds the scenes use; in this engine all three write to an engine::Text.
class LocalizedText : public LocalizationBase {};
class LocalizedTMPro : public LocalizationBase {};
class LocalizedTextMesh : public LocalizationBase {};

}  // namespace StandardModule
