#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace StandardModule {

// Maps the type names recorded in an older stream to current ones. It maps nothing: the recorded
// assembly and type names stay in force.
class BinaryFormatBinderToNewAssembly {
public:
    std::optional<std::string> BindToType(std::string_view assemblyName, std::string_view typeName) const {
        return std::nullopt;
    }
};

}  // namespace StandardModule
