#include "services/StackTrace.h"

#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <unistd.h>

#include <mutex>
#include <unordered_map>

#include "services/StackFrameNames.h"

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
                NameFrame(symbol, frame);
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
