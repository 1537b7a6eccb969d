// StackTrace in the browser: WebAssembly has no return addresses to walk, so the stack comes as the text
// emscripten_get_callstack gives ("    at a::B::Method(int) (module:wasm-function[12]:0x3f0)", names from the
// module's name section, no line table). Each distinct frame is kept once, and its place in that table stands
// for its address, so that capturing now and symbolising later works as it does natively.
#include <emscripten.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "services/StackFrameNames.h"
#include "services/StackTrace.h"

namespace services {
namespace {

std::mutex framesMutex;
std::vector<StackFrame> frames;                    // bounded by the program's call sites
std::unordered_map<std::string, size_t> frameIds;  // a frame's line of text -> its place in `frames` + 1

// The WebAssembly frames of the current stack, innermost first; JavaScript's own frames are left out.
std::vector<std::string> StackLines() {
    const int size = emscripten_get_callstack(EM_LOG_NO_PATHS, nullptr, 0);
    std::string text(static_cast<size_t>(std::max(size, 1)), '\0');
    emscripten_get_callstack(EM_LOG_NO_PATHS, text.data(), size);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (line.find("wasm-function[") != std::string_view::npos) lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

StackFrame Parse(std::string_view line) {
    StackFrame frame;
    const size_t at = line.find("at ");
    if (at != std::string_view::npos) line.remove_prefix(at + 3);
    // "NAME (LOCATION)", or only the location for a module without names.
    const size_t open = line.ends_with(')') ? line.rfind(" (") : std::string_view::npos;
    const std::string_view location =
        open == std::string_view::npos ? line : line.substr(open + 2, line.size() - open - 3);
    frame.module = std::string(location.substr(0, location.find(':')));
    if (open != std::string_view::npos) NameFrame(std::string(line.substr(0, open)), frame);
    return frame;
}

}  // namespace

std::vector<void*> StackTrace::CaptureAddresses(std::size_t skip, std::size_t maxFrames) {
    std::vector<std::string> lines = StackLines();
    // Line 0 is this function.
    const size_t first = std::min(lines.size(), skip + 1);
    std::vector<void*> out;
    std::lock_guard lock(framesMutex);
    for (size_t i = first; i < lines.size() && out.size() < maxFrames; ++i) {
        auto [it, added] = frameIds.try_emplace(lines[i], frames.size() + 1);
        if (added) frames.push_back(Parse(lines[i]));
        out.push_back(reinterpret_cast<void*>(it->second));
    }
    return out;
}

std::vector<StackFrame> StackTrace::Capture(std::size_t skip, std::size_t maxFrames) {
    return Symbolize(CaptureAddresses(skip + 1, maxFrames));
}

std::vector<StackFrame> StackTrace::Symbolize(const std::vector<void*>& addresses) {
    std::vector<StackFrame> out;
    std::lock_guard lock(framesMutex);
    for (void* address : addresses) {
        const auto id = reinterpret_cast<size_t>(address);
        out.push_back(id >= 1 && id <= frames.size() ? frames[id - 1] : StackFrame{});
    }
    return out;
}

}  // namespace services
