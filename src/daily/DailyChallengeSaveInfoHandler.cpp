/*
 * Stores the daily-challenge record as encrypted JSON and reads it back. Load first moves a record
 * from the older path to the current one and then reads the current file, while Read takes
 * whichever file exists and changes neither. Both decode through LoadPlayerDataUsingJson, which
 * falls back to picking out the two tick members when the regular reader throws JsonReadError.
 */
#include "daily/DailyChallengeSaveInfoHandler.h"

#include <charconv>
#include <exception>
#include <regex>

#include "engine/base/Debug.h"
#include "persistence/Constants.h"
#include "persistence/FileLoad.h"
#include "persistence/FileSave.h"
#include "persistence/FileSerializer.h"
#include "persistence/ObscuredDataUtils.h"
#include "services/CrashReportLog.h"

namespace StandardModule {
namespace {

constexpr auto kKind = Constants::FileType::Save;

// A failed load, a missing text and an empty file all come out as no value, so callers have a
// single case to handle.
std::optional<std::string> ReadFile(const std::string& path) {
    bool success = false;
    auto text = FileLoad::LoadEncrypted(kKind, path, success);
    if (!success || !text || text->empty()) return std::nullopt;
    return text;
}

// A member's 64-bit integer as written (never through a double: tick counts exceed 2^53).
std::optional<int64_t> IntegerMember(const std::string& json, const std::string& name) {
    // The optional quote accepts a number stored as text as well as a bare one. The name goes into
    // the pattern as it is, so it must not contain regex characters.
    const std::regex pattern("\"" + name + "\"\\s*:\\s*\"?(-?[0-9]+)");
    std::smatch match;
    if (!std::regex_search(json, match, pattern)) return std::nullopt;
    int64_t value = 0;
    const std::string digits = match[1].str();
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number too large for 64 bits is reported by from_chars and treated like a missing member.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// The engine's plain reader of an older release: the two tick members and no progress.
std::optional<DailyChallengeUserInfo> ReadTicksOnly(const std::string& json) {
    auto shown = IntegerMember(json, "lastShownDailyChallengeTicks");
    auto completed = IntegerMember(json, "lastCompletedDailyChallengeTicks");
    // One member is enough to accept the save. The other becomes 0, which the controller takes as
    // never shown or not completed.
    if (!shown && !completed) return std::nullopt;
    DailyChallengeUserInfo info;
    info.lastShownDailyChallengeTicks = shown.value_or(0);
    info.lastCompletedDailyChallengeTicks = completed.value_or(0);
    return info;
}

}  // namespace

// Existing saves are found by this exact name, so changing it would leave them unread.
std::string DailyChallengeSaveInfoHandler::GetModifiedFilePath() {
    return FileSerializer::GetFilePath(kKind, true) + "DailyChallengeUserInfo" + "new";
}

std::string DailyChallengeSaveInfoHandler::GetOldModifiedFilePath() {
    return FileSerializer::GetFilePath(kKind, true) + "new";
}

// An exception while building the JSON or writing the file is logged and becomes false, so callers
// need only test the result.
bool DailyChallengeSaveInfoHandler::Save(const DailyChallengeUserInfo& data) {
    try {
        return FileSave::SaveEncrypted(kKind, ObscuredDataUtils::GetJson(data), GetModifiedFilePath());
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Save Failed : ") + e.what());
        return false;
    }
}

std::optional<DailyChallengeUserInfo> DailyChallengeSaveInfoHandler::Load() {
    // Must run before the read below, since it may create the very file that is read.
    LegacySupportLoad();
    auto text = ReadFile(GetModifiedFilePath());
    if (!text) {
        engine::Debug::LogError("DailyChallengeUserInfo saved data not found.");
        return std::nullopt;
    }
    return LoadPlayerDataUsingJson(*text);
}

std::optional<DailyChallengeUserInfo> DailyChallengeSaveInfoHandler::Read() {
    // The choice rests on existence alone: a current file that cannot be read gives no record, and
    // the older file is not tried.
    const std::string path =
        FileSerializer::FileExists(GetModifiedFilePath()) ? GetModifiedFilePath() : GetOldModifiedFilePath();
    auto text = ReadFile(path);
    return text ? LoadPlayerDataUsingJson(*text) : std::nullopt;
}

// Carries the record over in the order read, save, read back, compare, delete. The early returns
// leave the older file where it is, and exceptions end here, so Load still goes on to its own
// read. The record is written in the current format, even when the fallback reader supplied it.
void DailyChallengeSaveInfoHandler::LegacySupportLoad() {
    try {
        // A current file is never replaced by the older one.
        if (FileSerializer::FileExists(GetModifiedFilePath())) return;
        const std::string oldPath = GetOldModifiedFilePath();
        auto text = ReadFile(oldPath);
        if (!text) return;
        auto record = LoadPlayerDataUsingJson(*text);
        if (!record) return;
        if (!Save(*record)) {
            engine::Debug::LogError("Daily challenge LegacySupportLoad : the record could not be written; " + oldPath +
                                    " is kept.");
            return;
        }
        // Deleted only once the current file holds the record: a failed write must not lose it.
        if (ReadFile(GetModifiedFilePath()) != ObscuredDataUtils::GetJson(*record)) {
            engine::Debug::LogError("Daily challenge LegacySupportLoad : the written record does not read back; " +
                                    oldPath + " is kept.");
            return;
        }
        FileSerializer::DeleteFile(oldPath);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Daily challenge LegacySupportLoad : ") + e.what());
    }
}

std::optional<DailyChallengeUserInfo> DailyChallengeSaveInfoHandler::LoadPlayerDataUsingJson(const std::string& json) {
    engine::Debug::LogWarning("Setting User data from JSON starting with " + json.substr(0, 100));
    JsonReadOptions options{.catchErrors = true, .errors = {}};
    std::optional<DailyChallengeUserInfo> record;
    try {
        record = JsonConvert::Deserialize<DailyChallengeUserInfo>(json, options);
    } catch (const JsonReadError&) {
        engine::Debug::LogWarning(
            "[DailyChallengeSaveInfoHandler] Legacy 2021 save detected: reading it with the fallback reader.");
        // This path keeps the two moments but no saved progress.
        return ReadTicksOnly(json);
    }
    // Errors collected while reading are reported, but the record is still returned.
    if (!options.errors.empty()) CrashReportLog::Error("error while loading player data : " + options.errors);
    return record;
}

}  // namespace StandardModule
