// Data files as they may be found on a device: raw bytes of any kind, or any plaintext enciphered with
// the right key, read through the plain and the legacy-aware loads and parsed into a record.
#include <cstdint>
#include <string>

#include "PersistenceFuzz.h"
#include "persistence/Crypto.h"
#include "persistence/FileIO.h"
#include "persistence/FileLoad.h"
#include "persistence/FileSerializer.h"
#include "persistence/ObscuredDataUtils.h"

using namespace StandardModule;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::SetUpQuietDataFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int mode = data[0] % 3;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    FileSerializer::FileLocks().Reset();
    const auto kind = mode == 2 ? Constants::FileType::Inventory : Constants::FileType::Save;
    const std::string path = FileSerializer::GetFilePath(kind, true);
    // Mode 1 puts a valid cipher around the input so that the parsers behind it are reached.
    FileIO::WriteAll(path, mode == 1 ? Crypto::Encrypt(Crypto::GetFileKey(kind), bytes) : bytes);

    bool success = false;
    std::optional<std::string> text =
        mode == 0 ? FileLoad::LoadEncrypted(kind, path, success) : FileLoad::LoadStringWithLegacyChecks(kind, success);
    if (text) {
        ObscuredDataUtils::FromJson<fuzzing::Record>(*text, true);
        try {
            ObscuredDataUtils::FromJson<fuzzing::Record>(*text, false);
        } catch (const JsonReadError&) {}
    }
    FileSerializer::DeleteFile(path);
    return 0;
}
