#pragma once
#include <memory>
#include <string>
#include <vector>

namespace StandardModule {

// The tag databases; every kind but General is an additional file of a language.
enum class XMLDatabase { General = 0, PlayerInfoStatic, Tutorial, Data, Quests, Notes, SpecialEvents };

struct LocalizedLanguage {
    std::string languageName;  // the English name, as system languages are named ("German")
    bool isLanguageEnabled = true;
    std::string langaugeDisplayName;  // spelt as the settings object spells it
    std::string languageCode;         // stored as the player's choice ("EN")
    std::string localizedTextFile;    // resource path of the general tag file
    std::string PISTextFile, TutTextFile, DataTextFile, QuestTextFile, NotesTextFile, SpecialEventsTextFile;
    bool disableBoldText = false;

    const std::string& GetTextFile(XMLDatabase db) const;
    void SetTextFile(XMLDatabase db, std::string file);
};

// The settings object "LocalizationSettings" (assets/data/LocalizationSettings.json).
struct LocalizationSettings {
    static constexpr const char* kName = "LocalizationSettings";
    bool useLocalization = false;
    std::vector<LocalizedLanguage> localizedLanguages;
    int defaultLanguage = 0;
    bool localizeToSystemDetectedLanguage = true;
    bool fontsImported = false;

    // Null (logged) when the text is not a settings object.
    static std::shared_ptr<LocalizationSettings> Parse(const std::string& json);
    // From the content package of kind Localization when one is loaded, else from assets/data.
    static std::shared_ptr<LocalizationSettings> Load();
};

}  // namespace StandardModule
