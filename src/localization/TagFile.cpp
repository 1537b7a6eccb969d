/*
 * Turns the XML text of a tag file into a map from tag name to text; fileName serves only the log
 * messages.
 */
#include "localization/TagFile.h"

#include <pugixml.hpp>

#include "engine/base/Debug.h"

namespace StandardModule {

std::optional<TagFile::Tags> TagFile::Parse(std::string_view xml, const std::string& fileName) {
    pugi::xml_document document;
    const auto parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        engine::Debug::LogError("[LocalizationManager] " + fileName + " is not readable XML: " + parsed.description());
        return std::nullopt;
    }
    Tags tags;
    for (const auto& element : document.document_element().children("string")) {
        // A missing attribute reads as an empty string, so an element without a name is skipped,
        // while one without a text keeps an empty text.
        const std::string name = element.attribute("name").as_string();
        if (name.empty()) continue;
        if (!tags.emplace(name, element.attribute("text").as_string()).second)
            engine::Debug::LogWarning("[LocalizationManager] Tag " + name + " occurs twice in " + fileName +
                                      "; the first is kept.");
    }
    return tags;
}

}  // namespace StandardModule
