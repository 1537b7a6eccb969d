/*
 * Swaps an event name for its partner in a fixed table by an exact, case-sensitive scan. A name
 * without a row comes back as it was given, and so does every name while the manager is absent or
 * its dependency check is open.
 */
#include "framework/AnalyticsEventName.h"

#include <string_view>
#include <utility>

#include "engine/base/Debug.h"
#include "framework/ManagerAccess.h"

namespace StandardModule {
namespace {

// The game's name → the analytics service's predefined event.
constexpr std::pair<std::string_view, std::string_view> kPredefined[] = {
    {"app_launch", "app_open"},
    {"Achievement", "unlock_achievement"},
    {"Level Complete", "level_end"},
    {"Rating", "generate_lead"},
    {"Registration Complete", "sign_up"},
    {"Search", "search"},
    {"Tutorial Complete", "tutorial_complete"},
    {"View", "view_item"},
    {"Ad View", "view_item_list"},
    {"Push Opened", "generate_lead"},
    {"Consent Granted", "join_group"},
    {"Join Group", "join_group"},
    {"Level Up", "level_up"},
    {"View Promotion", "view_promotion"},
    {"Select Promotion", "select_promotion"},
    {"first_2_days", "post_score"},
    {"first_3_days", "select_item"},
    {"first_4_days", "select_content"},
    {"is_not_churning_user", "remove_from_cart"},
    {"AdClick", "earn_virtual_currency"},
};

}  // namespace

std::string AnalyticsEventName::GetAnalyticsEventFromAttributionEvent(const std::string& standardEventType) {
    const ManagerAccess* manager = ManagerAccess::Current();
    // The result depends on when the call is made: "Level Complete" stays as it is before the
    // check completes and becomes "level_end" afterwards.
    if (!manager || !manager->DependencyCheckCompleted()) return standardEventType;
    for (const auto& [name, predefined] : kPredefined) {
        if (name != standardEventType) continue;
        if (name == "AdClick")
            engine::Debug::Log("[AnalyticsEventName] Converting AdClick to " + std::string(predefined) + ".");
        // The mapping cannot be reversed, since "Rating" and "Push Opened" both give
        // "generate_lead".
        return std::string(predefined);
    }
    return standardEventType;
}

}  // namespace StandardModule
