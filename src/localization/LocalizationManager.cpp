/*
 * Holds the single live manager, chooses the language and serves translations from its tag
 * dictionaries. Start schedules Initialize, which filters the configured languages, has
 * GetCurrentLanguage choose one and load its files, and then raises the initialized event. A later
 * SetLocalizedLanguage reloads the dictionaries before raising the change event, so listeners that
 * look up texts at once find the new ones. Lookups read the shared tags map, which is rebuilt
 * whole on each language change.
 */
#include "localization/LocalizationManager.h"

#include "engine/base/AsciiCase.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#else
#include <unicode/locid.h>
#include <unicode/unistr.h>
#endif

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Resources.h"
#include "engine/core/Timer.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/NativeDialogText.h"

#ifdef __EMSCRIPTEN__
// The language's English name from the page (Intl.DisplayNames), empty when it has none.
// clang-format off
EM_JS(char*, lexigrid_language_name, (const char* code), {
    try {
        // Only the part before the first "_", "." or "@" is asked for: "de_DE.UTF-8" becomes "de".
        const name = new Intl.DisplayNames([ "en" ], {type : "language"}).of(UTF8ToString(code).split(/[_.@]/)[0]);
        return stringToNewUTF8(name || "");
    } catch (e) {
        return stringToNewUTF8("");
    }
});
// clang-format on
#endif

namespace StandardModule {

namespace {
engine::ObjectRef<LocalizationManager> instance;
std::string languageOverride;
}  // namespace

LocalizationManager* LocalizationManager::Instance() { return instance.get(); }

// Depends on the settings alone, not on hasInitialized: it can be true before the initialized
// event goes out.
bool LocalizationManager::IsActive() {
    auto* manager = instance.get();
    return manager && manager->localizationSettings && manager->localizationSettings->useLocalization;
}

void LocalizationManager::SetLanguageOverride(std::string code) { languageOverride = std::move(code); }

std::string LocalizationManager::SystemLanguageName() {
#ifdef __EMSCRIPTEN__
    char* page = lexigrid_language_name(engine::Application::systemLanguage().c_str());
    std::string name = page ? page : "";
    // stringToNewUTF8 allocates on the C heap, so the string is freed here once copied.
    std::free(page);
    return name;
#else
    icu::UnicodeString name;
    // Asks for the language without its region, and in English, because the result is compared
    // with languageName.
    icu::Locale(engine::Application::systemLanguage().c_str()).getDisplayLanguage(icu::Locale::getEnglish(), name);
    std::string text;
    name.toUTF8String(text);
    return text;
#endif
}

void LocalizationManager::Awake() {
    // A second manager removes itself and returns before it touches the instance or the dialog
    // hooks.
    if (instance && instance.get() != this) {
        engine::Destroy(this);
        return;
    }
    instance = this;
    // The hooks find the manager at call time rather than capturing this one.
    NativeDialogText::isActive = [] { return LocalizationManager::IsActive(); };
    NativeDialogText::lookUp = [](const std::string& tag) -> std::optional<std::string> {
        auto* manager = LocalizationManager::Instance();
        return manager ? manager->GetTextWithTag(tag, XMLDatabase::General) : std::nullopt;
    };
}

void LocalizationManager::OnDestroy() {
    // A duplicate being destroyed must not clear the hooks that belong to the live manager.
    if (instance.get() != this) return;
    instance = nullptr;
    NativeDialogText::isActive = {};
    NativeDialogText::lookUp = {};
}

// Components that subscribe during the delay still receive the initialized event.
void LocalizationManager::Start() {
    engine::Timer::Schedule(this, kStartDelaySeconds, [this] { Initialize(); });
}

void LocalizationManager::Initialize() {
    if (hasInitialized) return;
    if (!localizationSettings) localizationSettings = LocalizationSettings::Load();
    if (localizationSettings && localizationSettings->useLocalization) {
        allLocalizedLanaguages.clear();
        // A language needs a code and a general tag file to be offered; the other files may be
        // missing.
        for (const auto& language : localizationSettings->localizedLanguages)
            if (language.isLanguageEnabled && !language.languageCode.empty() && !language.localizedTextFile.empty())
                allLocalizedLanaguages.push_back(language);
        isLocalizationSupported = !allLocalizedLanaguages.empty();
        if (isLocalizationSupported) currentLanaguage = GetCurrentLanguage();
    }
    // Reached when localization is off, no language qualifies or the wanted code is unknown. This
    // fallback loads no dictionaries and leaves hasLanguageChanged alone, so if that is still
    // false, texts keep their wording when the event arrives.
    if (!currentLanaguage) {
        LocalizedLanguage fallback;
        fallback.languageCode = "EN";
        fallback.languageName = "English";
        currentLanaguage = fallback;
    }
    OnLocalizationInitializedEvent.Invoke(*currentLanaguage, isLocalizationSupported);
    hasInitialized = true;
}

// Once a language is set it is returned as it is. Otherwise the override comes first, then the
// system language if nothing is stored, then the stored code or the default.
std::optional<LocalizedLanguage> LocalizationManager::GetCurrentLanguage() {
    if (!isLocalizationSupported) return std::nullopt;
    if (currentLanaguage) return currentLanaguage;
    auto withCode = [this](const std::string& code) -> std::optional<LocalizedLanguage> {
        for (const auto& language : allLocalizedLanaguages)
            if (engine::AsciiLower(language.languageCode) == engine::AsciiLower(code)) return language;  // any case
        return std::nullopt;
    };
    if (!languageOverride.empty()) {
        if (auto chosen = withCode(languageOverride)) {
            // For this run only: the stored choice stays as it was.
            hasLanguageChanged = true;
            currentLanaguage = chosen;
            InitLocalizedContent();
            return chosen;
        }
        engine::Debug::LogWarning("[LocalizationManager] No language with code " + languageOverride + ".");
    }
    // A match is stored by SetLocalizedLanguageOnAutoDetect, so the key exists on the next start
    // and detection is skipped.
    if (!engine::PlayerPrefs::HasKey(kCurrentLanguageKey) && localizationSettings->localizeToSystemDetectedLanguage) {
        const std::string system = SystemLanguageName();
        engine::Debug::Log("System default language: " + system);
        std::optional<LocalizedLanguage> candidate;
        // Looks for the configured name inside the system's name; the last match wins. Empty names
        // are left out because they would be found in any string.
        for (const auto& language : allLocalizedLanaguages)
            if (!language.languageName.empty() && system.find(language.languageName) != std::string::npos)
                candidate = language;
        if (candidate) {
            SetLocalizedLanguageOnAutoDetect(*candidate);
            return candidate;
        }
        // No match for the system language: the default language below.
    }
    // The index counts within the filtered list, not the settings' full one. With three languages
    // offered, 3 or -1 is out of range and the first is taken; the list is not empty here, as
    // isLocalizationSupported was checked.
    const int index = localizationSettings->defaultLanguage;
    const std::string fallbackCode = index >= 0 && index < static_cast<int>(allLocalizedLanaguages.size())
                                         ? allLocalizedLanaguages[static_cast<size_t>(index)].languageCode
                                         : allLocalizedLanaguages.front().languageCode;
    const std::string code = engine::PlayerPrefs::GetString(kCurrentLanguageKey, fallbackCode);
    auto chosen = withCode(code);
    if (chosen) SetLocalizedLanguageOnAutoDetect(*chosen);
    return chosen;
}

// Raises no change event: during start-up, Initialize raises the initialized event afterwards, and
// the flag set here lets texts respond to it.
void LocalizationManager::SetLocalizedLanguageOnAutoDetect(const LocalizedLanguage& language) {
    hasLanguageChanged = true;
    currentLanaguage = language;
    InitLocalizedContent();
    engine::PlayerPrefs::SetString(kCurrentLanguageKey, language.languageCode);
}

// The dictionaries and the flag must be ready before the event, because texts check the flag and
// look up their tags inside the listener.
void LocalizationManager::SetLocalizedLanguage(const LocalizedLanguage& language) {
    currentLanaguage = language;
    InitLocalizedContent();
    engine::PlayerPrefs::SetString(kCurrentLanguageKey, language.languageCode);
    hasLanguageChanged = true;
    OnLanguageChangedEvent.Invoke(language);
}

// An empty path, an unreadable file and a failed parse all give an empty dictionary, so lookups in
// it simply find nothing.
TagFile::Tags LocalizationManager::PopulateTagDictionary(const std::string& resourcePath) {
    if (resourcePath.empty()) return {};
    auto text = engine::Resources::Load(resourcePath, {"", ".xml"});
    if (!text) return {};
    return TagFile::Parse(*text, resourcePath).value_or(TagFile::Tags{});
}

void LocalizationManager::InitLocalizedContent() {
    tags.clear();
    if (!currentLanaguage) return;
    // Relies on the enum running without gaps from 0 to SpecialEvents; a database added after that
    // one would not be loaded unless this bound moves.
    for (int db = 0; db <= static_cast<int>(XMLDatabase::SpecialEvents); ++db) {
        const auto kind = static_cast<XMLDatabase>(db);
        tags[kind] = PopulateTagDictionary(currentLanaguage->GetTextFile(kind));
    }
}

std::optional<std::string> LocalizationManager::GetTextWithTag(const std::string& key, XMLDatabase db) const {
    auto dictionary = tags.find(db);
    if (dictionary == tags.end()) return std::nullopt;
    auto it = dictionary->second.find(key);
    if (it == dictionary->second.end()) return std::nullopt;
    return it->second;
}

// An empty entry in a listed database counts as missing and the search goes on. The final General
// lookup may still return an empty string.
std::optional<std::string> LocalizationManager::GetTextWithTag(const std::string& key,
                                                               const std::vector<XMLDatabase>& dbs) const {
    for (auto db : dbs)
        if (auto text = GetTextWithTag(key, db); text && !text->empty()) return text;
    return GetTextWithTag(key, XMLDatabase::General);
}

std::string LocalizationManager::CurrentCode() const {
    return currentLanaguage ? currentLanaguage->languageCode : std::string("EN");
}

}  // namespace StandardModule
