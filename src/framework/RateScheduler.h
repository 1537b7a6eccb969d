#pragma once
#include <cstdint>
#include <string>

namespace StandardModule {

// Decides when the rating prompt may be offered: after minCount checks, not after the player declined
// for good or rated this version, and not before a postponement has run out. Its state is kept in the
// settings store under "rateprompt.*" (and "maxAskLaters"); days use the trusted clock.
class RateScheduler {
public:
    std::string prefsPrefixe = "rateprompt";
    std::string appId;
    bool debug = true;
    int64_t minCount = 0;
    int minDays = 0;
    int askLaterDays = 2;
    std::string version;
    int maxAskLaters = 3;
    // The remote "CheckRatingVersion": a version once rated is not asked again.
    bool checkRatingVersion = false;

    bool Check();
    void RegisterUserRated();
    void AskLater();
    void DisableRate();
    void Reset();
    void SetFirstDate(int64_t ticks);
    // Copies the remote values (minCount, the version check) again once they were applied.
    void UpdateRateParms(int64_t showRateDialog, const std::string& currentVersion, bool checkRatingVersionValue);

    static constexpr const char* kAskLatersKey = "maxAskLaters";

private:
    std::string Key(const char* suffix) const { return prefsPrefixe + suffix; }
    void Log(const std::string& line) const;
};

}  // namespace StandardModule
