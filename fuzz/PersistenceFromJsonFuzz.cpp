// Record reading from any text, collecting errors or failing on the first, and writing it back.
#include <cstdint>
#include <string>

#include "PersistenceFuzz.h"
#include "persistence/ObscuredDataUtils.h"

using namespace StandardModule;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::SetUpQuietDataFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto record = ObscuredDataUtils::FromJson<fuzzing::Record>(text, true)) {
        // What was read must write and read back without error.
        std::string again = ObscuredDataUtils::GetJson(*record);
        ObscuredDataUtils::FromJson<fuzzing::Record>(again, false);
    }
    try {
        ObscuredDataUtils::FromJson<fuzzing::Record>(text, false);
    } catch (const JsonReadError&) {}
    return 0;
}
