/*
 * Turns a mangled type name into readable text without its outer namespaces.
 */
#include "foundation/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace StandardModule {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so free must release it.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();
    // Drop the namespaces of the outermost name, not those inside template arguments.
    size_t start = 0;
    int depth = 0;
    // For "a::Box<b::Item>" start becomes 3 at the first "::"; the second lies at depth 1 and is
    // passed over, which leaves "Box<b::Item>".
    for (size_t i = 0; i < full.size(); ++i) {
        char c = full[i];
        if (c == '<' || c == '(') ++depth;
        else if (c == '>' || c == ')') --depth;
        else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

}  // namespace StandardModule
