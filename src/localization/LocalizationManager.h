#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/core/Component.h"
#include "localization/LocalizationSettings.h"
#include "localization/TagFile.h"

namespace StandardModule {

// Translates interface texts by tag. The current language comes from the stored choice
// ("currentLanguage"), else from the system language on first start, else the default language; the
// language's tag files are read into one dictionary per database.
class LocalizationManager : public engine::Component {
public:
    static constexpr const char* kCurrentLanguageKey = "currentLanguage";
    static constexpr const char* SKIP_TRANSLATION = "skipTranslation";
    static constexpr double kStartDelaySeconds = 0.1;

    std::shared_ptr<LocalizationSettings> localizationSettings;
    std::optional<LocalizedLanguage> currentLanaguage;
    std::vector<LocalizedLanguage> allLocalizedLanaguages;
    bool hasInitialized = false;
    bool isLocalizationSupported = false;
    bool hasLanguageChanged = false;
    engine::Event<const LocalizedLanguage&, bool> OnLocalizationInitializedEvent;
    engine::Event<const LocalizedLanguage&> OnLanguageChangedEvent;
    std::map<XMLDatabase, TagFile::Tags> tags;  // localizedTags is tags[General]

    static LocalizationManager* Instance();
    // The settings object is loaded and switched on.
    static bool IsActive();
    // A language code that wins over the stored and detected ones for this run (play --language).
    static void SetLanguageOverride(std::string code);
    // The system language's English name ("German" for "de"), as the settings name languages.
    static std::string SystemLanguageName();

    const std::optional<LocalizedLanguage>& CurrentLanguage() const { return currentLanaguage; }
    void Initialize();
    std::optional<LocalizedLanguage> GetCurrentLanguage();
    void SetLocalizedLanguage(const LocalizedLanguage& language);
    void SetLocalizedLanguageOnAutoDetect(const LocalizedLanguage& language);
    void InitLocalizedContent();
    static TagFile::Tags PopulateTagDictionary(const std::string& resourcePath);
    std::optional<std::string> GetTextWithTag(const std::string& key, XMLDatabase db) const;
    std::optional<std::string> GetTextWithTag(const std::string& key, const std::vector<XMLDatabase>& dbs) const;
    // The current language's code, or "EN".
    std::string CurrentCode() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace StandardModule
