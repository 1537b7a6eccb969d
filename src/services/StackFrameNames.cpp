#include "services/StackFrameNames.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace services {
namespace {

std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

// Position just past the parameter list's opening parenthesis is where the name ends; templates and
// operator() make a naive search wrong, so brackets are counted from the end.
std::string StripParameters(const std::string& name) {
    if (name.empty() || name.back() != ')') {
        // "name() const" and similar qualifiers after the list
        auto close = name.rfind(')');
        if (close == std::string::npos) return name;
        return StripParameters(name.substr(0, close + 1));
    }
    int depth = 0;
    for (std::size_t i = name.size(); i-- > 0;) {
        char c = name[i];
        if (c == ')') ++depth;
        else if (c == '(' && --depth == 0) return name.substr(0, i);
    }
    return name;
}

// Splits "a::b::C::Method" at the last "::" outside brackets, dropping a template function's return
// type ("void a::f<int>") and a symbol version ("f@@GLIBC_2.34").
void SplitQualified(std::string name, StackFrame& frame) {
    if (auto at = name.find('@'); at != std::string::npos) name.resize(at);
    int depth = 0;  // inside <...> or (...), e.g. "(anonymous namespace)"
    std::size_t split = std::string::npos;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        char c = name[i];
        if (c == '<' || c == '(') ++depth;
        else if (c == '>' || c == ')') --depth;
        else if (depth == 0 && c == ' ' && split == std::string::npos && name.compare(i + 1, 8, "operator") != 0)
            start = i + 1;
        else if (depth == 0 && c == ':' && name[i + 1] == ':') split = i++;
    }
    if (start > 0 && (split == std::string::npos || start < split)) {
        if (split != std::string::npos) split -= start;
        name = name.substr(start);
    }
    if (split == std::string::npos) {
        frame.method = name;
    } else {
        frame.qualifier = name.substr(0, split);
        frame.method = name.substr(split + 2);
    }
}

}  // namespace

void NameFrame(const std::string& symbol, StackFrame& frame) {
    SplitQualified(StripParameters(Demangle(symbol.c_str())), frame);
}

}  // namespace services
