/*
 * Turns a tag into the text on screen and notices when other code overwrites that text. The first
 * enabling cuts the default texts into splitters and subscribes to the manager's two events. Those
 * events, and a LateUpdate that finds the text differing from lastText, lead to Localize, which
 * reads values back out of the shown text before Write looks up, formats and stores the
 * translation. Write records its result in lastText, the reference for spotting later outside
 * changes.
 */
#include "localization/LocalizationBase.h"

#include <random>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationManager.h"
#include "localization/TextCase.h"

namespace StandardModule {

engine::Text* LocalizationBase::target() const { return gameObject()->GetComponent<engine::Text>(); }

// Nothing is redrawn here; the new tag shows at the next Localize. The enabled flag follows
// whether the tag is empty, unless the text was set to be ignored.
void LocalizationBase::SetTxtTag(std::string tag) {
    txtTag = std::move(tag);
    if (!LocalizationIgnored) LocalizationEnabled = !txtTag.empty();
}

void LocalizationBase::EnableManually() {
    LocalizationEnabled = true;
    LocalizationIgnored = false;
}

void LocalizationBase::IgnoreManually() {
    LocalizationEnabled = false;
    LocalizationIgnored = true;
}

// The flag keeps ReadFormatValues from replacing these values with ones read off the screen.
void LocalizationBase::SetFormatValues(std::vector<std::string> values) {
    formattedValues = std::move(values);
    formatValuesSetManually = true;
}

void LocalizationBase::Awake() {
    if (txtTag.empty()) LocalizationEnabled = false;
}

// The setup runs on the first enabling only; shown_ is never reset, so later ones return at once
// and add no listeners.
void LocalizationBase::OnEnable() {
    if (shown_) return;
    shown_ = true;
    if (auto* text = target(); text && !txtTag.empty()) {
        const bool known = std::any_of(additionalTags.begin(), additionalTags.end(),
                                       [this](const auto& entry) { return entry.first == txtTag; });
        // The text's initial wording becomes the default text of its own tag. This has to come
        // before BuildSplitters, which makes splitters from additionalTags alone.
        if (!known) additionalTags.emplace_back(txtTag, text->text());
    }
    BuildSplitters();
    if (auto* manager = LocalizationManager::Instance()) {
        listeners_.initialized = manager->OnLocalizationInitializedEvent.AddListener(
            [this](const LocalizedLanguage&, bool) { LocalizeContent(); });
        listeners_.changed =
            manager->OnLanguageChangedEvent.AddListener([this](const LocalizedLanguage&) { LocalizeContent(); });
    }
    if (formatOnActivate)
        if (auto* text = target()) ReadFormatValues(text->text());
    // Without active localization there is no lookup, but placeholders in the text's own wording
    // still get their values.
    if (!LocalizationManager::IsActive()) {
        if (auto* text = target(); text && !formattedValues.empty())
            text->SetText(PlaceholderText::Format(text->text(), formattedValues));
        return;
    }
    LocalizeContent();
}

// The listeners capture this, so they must not outlive the component.
void LocalizationBase::OnDestroy() {
    if (auto* manager = LocalizationManager::Instance()) {
        manager->OnLocalizationInitializedEvent.RemoveListener(listeners_.initialized);
        manager->OnLanguageChangedEvent.RemoveListener(listeners_.changed);
    }
}

// Split's default text replaces the one in additionalTags, with the placeholders gone: "Level {0}"
// becomes "Level ". A second run would therefore find no placeholders to cut at; the shown_ guard
// in OnEnable prevents one.
void LocalizationBase::BuildSplitters() {
    formatSplitters.clear();
    for (auto& [tag, defaultText] : additionalTags) {
        auto splitter = PlaceholderText::Split(defaultText, passes_);
        defaultText = splitter.defaultText;
        formatSplitters.emplace_back(tag, std::move(splitter));
    }
}

// More than a query: a version text is written right here, as translation plus application
// version, and then reported as blocked so that callers skip the normal path.
bool LocalizationBase::Blocked() {
    if (!LocalizationEnabled || LocalizationIgnored) return true;
    if (isVersionText) {
        if (auto* manager = LocalizationManager::Instance(); manager && target()) {
            target()->SetText(manager->GetTextWithTag(txtTag, additionalDBs).value_or("") +
                              engine::Application::version());
            lastText = target()->text();
        }
        return true;
    }
    return false;
}

void LocalizationBase::LocalizeContent() {
    auto* manager = LocalizationManager::Instance();
    if (!manager || !manager->hasLanguageChanged || Blocked()) return;
    Localize();
}

void LocalizationBase::Localize() {
    if (Blocked() || !target()) return;
    // Must come before the tag is used, since it can switch txtTag to another matching tag or to
    // SKIP_TRANSLATION.
    ReadFormatValues(target()->text());
    if (txtTag == LocalizationManager::SKIP_TRANSLATION) return;
    std::string tag = txtTag;
    if (!randomTxtTags.empty()) {
        static std::mt19937 random{std::random_device{}()};
        // The pick holds for this write only; txtTag stays, so each Localize draws again.
        tag = randomTxtTags[std::uniform_int_distribution<size_t>(0, randomTxtTags.size() - 1)(random)];
    }
    Write(tag, !formattedValues.empty());
}

void LocalizationBase::Localize(XMLDatabase additionalDB) { Localize(std::vector<XMLDatabase>{additionalDB}); }

// The databases are remembered without duplicates, so later runs started by events or LateUpdate
// search them too.
void LocalizationBase::Localize(const std::vector<XMLDatabase>& dbs) {
    for (auto db : dbs)
        if (std::find(additionalDBs.begin(), additionalDBs.end(), db) == additionalDBs.end())
            additionalDBs.push_back(db);
    Localize();
}

void LocalizationBase::LocalizeWithoutFormatting() {
    if (Blocked() || !target() || txtTag == LocalizationManager::SKIP_TRANSLATION) return;
    Write(txtTag, false);
}

void LocalizationBase::Write(const std::string& tag, bool format) {
    auto* manager = LocalizationManager::Instance();
    auto* text = target();
    if (!manager || !text) return;
    auto translation = manager->GetTextWithTag(tag, additionalDBs);
    // With both the text and lastText empty, LateUpdate sees no difference and does not retry
    // every frame.
    if (!translation) {
        engine::Debug::LogError("Text for key " + tag + " is null - " + gameObject()->name());
        text->SetText("");
        lastText.clear();
        return;
    }
    std::string written = *translation + punctuation;
    // Case changes come before formatting so that inserted values keep theirs: "Hi {0}" with "Ann"
    // in upper case gives "HI Ann".
    if (forceUppercase) written = TextCase::Upper(written, manager->CurrentCode());
    else if (forceLowercase) written = TextCase::Lower(written, manager->CurrentCode());
    if (format) written = PlaceholderText::Format(written, formattedValues);
    text->SetText(written);
    lastText = written;
}

void LocalizationBase::ReadFormatValues(const std::string& text) {
    bool matched = false;
    // The first matching splitter wins, so the order of additionalTags decides between similar
    // wordings.
    for (const auto& [tag, splitter] : formatSplitters)
        if (PlaceholderText::Matches(text, splitter)) {
            txtTag = tag;
            matched = true;
            if (!formatValuesSetManually) {
                auto values = PlaceholderText::ReadValues(text, splitter);
                // Never more values than before: with one stored and two read, only the first is
                // kept.
                if (!formattedValues.empty() && values.size() > formattedValues.size())
                    values.resize(formattedValues.size());
                formattedValues = std::move(values);
            }
            break;
        }
    // Code wrote a text of its own that no tag accounts for: leave it alone.
    if (!matched && gameObject()->activeInHierarchy() && !lastText.empty() && text != lastText &&
        formattedValues.empty())
        txtTag = LocalizationManager::SKIP_TRANSLATION;
}

void LocalizationBase::LateUpdate() {
    auto* text = target();
    if (!text || !LocalizationManager::IsActive()) return;
    // An empty lastText means no translation has been written, so only alwaysLocalizeOnSet lets an
    // outside change start one.
    if (text->text() != lastText && (!lastText.empty() || alwaysLocalizeOnSet)) Localize();
    FitWidth(*text);
}

// A translation longer than the wording the box was made for shrinks its letters (to 60% at most)
// rather than running over the box's edge. Wrapped texts grow in height instead.
void LocalizationBase::FitWidth(engine::Text& text) {
    if (text.wrap()) return;
    auto* rt = text.rectTransform();
    if (!rt) return;
    const float width = rt->rect().width * 0.92f;  // a little air at the edges
    // Measuring is repeated only when the text or the available width has changed.
    if (width <= 0 || (text.text() == fittedText_ && width == fittedWidth_)) return;
    if (designedSize_ == 0) designedSize_ = text.fontSize();
    // Starts from the designed size each time, so a shorter text grows back after a long one. At
    // size 30 the floor is 30 * 6 / 10 = 18.
    text.SetFontSize(designedSize_);
    const int smallest = std::max(1, designedSize_ * 6 / 10);
    while (text.preferredWidth() > width && text.fontSize() > smallest) text.SetFontSize(text.fontSize() - 1);
    fittedText_ = text.text();
    fittedWidth_ = width;
}

}  // namespace StandardModule
