#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "persistence/JsonConvert.h"

namespace StandardModule {

// The daily challenge's stored record: when a challenge was last offered and last completed (ticks, 0 for
// never) and each date's saved level text under its key.
struct DailyChallengeUserInfo {
    int64_t lastShownDailyChallengeTicks = 0;
    int64_t lastCompletedDailyChallengeTicks = 0;
    std::optional<std::map<std::string, std::string>> savedDailyChallenges;

    static auto JsonMembers() {
        return std::make_tuple(
            JsonMember("lastShownDailyChallengeTicks", &DailyChallengeUserInfo::lastShownDailyChallengeTicks),
            JsonMember("lastCompletedDailyChallengeTicks", &DailyChallengeUserInfo::lastCompletedDailyChallengeTicks),
            JsonMember("savedDailyChallenges", &DailyChallengeUserInfo::savedDailyChallenges));
    }
};

}  // namespace StandardModule
