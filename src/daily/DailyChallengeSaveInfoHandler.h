#pragma once
#include <optional>
#include <string>

#include "daily/DailyChallengeUserInfo.h"

namespace StandardModule {

// The daily challenge's record in one enciphered file of kind Save ("gde.saveDailyChallengeUserInfonew"),
// and the move of an older release's file ("gde.savenew") to it.
class DailyChallengeSaveInfoHandler {
public:
    static std::optional<DailyChallengeUserInfo> Load();
    // The record as stored (the current file, else the older one), moving and writing nothing: for listings.
    static std::optional<DailyChallengeUserInfo> Read();
    // Errors are logged ("Save Failed : ..."); true when the file now holds the record.
    static bool Save(const DailyChallengeUserInfo& data);
    // Moves the older file's record to the current path when there is no current file yet. The older
    // file goes only once the current one has been written and reads back as that record.
    static void LegacySupportLoad();
    // Members that fail to read are skipped and reported; a text that is not JSON at all is read for its
    // two tick members alone.
    static std::optional<DailyChallengeUserInfo> LoadPlayerDataUsingJson(const std::string& json);
    static std::string GetModifiedFilePath();
    static std::string GetOldModifiedFilePath();
};

}  // namespace StandardModule
