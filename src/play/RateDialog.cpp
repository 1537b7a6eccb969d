/*
 * Handles the three answers to the rating prompt. Each runs the base dialog's handling, reports
 * the answer as a "rate_me" event and, if a game manager is running, updates the rating schedule;
 * yes also opens the store link and stores that the game was rated.
 */
#include "play/RateDialog.h"

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "framework/LexigridGameManager.h"
#include "framework/PlayerStat.h"
#include "framework/RemoteValues.h"
#include "framework/StoreLinks.h"
#include "play/DialogLayout.h"
#include "services/UrlOpener.h"

namespace lexigrid {

void RateDialog::Bind(DialogParts& parts) {
    YesNoDialog::Bind(parts);
    parts.OnClick("OnLaterClick", [this] { OnLaterClick(); });
}

// Builds a new scheduler from the remote values on each call. Without a running manager the result
// is empty and callers skip the scheduling step.
std::optional<StandardModule::RateScheduler> RateDialog::Scheduler() {
    // Only a manager that runs: asking for the instance would make one.
    auto* manager = dynamic_cast<MoskGameManager*>(StandardModule::IMoskGameManager::Current());
    if (!manager) return std::nullopt;
    StandardModule::RateScheduler scheduler;
    using StandardModule::RemoteValues;
    scheduler.UpdateRateParms(RemoteValues::Long("showRateDialog", 0), engine::Application::version(),
                              RemoteValues::Bool("CheckRatingVersion", false));
    return scheduler;
}

void RateDialog::Report(const char* endState) {
    StandardModule::PlayerStat stat;
    stat.end_state = endState;
    stat.SendEvent("rate_me");
}

std::string RateDialog::RatingLink() {
    std::string link =
        StandardModule::StoreLinks::GetGameRatingLink(StandardModule::RemoteValues::String("gameLink", ""));
    // A link that is not allowed becomes empty; OnYesClick then opens nothing but still records
    // the answer.
    return services::UrlOpener::IsAllowed(link) ? link : std::string();
}

void RateDialog::OnYesClick() {
    YesNoDialog::OnYesClick();
    if (const std::string link = RatingLink(); !link.empty()) services::UrlOpener::Instance()->Open(link);
    engine::ProtectedPrefs::SetBool(KEY_RATE_GAME, true);
    engine::Debug::Log("Rate Button pressed");
    Report("rated");
    if (auto scheduler = Scheduler()) scheduler->RegisterUserRated();
}

void RateDialog::OnNoClick() {
    YesNoDialog::OnNoClick();
    engine::Debug::Log("Declined Button pressed");
    Report("never");
    if (auto scheduler = Scheduler()) scheduler->DisableRate();
}

void RateDialog::OnLaterClick() {
    // Calls the base version on purpose: this class's own OnNoClick would report "never" and
    // disable the prompt instead of postponing it.
    YesNoDialog::OnNoClick();
    engine::Debug::Log("Remind Button pressed");
    Report("later");
    if (auto scheduler = Scheduler()) scheduler->AskLater();
}

}  // namespace lexigrid
