/*
 * Keeps one settings object for the whole process, filled from game_settings.json the first time
 * it is asked for. Start date fields are overwritten one by one and then checked together as a
 * calendar date, while the date chosen for play is only stored.
 */
#include "daily/GameSettings.h"

#include "engine/base/Debug.h"
#include "engine/base/JsonFile.h"
#include "engine/core/Application.h"

namespace StandardModule {

GameSettings& GameSettings::Instance() {
    static GameSettings settings = [] {
        GameSettings s;
        s.Load(DataFile());
        return s;
    }();
    return settings;
}

std::filesystem::path GameSettings::DataFile() {
    return engine::Application::assetsPath() / "data" / "game_settings.json";
}

void GameSettings::Load(const std::filesystem::path& file) {
    std::string problem;
    auto data = engine::JsonFile::TryReadObject(file, problem);
    if (!data) {
        engine::Debug::LogError("[GameSettings] Asset can't found: " + file.string() + " " + problem +
                                "; the calendar starts on its built-in date.");
        return;
    }
    // A key that is absent or not an integer leaves its field alone: on a fresh object, a file
    // with only startYear 2021 gives 1 October 2021.
    auto read = [&](const char* name, int& field) {
        if (auto it = data->find(name); it != data->end() && it->is_number_integer()) field = it->get<int>();
    };
    read("startDay", startDay);
    read("startMonth", startMonth);
    read("startYear", startYear);
    // The fallback resets the whole object, so a chosen play date is cleared along with the start
    // date.
    if (!CalendarDate::Make(startYear, startMonth, startDay)) {
        engine::Debug::LogError("[GameSettings] " + file.string() + " holds no real start date; using 1 October 2019.");
        *this = GameSettings{};
    }
}

void GameSettings::SetCalendarGameDate(const CalendarDate& date) {
    calendarGameDay = date.day;
    calendarGameMonth = date.month;
    calendarGameYear = date.year;
}

}  // namespace StandardModule
