#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace StandardModule {

// A language's tag file: an XML document whose root holds <string name="TAG" text="TRANSLATION"/>
// elements (other elements are ignored). A tag given twice keeps its first text and is logged.
struct TagFile {
    using Tags = std::map<std::string, std::string, std::less<>>;
    // Nothing (logged) when the text is not XML.
    static std::optional<Tags> Parse(std::string_view xml, const std::string& fileName);
};

}  // namespace StandardModule
