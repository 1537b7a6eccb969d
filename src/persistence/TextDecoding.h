#pragma once
#include <string>
#include <string_view>

namespace StandardModule {

// Bytes of a stored text to UTF-8, as a text reader would give them.
class TextDecoding {
public:
    // Honours a UTF-8, UTF-16 LE or UTF-16 BE byte-order mark (and drops it); no mark means UTF-8.
    static std::string DecodeBytes(std::string_view bytes);
    // Malformed UTF-8 sequences become U+FFFD; valid text comes back unchanged.
    static std::string RepairUtf8(std::string_view bytes);
    static bool IsValidUtf8(std::string_view bytes);
};

}  // namespace StandardModule
