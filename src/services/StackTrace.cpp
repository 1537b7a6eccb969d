#include "services/StackTrace.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace services {
namespace {

// One libdwfl session for the process, built on first use; libdwfl is not thread-safe.
std::mutex dwflMutex;
Dwfl* session = nullptr;
// Symbolising is slow and the same call sites come back again and again; the map is bounded by the
// number of return addresses in the program.
std::unordered_map<void*, StackFrame> symbolCache;
char* debugInfoPath = nullptr;
Dwfl_Callbacks callbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr, &debugInfoPath};

Dwfl* Session() {
    if (session) return session;
    Dwfl* dwfl = dwfl_begin(&callbacks);
    if (!dwfl) return nullptr;
    if (dwfl_linux_proc_report(dwfl, getpid()) != 0 || dwfl_report_end(dwfl, nullptr, nullptr) != 0) {
        dwfl_end(dwfl);
        return nullptr;
    }
    session = dwfl;
    return session;
}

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

std::vector<void*> StackTrace::CaptureAddresses(std::size_t skip, std::size_t maxFrames) {
    std::vector<void*> buffer(maxFrames + skip + 1);
    int n = backtrace(buffer.data(), static_cast<int>(buffer.size()));
    // Entry 0 is this function.
    std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(n), skip + 1);
    std::vector<void*> out(buffer.begin() + static_cast<std::ptrdiff_t>(first), buffer.begin() + n);
    if (out.size() > maxFrames) out.resize(maxFrames);
    return out;
}

std::vector<StackFrame> StackTrace::Capture(std::size_t skip, std::size_t maxFrames) {
    return Symbolize(CaptureAddresses(skip + 1, maxFrames));
}

std::vector<StackFrame> StackTrace::Symbolize(const std::vector<void*>& addresses) {
    std::vector<StackFrame> frames;
    frames.reserve(addresses.size());
    std::lock_guard lock(dwflMutex);
    Dwfl* dwfl = Session();
    for (void* address : addresses) {
        if (auto cached = symbolCache.find(address); cached != symbolCache.end()) {
            frames.push_back(cached->second);
            continue;
        }
        StackFrame frame;
        // A return address points after the call; step back into it for the right line.
        Dwarf_Addr pc = reinterpret_cast<Dwarf_Addr>(address) - 1;
        if (Dwfl_Module* module = dwfl ? dwfl_addrmodule(dwfl, pc) : nullptr) {
            const char* moduleName =
                dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            if (moduleName) frame.module = moduleName;
            if (const char* symbol = dwfl_module_addrname(module, pc)) {
                SplitQualified(StripParameters(Demangle(symbol)), frame);
            }
            if (Dwfl_Line* line = dwfl_module_getsrc(module, pc)) {
                int lineNumber = 0;
                if (dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr)) frame.line = lineNumber;
            }
        }
        if (dwfl) symbolCache.emplace(address, frame);
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace services
