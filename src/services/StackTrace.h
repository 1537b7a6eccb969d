#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace services {

// The current call stack, symbolised from the program's own debug information.
struct StackFrame {
    std::string qualifier;  // namespace and class of the function, empty when global or unknown
    std::string method;     // function name without parameters, empty when unknown
    int line = 0;           // 0 when the binary carries no line table
    std::string module;     // file of the executable or library
};

class StackTrace {
public:
    // Frames of the caller's stack; skip = 0 starts with the function that calls Capture.
    [[gnu::noinline]] static std::vector<StackFrame> Capture(std::size_t skip = 0, std::size_t maxFrames = 64);
    // Raw return addresses, for code that symbolises later.
    [[gnu::noinline]] static std::vector<void*> CaptureAddresses(std::size_t skip = 0, std::size_t maxFrames = 64);
    static std::vector<StackFrame> Symbolize(const std::vector<void*>& addresses);
};

}  // namespace services
