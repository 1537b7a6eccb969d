/*
 * Loads the localization settings and tells which tag file of a language belongs to which
 * database. Load takes the text from the content package or the data folder and hands it to Parse,
 * which fills in defaults for missing keys. Callers must expect null when no usable settings are
 * found.
 */
#include "localization/LocalizationSettings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/AssetManager.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"

namespace StandardModule {

namespace {

// The one mapping behind both GetTextFile and SetTextFile, so the two cannot disagree. General has
// no case of its own and takes the default branch; a new database without a case would share the
// general file.
std::string* FileField(LocalizedLanguage& language, XMLDatabase db) {
    switch (db) {
        case XMLDatabase::PlayerInfoStatic:
            return &language.PISTextFile;
        case XMLDatabase::Tutorial:
            return &language.TutTextFile;
        case XMLDatabase::Data:
            return &language.DataTextFile;
        case XMLDatabase::Quests:
            return &language.QuestTextFile;
        case XMLDatabase::Notes:
            return &language.NotesTextFile;
        case XMLDatabase::SpecialEvents:
            return &language.SpecialEventsTextFile;
        default:
            return &language.localizedTextFile;
    }
}

}  // namespace

// The cast only lets the getter share FileField; nothing is modified. The reference returned lives
// as long as the language object.
const std::string& LocalizedLanguage::GetTextFile(XMLDatabase db) const {
    return *FileField(const_cast<LocalizedLanguage&>(*this), db);
}

void LocalizedLanguage::SetTextFile(XMLDatabase db, std::string file) { *FileField(*this, db) = std::move(file); }

std::shared_ptr<LocalizationSettings> LocalizationSettings::Parse(const std::string& text) {
    // With exceptions off, malformed text gives a discarded value, which is not an object either,
    // so the check below catches both cases.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        engine::Debug::LogError("[LocalizationManager] LocalizationSettings is not a JSON object.");
        return nullptr;
    }
    auto settings = std::make_shared<LocalizationSettings>();
    // The defaults stand in for missing keys only; value() throws when a key is present with an
    // incompatible type.
    settings->useLocalization = json.value("useLocalization", false);
    settings->defaultLanguage = json.value("defaultLanguage", 0);
    settings->localizeToSystemDetectedLanguage = json.value("localizeToSystemDetectedLanguage", true);
    settings->fontsImported = json.value("fontsImported", false);
    for (const auto& item : json.value("localizedLanguages", nlohmann::json::array())) {
        if (!item.is_object()) continue;
        LocalizedLanguage language;
        language.languageName = item.value("languageName", "");
        language.isLanguageEnabled = item.value("isLanguageEnabled", true);
        language.langaugeDisplayName = item.value("langaugeDisplayName", "");
        language.languageCode = item.value("languageCode", "");
        language.localizedTextFile = item.value("localizedTextFile", "");
        language.PISTextFile = item.value("PISTextFile", "");
        language.TutTextFile = item.value("TutTextFile", "");
        language.DataTextFile = item.value("DataTextFile", "");
        language.QuestTextFile = item.value("QuestTextFile", "");
        language.NotesTextFile = item.value("NotesTextFile", "");
        language.SpecialEventsTextFile = item.value("SpecialEventsTextFile", "");
        language.disableBoldText = item.value("disableBoldText", false);
        settings->localizedLanguages.push_back(std::move(language));
    }
    return settings;
}

// A package whose text cannot be loaded falls through to the file. Once its text is loaded,
// Parse's result is final, even if null.
std::shared_ptr<LocalizationSettings> LocalizationSettings::Load() {
    if (auto* assets = AssetManager::Instance();
        assets && assets->assetBundles.count(AssetManager::GetBundleName(AssetManager::BundleType::Localization)))
        if (auto text = assets->LoadTextAsset(AssetManager::BundleType::Localization, kName)) return Parse(*text);
    std::ifstream in(engine::Application::assetsPath() / "data" / (std::string(kName) + ".json"));
    // A missing file gives null without a log entry, unlike text that fails to parse.
    if (!in) return nullptr;
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

}  // namespace StandardModule
