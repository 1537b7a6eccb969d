#pragma once
#include <cstdint>

namespace lexigrid {

// The kinds of dialog; the value indexes the dialog manager's template table. The puzzle shows Pause (the
// settings dialog), HowtoPlay, Win, Lose, RateGame, TimedModeIntro, DarkModeIntro, YesNo, Ok, QuitGame and
// DailyChallenge; the other kinds keep their numbers so stored and remote values stay meaningful.
enum class DialogType : int32_t {
    PromoteQuit = 0,
    PromotePopup = 1,
    QuitGame = 2,
    Pause = 3,
    Settings = 4,
    YesNo = 5,
    Ok = 6,
    Shop = 7,
    InviteFriends = 8,
    HowtoPlay = 9,
    ExtraWord = 10,
    Win = 11,
    RewardedVideo = 12,
    RateGame = 13,
    EndGame = 14,
    ClaimMessage = 15,
    DailyChallenge = 16,
    Lose = 17,
    TimedModeIntro = 18,
    DarkModeIntro = 19,
    LanguageSelection = 20,
};

inline constexpr int32_t kDialogTypeCount = 21;

}  // namespace lexigrid
