// The binary serialization stream reader, and the conversion of what it reads into records.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "PersistenceFuzz.h"
#include "persistence/JsonConvert.h"
#include "persistence/NrbfReader.h"

using namespace StandardModule;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view stream(reinterpret_cast<const char*>(data), size);
    // The answer does not matter here; the call only has to survive any bytes, and reading goes
    // ahead either way.
    NrbfReader::LooksLikeStream(stream);
    // The three exception types caught below count as a refusal of bad input. Any other exception
    // leaves the function and ends the run as a crash.
    try {
        NrbfDocument document = NrbfReader::Read(stream);
        Json json = document.ToJson();
        fuzzing::Record record;
        JsonReadOptions options{.catchErrors = true, .errors = {}};
        JsonConvert::Read(json, record, options, "");
        JsonPrimitives::Dump(json);
    } catch (const NrbfFormatError&) {
    } catch (const JsonReadError&) {
    } catch (const std::length_error&) {}
    return 0;
}
