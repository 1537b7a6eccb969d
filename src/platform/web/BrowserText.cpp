// Interface text in the browser, which has neither ICU nor pugixml: letter case through the page's
// toLocaleUpperCase / toLocaleLowerCase (the same Unicode rules), tag files through its XML parser. Both need
// the page's main thread, where the game runs.
#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "localization/TagFile.h"
#include "localization/TextCase.h"

namespace {

// Text handed back by the page, in memory from malloc.
using PageText = std::unique_ptr<char, decltype(&std::free)>;

// clang-format off
EM_JS(char*, lexigrid_change_case, (const char* text, int length, const char* language, int upper), {
    const s = UTF8ToString(text, length);
    let tag = UTF8ToString(language).toLowerCase();
    let out;
    try {
        out = upper ? s.toLocaleUpperCase(tag || undefined) : s.toLocaleLowerCase(tag || undefined);
    } catch (e) {  // not a language tag the page knows: the language-neutral rules
        out = upper ? s.toUpperCase() : s.toLowerCase();
    }
    return stringToNewUTF8(out);
});
// clang-format on

// {"tags": [[name, text], ...]} in document order, or {"error": "..."}.
// clang-format off
EM_JS(char*, lexigrid_parse_tag_file, (const char* xml, int length), {
    let answer;
    if (typeof DOMParser === 'undefined') {
        answer = {error : "no XML parser on this thread"};
    } else {
        const doc = new DOMParser().parseFromString(UTF8ToString(xml, length), "application/xml");
        const fault = doc.getElementsByTagName("parsererror")[0];
        if (fault || !doc.documentElement) {
            answer = {error : fault ? fault.textContent.trim().split("\n")[0] : "no root element"};
        } else {
            const tags = [];
            for (const e of doc.documentElement.children)
                if (e.tagName === "string") tags.push([ e.getAttribute("name") || "", e.getAttribute("text") || "" ]);
            answer = {tags : tags};
        }
    }
    return stringToNewUTF8(JSON.stringify(answer));
});
// clang-format on

std::string ChangeCase(std::string_view utf8, const std::string& languageCode, bool upper) {
    PageText out(lexigrid_change_case(utf8.data(), static_cast<int>(utf8.size()), languageCode.c_str(), upper),
                 &std::free);
    return out ? std::string(out.get()) : std::string(utf8);
}

}  // namespace

namespace StandardModule {

std::string TextCase::Upper(std::string_view utf8, const std::string& languageCode) {
    return ChangeCase(utf8, languageCode, true);
}

std::string TextCase::Lower(std::string_view utf8, const std::string& languageCode) {
    return ChangeCase(utf8, languageCode, false);
}

std::optional<TagFile::Tags> TagFile::Parse(std::string_view xml, const std::string& fileName) {
    PageText out(lexigrid_parse_tag_file(xml.data(), static_cast<int>(xml.size())), &std::free);
    const auto answer = nlohmann::json::parse(out ? out.get() : "{}", nullptr, false);
    if (!answer.is_object() || !answer.contains("tags")) {
        const std::string why = answer.is_object() ? answer.value("error", "no answer") : "no answer";
        engine::Debug::LogError("[LocalizationManager] " + fileName + " is not readable XML: " + why);
        return std::nullopt;
    }
    Tags tags;
    for (const auto& pair : answer["tags"]) {
        const std::string name = pair[0].get<std::string>();
        if (name.empty()) continue;
        if (!tags.emplace(name, pair[1].get<std::string>()).second)
            engine::Debug::LogWarning("[LocalizationManager] Tag " + name + " occurs twice in " + fileName +
                                      "; the first is kept.");
    }
    return tags;
}

}  // namespace StandardModule
