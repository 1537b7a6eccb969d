#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "persistence/JsonConvert.h"

namespace StandardModule {

// Records to JSON and back for the data files, with obscured values stored as plain values.
class ObscuredDataUtils {
public:
    // A text is returned unchanged; anything else is written with null members left out (defaults kept).
    template <class T>
    static std::string GetJson(const T& data) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(data));
        } else {
            return JsonConvert::Serialize(data, JsonSettings{.ignoreNull = true, .ignoreDefault = false});
        }
    }

    // catchErrors: members that fail are skipped, the collected "_<message> for: <path>" lines are reported
    // to the crash reporter and the partly filled record is returned; a text that is not JSON at all is
    // reported the same way and gives nullopt. Without catchErrors the first failure throws JsonReadError.
    template <class T>
    static std::optional<T> FromJson(std::string_view jsonString, bool catchErrors) {
        JsonReadOptions options{.catchErrors = catchErrors, .errors = {}};
        std::optional<T> record;
        try {
            record = JsonConvert::Deserialize<T>(jsonString, options);
        } catch (const JsonReadError& e) {
            if (!catchErrors) throw;
            options.errors += "_" + std::string(e.what()) + " for: " + e.path();
        }
        if (!options.errors.empty()) ReportErrors(options.errors);
        return record;
    }

private:
    static void ReportErrors(const std::string& errors);
};

}  // namespace StandardModule
