/*
 * Tests the localization chain from tag files to the text on screen. The first tests take its
 * parts one by one: parsing tags, changing case, and cutting or filling numbered placeholders. The
 * Localized fixture then boots a manager under a chosen system language, and tests look up tags or
 * watch a label that follows both the language and the text code writes into it. LC_ALL, the
 * stored choice and the override have to be set before the manager boots, because it picks its
 * language while starting.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/NativeDialogText.h"
#include "localization/LocalizationBase.h"
#include "localization/LocalizationManager.h"
#include "localization/PlaceholderText.h"
#include "localization/TagFile.h"
#include "localization/TextCase.h"

using namespace StandardModule;

namespace {

TEST(TagFile, ReadsStringElementsAndKeepsTheFirstOfATwiceGivenTag) {
    engine::HeadlessHost host;
    auto tags = TagFile::Parse(R"(<resources><string name="a" text="one"/><other name="b" text="x"/>
        <string name="a" text="two"/><string name="c" text="Größe &amp; Ёж"/></resources>)",
                               "test.xml");
    ASSERT_TRUE(tags);
    // Four elements give two entries: the element not named string is skipped and the second a is
    // dropped with a log line.
    EXPECT_EQ(tags->size(), 2u);
    EXPECT_EQ(tags->at("a"), "one");
    EXPECT_EQ(tags->at("c"), "Größe & Ёж");
    EXPECT_TRUE(host.HasLog("Tag a occurs twice in test.xml; the first is kept."));
    EXPECT_FALSE(TagFile::Parse("<resources><string", "broken.xml"));
}

TEST(TextCase, FollowsUnicodeNotAscii) {
    EXPECT_EQ(TextCase::Upper("école"), "ÉCOLE");
    EXPECT_EQ(TextCase::Upper("cómo jugar"), "CÓMO JUGAR");
    EXPECT_EQ(TextCase::Upper("ёлка и настройки"), "ЁЛКА И НАСТРОЙКИ");
    // One letter becomes two here, so the result can hold more letters than the input.
    EXPECT_EQ(TextCase::Upper("straße", "DE"), "STRASSE");
    EXPECT_EQ(TextCase::Lower("ÜBER"), "über");
}

TEST(PlaceholderText, FormatsWhatItHasAndLeavesTheRestAsWritten) {
    EXPECT_EQ(PlaceholderText::Format("Found: {0}/{1}", {"3", "8"}), "Found: 3/8");
    EXPECT_EQ(PlaceholderText::Format("{0} of {2}", {"1"}), "1 of {2}");
    EXPECT_EQ(PlaceholderText::Format("stray { and } and {x}", {"1"}), "stray { and } and {x}");

    int passes = 0;
    auto splitter = PlaceholderText::Split("Found: {0}/{1}", passes);
    EXPECT_EQ(splitter.pieces, (std::vector<std::string>{"Found: ", "/"}));
    EXPECT_EQ(passes, 2);
    // The values are what stands between the pieces: 3 between "Found: " and "/", then 8 up to the
    // end.
    EXPECT_EQ(PlaceholderText::ReadValues("Found: 3/8", splitter), (std::vector<std::string>{"3", "8"}));
    EXPECT_TRUE(PlaceholderText::Matches("found: 3/8", splitter));
    // The passes are shared by all of a component's texts: ten in all, then texts stay as they are.
    passes = 0;
    PlaceholderText::Split("{0}{1}{2}{3}{4}{5}{6}{7}", passes);
    // Eight passes are used up above, so two are left: they cut {0} and {1}, and {2} stays.
    auto rest = PlaceholderText::Split("Level {0} of {1} in {2}", passes);
    EXPECT_EQ(passes, 10);
    EXPECT_EQ(rest.defaultText, "Level  of  in {2}");
    // A closing brace before the opening one cuts nothing in its pass.
    passes = 0;
    EXPECT_EQ(PlaceholderText::Split("a } b {0}", passes).defaultText, "a } b {0}");
}

// A manager over the shipped settings and tag files, with the system language and stored choice given.
struct Localized : ::testing::Test {
    engine::HeadlessHost host;
    LocalizationManager* manager = nullptr;

    void TearDown() override {
        // The override and LC_ALL belong to the process, not the fixture, and would steer the
        // language of later tests.
        LocalizationManager::SetLanguageOverride("");
        unsetenv("LC_ALL");
    }
    void Start(const char* systemLanguage) {
        setenv("LC_ALL", systemLanguage, 1);
        host.Boot("Main", [this](engine::Scene&) {
            manager = engine::GameObject::Create("Localization")->AddComponent<LocalizationManager>();
        });
        host.RunFor(0.2);
        // A failed ASSERT leaves Start but not the calling test, which goes on with the lines
        // after it.
        ASSERT_TRUE(manager->hasInitialized);
    }
    engine::Text* Label(const std::string& tag, const std::string& wording,
                        std::function<void(LocalizationBase&)> setUp = {}) {
        auto* canvas = engine::Canvas::Create("canvas");
        auto* rt = engine::RectTransform::Create("label", canvas->GetComponent<engine::RectTransform>());
        // Kept inactive until wording, tag and setUp are in place, so the component first becomes
        // active with its full settings; the Step after activation gives it a frame to localize.
        rt->gameObject()->SetActive(false);
        auto* text = rt->gameObject()->AddComponent<engine::Text>();
        text->SetText(wording);
        auto* localized = rt->gameObject()->AddComponent<LocalizedText>();
        localized->SetTxtTag(tag);
        if (setUp) setUp(*localized);
        rt->gameObject()->SetActive(true);
        host.Step();
        return text;
    }
};

TEST_F(Localized, FirstStartDetectsTheSystemLanguageAndStoresIt) {
    Start("de_DE.UTF-8");
    EXPECT_TRUE(LocalizationManager::IsActive());
    EXPECT_EQ(manager->CurrentCode(), "DE");
    EXPECT_TRUE(host.HasLog("System default language: German"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("currentLanguage"), "DE");
    EXPECT_EQ(manager->GetTextWithTag("settings", XMLDatabase::General), "Einstellungen");
}

TEST_F(Localized, TheStoredChoiceBeatsDetectionAndTheOverrideBeatsBothForOneRun) {
    engine::PlayerPrefs::SetString("currentLanguage", "ES");
    Start("ru_RU.UTF-8");
    EXPECT_EQ(manager->CurrentCode(), "ES");
    EXPECT_FALSE(host.HasLog("System default language"));
}

TEST_F(Localized, TheOverrideWinsWithoutChangingTheStoredChoice) {
    engine::PlayerPrefs::SetString("currentLanguage", "ES");
    LocalizationManager::SetLanguageOverride("RU");
    Start("de_DE.UTF-8");
    EXPECT_EQ(manager->CurrentCode(), "RU");
    // The override counts for the run alone: RU is in use while ES stays stored.
    EXPECT_EQ(engine::PlayerPrefs::GetString("currentLanguage"), "ES");
}

TEST_F(Localized, NoMatchForTheSystemLanguageGivesTheDefaultLanguage) {
    Start("ja_JP.UTF-8");
    EXPECT_EQ(manager->CurrentCode(), "EN");
    EXPECT_TRUE(manager->isLocalizationSupported);
}

TEST_F(Localized, AStoredCodeNoLanguageHasFindsNoneAndFallsBackToPlainEnglish) {
    engine::PlayerPrefs::SetString("currentLanguage", "XX");
    Start("de_DE.UTF-8");
    EXPECT_EQ(manager->CurrentCode(), "EN");
    // EN is also the code of a regular language, so the empty localizedTextFile is what shows that
    // this is the fallback.
    EXPECT_TRUE(manager->CurrentLanguage()->localizedTextFile.empty());  // the fallback, without files
}

TEST_F(Localized, PunctuationThenUpperCaseWithAccentsAndCyrillic) {
    Start("es_ES.UTF-8");
    auto* spanish = Label("how_to_play", "How to Play", [](LocalizationBase& l) {
        l.punctuation = "?";
        l.forceUppercase = true;
    });
    EXPECT_EQ(spanish->text(), "CÓMO JUGAR?");
    for (const auto& language : manager->allLocalizedLanaguages)
        if (language.languageCode == "RU") manager->SetLocalizedLanguage(language);
    // The label takes the new language on the next frame, with punctuation and upper case applied
    // afresh.
    host.Step();
    EXPECT_EQ(spanish->text(), "КАК ИГРАТЬ?");
}

TEST_F(Localized, AMissingTagIsLoggedAndClearsTheText) {
    Start("en_GB.UTF-8");
    auto* text = Label("no_such_tag", "Something");
    // The old wording is not kept as a fallback: the label ends up empty.
    EXPECT_EQ(text->text(), "");
    EXPECT_TRUE(host.HasLog("Text for key no_such_tag is null - label"));
}

TEST_F(Localized, TextsCodeSetsAreLocalizedWithTheirValuesAndFollowLanguageChanges) {
    Start("de_DE.UTF-8");
    auto* text = Label("level_complete", "Level {0} Complete", [](LocalizationBase& l) {
        l.additionalTags.emplace_back("challenge_complete", "Challenge Complete");
    });
    // Code writes finished English. The label matches it against "Level {0} Complete", reads 5 and
    // puts it into the German wording.
    text->SetText("Level 5 Complete");
    host.Step();
    EXPECT_EQ(text->text(), "Level 5 geschafft");
    text->SetText("Challenge Complete");
    host.Step();
    EXPECT_EQ(text->text(), "Herausforderung geschafft");
    // The value survives a language change too: 12 is carried from this text into the Russian one.
    text->SetText("Level 12 Complete");
    host.Step();
    for (const auto& language : manager->allLocalizedLanaguages)
        if (language.languageCode == "RU") manager->SetLocalizedLanguage(language);
    host.Step();
    EXPECT_EQ(text->text(), "Уровень 12 пройден");
    EXPECT_EQ(engine::PlayerPrefs::GetString("currentLanguage"), "RU");
    // On a text without values, one that no tag accounts for is left as code wrote it.
    auto* plain = Label("settings", "Settings");
    EXPECT_EQ(plain->text(), "Настройки");
    plain->SetText("Big Cats");
    host.Step(2);
    EXPECT_EQ(plain->text(), "Big Cats");
}

TEST_F(Localized, AdditionalDatabasesAreSearchedFirstSkippingEmptyTexts) {
    Start("en_GB.UTF-8");
    manager->tags[XMLDatabase::Tutorial]["next"] = "";
    manager->tags[XMLDatabase::Data]["next"] = "Onward";
    // Tutorial has the tag but with an empty text, so the search moves on to Data. In the next
    // line Tutorial is the one database listed, and the search goes on past it to "Next".
    EXPECT_EQ(manager->GetTextWithTag("next", {XMLDatabase::Tutorial, XMLDatabase::Data}), "Onward");
    EXPECT_EQ(manager->GetTextWithTag("next", std::vector{XMLDatabase::Tutorial}), "Next");
    EXPECT_EQ(manager->GetTextWithTag("absent", {XMLDatabase::Data}), std::nullopt);
}

}  // namespace

namespace {

TEST_F(Localized, NativeDialogsTakeTheirTextsAsTagsWhileActive) {
    // Without a manager the English given in the call is used, so dialogs have a text before
    // localization starts.
    EXPECT_EQ(NativeDialogText::Text("connection_error", "Connection Error"), "Connection Error");  // no manager yet
    Start("ru_RU.UTF-8");
    EXPECT_EQ(NativeDialogText::Text("connection_error", "Connection Error"), "Ошибка соединения");
    EXPECT_EQ(NativeDialogText::Text("connection_try_again", "Please try again! \nError Code: {0}", {"7"}),
              "Попробуйте ещё раз!\nКод ошибки: 7");
    // An unknown tag gives the caller's wording with its values filled in, whereas a label would
    // be cleared.
    EXPECT_EQ(NativeDialogText::Text("no_such_tag", "Plain {0}", {"x"}), "Plain x");
}

}  // namespace
