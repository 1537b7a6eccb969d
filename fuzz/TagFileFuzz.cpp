// A language's tag file and the placeholders of its texts, from any bytes.
#include <cstdint>
#include <string>

#include "engine/base/Debug.h"
#include "localization/PlaceholderText.h"
#include "localization/TagFile.h"

// Refused files are logged; the log is not what is being tested.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto tags = StandardModule::TagFile::Parse(text, "fuzz.xml"))
        for (const auto& [tag, translation] : *tags) {
            int passes = 0;
            auto splitter = StandardModule::PlaceholderText::Split(translation, passes);
            if (passes > StandardModule::PlaceholderText::kMaxPasses) __builtin_trap();
            const auto formatted = StandardModule::PlaceholderText::Format(translation, {"1", "2"});
            StandardModule::PlaceholderText::ReadValues(formatted, splitter);
        }
    int passes = 0;
    StandardModule::PlaceholderText::Split(text, passes);
    StandardModule::PlaceholderText::Format(text, {"a"});
    return 0;
}
