/*
 * Converts C++ values to and from JSON, choosing one branch per kind of type at compile time. A
 * record lists its members through JsonMembers; ToJson walks that list and recurses into each
 * value, and Read walks the same list, looking up each name in the JSON object. JsonSettings can
 * leave members out when writing, and JsonReadOptions decides whether a bad member stops the read
 * or is noted and skipped. Read extends a path at each level so that an error can tell where it
 * arose.
 */
#pragma once
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "persistence/JsonPrimitives.h"
#include "persistence/ObscuredDataConverter.h"

namespace StandardModule {

// A record tells the converter its members:
//   struct Info {
//       int64_t ticks = 0;
//       std::optional<std::map<std::string, std::string>> saved;
//       static auto JsonMembers() { return std::make_tuple(JsonMember("ticks", &Info::ticks),
//                                                          JsonMember("saved", &Info::saved)); }
//   };
// Members are written in that order. Supported member types: bool, integers, floats, enums, std::string,
// the obscured types, std::optional / std::shared_ptr / std::unique_ptr (null when empty), vectors and
// lists, maps with string keys, nested records and Json.
template <class T, class M>
struct JsonMemberInfo {
    // Kept as a bare pointer, not copied, so the text must outlive the member list; a string
    // literal does.
    const char* name;
    M T::*pointer;
};

template <class T, class M>
constexpr JsonMemberInfo<T, M> JsonMember(const char* name, M T::*pointer) {
    return {name, pointer};
}

template <class T>
concept JsonRecord = requires {
    T::JsonMembers();
};

// Both settings act on record members only. Array elements and map values are written even when
// null: a vector of optionals holding 1 and nothing becomes [1,null].
struct JsonSettings {
    bool ignoreNull = false;     // leave out members whose value is null
    bool ignoreDefault = false;  // leave out members equal to their type's default (0, false, null)
};

struct JsonReadOptions {
    // Each failing member is skipped and described in `errors` as "_<message> for: <path>";
    // otherwise the first failure throws JsonReadError.
    bool catchErrors = false;
    // Reads only append to this, so an options object used a second time still holds the earlier
    // messages.
    std::string errors;
};

namespace json_detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsPointer : std::false_type {};
template <class T>
struct IsPointer<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsPointer<std::unique_ptr<T>> : std::true_type {};
template <class T>
struct IsSequence : std::false_type {};
template <class T, class A>
struct IsSequence<std::vector<T, A>> : std::true_type {};
template <class T, class A>
struct IsSequence<std::list<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class V, class H, class E, class A>
struct IsStringMap<std::unordered_map<std::string, V, H, E, A>> : std::true_type {};
// Depends on T so that the static_assert fires only when the branch is instantiated for an
// unsupported type, not whenever the template is parsed.
template <class T>
inline constexpr bool kAlwaysFalse = false;
}  // namespace json_detail

class JsonConvert {
public:
    template <class T>
    static Json ToJson(const T& value, const JsonSettings& settings = {}) {
        using namespace json_detail;
        if constexpr (ObscuredDataConverter::CanConvert<T>()) {
            return ObscuredDataConverter::WriteJson(value);
        } else if constexpr (std::is_same_v<T, Json>) {
            return value;
        } else if constexpr (std::is_same_v<T, nlohmann::json>) {
            return Json(value);
        } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
            return Json(value);
        } else if constexpr (std::is_same_v<T, float>) {
            // Storing a float directly would widen it to double and write 0.1f as
            // 0.10000000149011612, so floats have their own conversion.
            return JsonPrimitives::FromFloat(value);
        } else if constexpr (std::is_arithmetic_v<T>) {
            return Json(value);
        } else if constexpr (std::is_enum_v<T>) {
            // Enums are stored by number, so renumbering the enumerators changes what existing
            // files mean.
            return Json(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (IsOptional<T>::value || IsPointer<T>::value) {
            return value ? ToJson(*value, settings) : Json(nullptr);
        } else if constexpr (IsSequence<T>::value) {
            Json out = Json::array();
            for (const auto& element : value) out.push_back(ToJson(element, settings));
            return out;
        } else if constexpr (IsStringMap<T>::value) {
            Json out = Json::object();
            for (const auto& [key, element] : value) AppendUnique(out, key, ToJson(element, settings));
            return out;
        } else if constexpr (JsonRecord<T>) {
            Json out = Json::object();
            std::apply(
                [&](const auto&... member) { (WriteMember(out, value.*(member.pointer), member.name, settings), ...); },
                T::JsonMembers());
            return out;
        } else {
            static_assert(kAlwaysFalse<T>, "type has no JSON form");
        }
    }

    template <class T>
    static std::string Serialize(const T& value, const JsonSettings& settings = {}) {
        return JsonPrimitives::Dump(ToJson(value, settings));
    }

    // Reads `value` into `out`. JSON null leaves `out` as it was (an optional or pointer becomes empty).
    template <class T>
    static void Read(const Json& value, T& out, JsonReadOptions& options, const std::string& path) {
        using namespace json_detail;
        if constexpr (ObscuredDataConverter::CanConvert<T>()) {
            if (auto read = ObscuredDataConverter::ReadJson<T>(value, path)) out = *read;
        } else if constexpr (std::is_same_v<T, Json>) {
            // Comes before the general null check, so a Json target takes on null instead of
            // keeping its old value.
            out = value;
        } else if constexpr (std::is_same_v<T, nlohmann::json>) {
            out = nlohmann::json(value);
        } else if constexpr (IsOptional<T>::value || IsPointer<T>::value) {
            if (value.is_null()) {
                out.reset();
                return;
            }
            using Inner = std::remove_cvref_t<decltype(*out)>;
            // The content goes into a fresh Inner, not into the object already held. Keys missing
            // from the JSON therefore get Inner's defaults, and other owners of a replaced
            // shared_ptr keep the old object.
            Inner inner{};
            Read(value, inner, options, path);
            if constexpr (IsOptional<T>::value) out = std::move(inner);
            else out = T(new Inner(std::move(inner)));
        } else if (value.is_null()) {
            return;
        } else if constexpr (std::is_same_v<T, bool>) {
            // bool is also an integral type, so it must be tested before that branch or it would
            // be read as an integer.
            out = JsonPrimitives::ReadBool(value, path);
        } else if constexpr (std::is_same_v<T, std::string>) {
            out = JsonPrimitives::ReadString(value, path);
        } else if constexpr (std::is_integral_v<T>) {
            out = static_cast<T>(JsonPrimitives::ReadInteger(value, Min<T>(), Max<T>(), path));
        } else if constexpr (std::is_floating_point_v<T>) {
            out = static_cast<T>(JsonPrimitives::ReadNumber(value, path));
        } else if constexpr (std::is_enum_v<T>) {
            using U = std::underlying_type_t<T>;
            out = static_cast<T>(JsonPrimitives::ReadInteger(value, Min<U>(), Max<U>(), path));
        } else if constexpr (IsSequence<T>::value) {
            if (!value.is_array()) throw Unexpected(value, "an array", path);
            // Built aside and moved in at the end: old elements are replaced, not added to, and a
            // throw halfway leaves out untouched.
            T result;
            std::size_t index = 0;
            for (const auto& element : value) {
                // A null element leaves this default in place, so [1,null,3] read into a vector of
                // int gives 1, 0, 3.
                typename T::value_type item{};
                Read(element, item, options, JsonPrimitives::IndexPath(path, index++));
                result.push_back(std::move(item));
            }
            out = std::move(result);
        } else if constexpr (IsStringMap<T>::value) {
            if (!value.is_object()) throw Unexpected(value, "an object", path);
            T result;
            for (const auto& [key, element] : value.items()) {
                typename T::mapped_type item{};
                Read(element, item, options, JsonPrimitives::ChildPath(path, key));
                result[key] = std::move(item);
            }
            out = std::move(result);
        } else if constexpr (JsonRecord<T>) {
            if (!value.is_object()) throw Unexpected(value, "an object", path);
            // Only the listed names are looked up. Unknown keys are ignored, and a member without
            // a key keeps its current value.
            std::apply(
                [&](const auto&... member) {
                    (ReadMember(value, out.*(member.pointer), member.name, options, path), ...);
                },
                T::JsonMembers());
        } else {
            static_assert(kAlwaysFalse<T>, "type has no JSON form");
        }
    }

    // Parses and reads a whole document. A syntax error always throws JsonReadError.
    template <class T>
    static T Deserialize(std::string_view text, JsonReadOptions& options) {
        Json document = JsonPrimitives::Parse(text);
        T out{};
        // Only ReadMember catches errors, so a root value of the wrong type, such as an array for
        // a record, throws even with catchErrors set.
        Read(document, out, options, "");
        return out;
    }

    // Decides what ignoreDefault leaves out. An optional is default only when empty, so one that
    // holds 0 is still written and stays distinct from no value.
    template <class T>
    static bool IsDefault(const T& value) {
        using namespace json_detail;
        if constexpr (std::is_same_v<T, ObscuredInt> || std::is_same_v<T, ObscuredFloat> ||
                      std::is_same_v<T, ObscuredBool>) {
            return value.GetDecrypted() == decltype(value.GetDecrypted()){};
        } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
            return value == T{};
        } else if constexpr (IsOptional<T>::value || IsPointer<T>::value) {
            return !value;
        } else if constexpr (std::is_same_v<T, Json>) {
            return value.is_null();
        } else {
            return false;  // texts, collections and records are reference values: only null is default
        }
    }

private:
    template <class T>
    static constexpr int64_t Min() {
        return static_cast<int64_t>(std::numeric_limits<T>::min());
    }
    template <class T>
    static constexpr int64_t Max() {
        // uint64_t values above INT64_MAX are not accepted
        if constexpr (sizeof(T) >= 8 && std::is_unsigned_v<T>) return std::numeric_limits<int64_t>::max();
        else return static_cast<int64_t>(std::numeric_limits<T>::max());
    }

    static JsonReadError Unexpected(const Json& value, const char* wanted, const std::string& path) {
        return JsonReadError(
            std::string("Unexpected ") + JsonPrimitives::TypeName(value) + " where " + wanted + " was expected", path);
    }

    // Keys known to be unique skip the ordered object's linear search for an existing key.
    static void AppendUnique(Json& object, const std::string& key, Json value) {
        // The argument must already be a JSON object, since get_ref throws for other types. The
        // cast reaches the underlying vector's emplace_back, which does not look for an existing
        // key, so a name listed twice in JsonMembers would be written twice.
        auto& members = object.get_ref<Json::object_t&>();
        static_cast<Json::object_t::Container&>(members).emplace_back(key, std::move(value));
    }

    template <class M>
    static void WriteMember(Json& out, const M& member, const char* name, const JsonSettings& settings) {
        // With both settings on, the Info record from the example above becomes {"ticks":5} for
        // ticks 5 and no saved map. With ticks 0 it becomes {}, which FileSave refuses to write.
        if (settings.ignoreDefault && IsDefault(member)) return;
        Json value = ToJson(member, settings);
        if (settings.ignoreNull && value.is_null()) return;
        AppendUnique(out, name, std::move(value));
    }

    template <class M>
    static void ReadMember(const Json& object, M& member, const char* name, JsonReadOptions& options,
                           const std::string& parent) {
        auto it = object.find(name);
        if (it == object.end()) return;
        std::string path = JsonPrimitives::ChildPath(parent, name);
        // Read into a copy so that a member that fails halfway keeps its previous value.
        M value = CopyOf(member);
        try {
            Read(*it, value, options, path);
        } catch (const JsonReadError& e) {
            if (!options.catchErrors) throw;
            // The nearest enclosing record member catches the error. One bad number in a vector of
            // numbers therefore discards that whole vector, while a bad member inside a vector of
            // records costs only that member.
            options.errors += "_" + std::string(e.what()) + " for: " + e.path();
            return;
        }
        member = std::move(value);
    }

    template <class M>
    static M CopyOf(const M& member) {
        // Move-only members such as a unique_ptr start out empty instead. The original still
        // survives a failure, because ReadMember returns before assigning.
        if constexpr (std::is_copy_constructible_v<M>) return member;
        else return M{};
    }
};

}  // namespace StandardModule
