#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace StandardModule {

// Writes MS-NRBF streams: a text as the root (what the older data files hold), or a simple class whose
// members are primitives or texts.
class NrbfWriter {
public:
    using MemberValue = std::variant<std::nullptr_t, bool, int32_t, int64_t, double, std::string>;
    struct Member {
        std::string name;
        MemberValue value;
    };

    static std::string WriteString(std::string_view text);
    static std::string WriteClass(std::string_view className, std::string_view libraryName,
                                  const std::vector<Member>& members);
};

}  // namespace StandardModule
