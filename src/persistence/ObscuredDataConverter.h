/*
 * Converts between the obscured types and Json at compile-time-chosen overloads and branches, with
 * no state of its own. Writing decrypts the value first; reading passes the JSON through
 * JsonPrimitives and builds a new obscured value, which draws its own key.
 */
#pragma once
#include <limits>
#include <optional>
#include <type_traits>

#include "persistence/JsonPrimitives.h"
#include "persistence/ObscuredTypes.h"

namespace StandardModule {

// Writes obscured values as their plain JSON value and reads plain values back into them.
class ObscuredDataConverter {
public:
    template <class T>
    static constexpr bool CanConvert() {
        using U = std::remove_cv_t<T>;
        // Const and volatile are ignored, but a reference type doesn't match, so callers must
        // strip references first.
        return std::is_same_v<U, ObscuredInt> || std::is_same_v<U, ObscuredFloat> || std::is_same_v<U, ObscuredBool> ||
               std::is_same_v<U, ObscuredString>;
    }

    static Json WriteJson(const ObscuredInt& value) { return Json(value.GetDecrypted()); }
    static Json WriteJson(const ObscuredFloat& value) { return JsonPrimitives::FromFloat(value.GetDecrypted()); }
    static Json WriteJson(const ObscuredBool& value) { return Json(value.GetDecrypted()); }
    static Json WriteJson(const ObscuredString& value) { return Json(value.GetDecrypted()); }

    // nullopt for JSON null; a value of the wrong kind throws JsonReadError.
    template <class T>
    static std::optional<T> ReadJson(const Json& value, const std::string& path) {
        // Makes the last branch below certain to be ObscuredString; another type stops the build
        // here.
        static_assert(CanConvert<T>());
        if (value.is_null()) return std::nullopt;
        if constexpr (std::is_same_v<T, ObscuredInt>) {
            // The int32_t limits go along with the call, and the cast relies on ReadInteger
            // keeping within them.
            return T(static_cast<int32_t>(JsonPrimitives::ReadInteger(value, std::numeric_limits<int32_t>::min(),
                                                                      std::numeric_limits<int32_t>::max(), path)));
        } else if constexpr (std::is_same_v<T, ObscuredFloat>) {
            // Read as a wider number and then narrowed, so digits beyond float precision are
            // rounded off.
            return T(static_cast<float>(JsonPrimitives::ReadNumber(value, path)));
        } else if constexpr (std::is_same_v<T, ObscuredBool>) {
            return T(JsonPrimitives::ReadBool(value, path));
        } else {
            return T(JsonPrimitives::ReadString(value, path));
        }
    }
};

}  // namespace StandardModule
