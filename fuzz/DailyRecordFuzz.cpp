// The daily challenge's stored record, its date keys and its reminder settings, from any text.
#include <cstdint>
#include <string>

#include "PersistenceFuzz.h"
#include "daily/DailyChallengeKey.h"
#include "daily/DailyChallengeReminders.h"
#include "daily/DailyChallengeSaveInfoHandler.h"
#include "persistence/ObscuredDataUtils.h"

using namespace StandardModule;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::SetUpQuietDataFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto record = DailyChallengeSaveInfoHandler::LoadPlayerDataUsingJson(text)) {
        // What was read writes and reads back the same.
        const std::string again = ObscuredDataUtils::GetJson(*record);
        auto back = DailyChallengeSaveInfoHandler::LoadPlayerDataUsingJson(again);
        if (!back || ObscuredDataUtils::GetJson(*back) != again) __builtin_trap();
    }
    if (auto date = DailyChallengeKey::DateOf(text))
        if (DailyChallengeKey::For(*date) != text) __builtin_trap();
    NotificationInfo::Parse(text);
    return 0;
}
