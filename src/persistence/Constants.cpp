/*
 * Turns a data file kind into its display name or its file name through two separate switches.
 * Nothing is stored or looked up elsewhere, so a new kind needs a case in both functions.
 */
#include "persistence/Constants.h"

namespace StandardModule {

std::string Constants::FileTypeName(FileType file) {
    switch (file) {
        case FileType::Save:
            return "Save";
        case FileType::Inventory:
            return "Inventory";
        case FileType::Chests:
            return "Chests";
        case FileType::Deals:
            return "Deals";
        case FileType::History:
            return "History";
        case FileType::Quests:
            return "Quests";
        case FileType::Sales:
            return "Sales";
        case FileType::EmoteDeals:
            return "EmoteDeals";
        case FileType::LimitedSales:
            return "LimitedSales";
        case FileType::Dummy:
            return "Dummy";
        case FileType::MoskAnalytics:
            return "MoskAnalytics";
    }
    // Reached for a value that no case matches: the unused value 10 gives "10".
    return std::to_string(static_cast<int32_t>(file));
}

std::string_view Constants::FileName(FileType file) {
    switch (file) {
        case FileType::Save:
            return "gde.save";
        case FileType::Inventory:
            return "players.json";
        case FileType::Chests:
            return "user_chests.json";
        case FileType::Deals:
            return "user_deals.json";
        case FileType::History:
            return "user_match_history.json";
        case FileType::Quests:
            return "user_quests.json";
        case FileType::Sales:
            return "user_sales.json";
        case FileType::EmoteDeals:
            return "user_emotedeals.json";
        // The file name cannot be turned back into one kind. Crypto::GetFileKey gives Sales and
        // LimitedSales the same key too, and must go on doing so for either kind to open the
        // shared file.
        case FileType::LimitedSales:
            return "user_sales.json";  // shares the file of Sales
        case FileType::Dummy:
            return "testdata";
        case FileType::MoskAnalytics:
            return "mosk_analytics.save";
    }
    // The value 10 ends here as an empty view.
    return {};
}

}  // namespace StandardModule
