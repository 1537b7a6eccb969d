#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace StandardModule {

class Constants {
public:
    // Kinds of framework data files; the values are stored nowhere but must stay stable.
    enum class FileType : int32_t {
        Save = 0,
        Inventory = 1,
        Chests = 2,
        Deals = 3,
        History = 4,
        Quests = 5,
        Sales = 6,
        EmoteDeals = 7,
        LimitedSales = 8,
        Dummy = 9,
        // 10 belongs to another game on the same framework.
        MoskAnalytics = 11,
    };

    static constexpr FileType kAllFileTypes[] = {FileType::Save,  FileType::Inventory,    FileType::Chests,
                                                 FileType::Deals, FileType::History,      FileType::Quests,
                                                 FileType::Sales, FileType::EmoteDeals,   FileType::LimitedSales,
                                                 FileType::Dummy, FileType::MoskAnalytics};

    // The enumeration's name ("Save"); the number as text for values without a name.
    static std::string FileTypeName(FileType file);
    // The kind's file name ("gde.save"); empty for kinds without a file.
    static std::string_view FileName(FileType file);
};

}  // namespace StandardModule
