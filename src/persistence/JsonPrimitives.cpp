/*
 * Parses JSON text into an ordered document, writes documents back as text, and converts single
 * values to C++ types. Parse feeds nlohmann's SAX events to a builder that keeps a stack of open
 * objects and arrays and puts each value into the innermost one. The Read functions take a value
 * of such a document, also accept some values given as text, and throw JsonReadError with the
 * caller's path for the rest. ChildPath and IndexPath extend a path by one step in the form those
 * errors carry.
 */
#include "persistence/JsonPrimitives.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/AsciiCase.h"
#include "engine/base/NumberText.h"
#include "engine/base/Trim.h"

namespace StandardModule {
namespace {

// Cuts at 64 bytes, so a message stays short however long the bad text is; the cut may split a
// multi-byte character.
std::string Quote(std::string_view text) {
    std::string shown(text.substr(0, 64));
    return "\"" + shown + (text.size() > 64 ? "...\"" : "\"");
}

// Number and boolean texts may carry blanks around them.
constexpr std::string_view kBlanks = " \t";

// Builds the document as Json::parse does (a member given twice keeps its first place and takes its last
// value), but finds an earlier member of the same name through a table of member places once an object is
// large, rather than by the ordered object's linear search, which made reading a large record quadratic.
class OrderedDocumentBuilder {
public:
    explicit OrderedDocumentBuilder(Json& root) : root_(root) {}

    // The handlers return true because false would make sax_parse stop.
    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(Json::number_integer_t value) { return Put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(value); }
    bool number_float(Json::number_float_t value, const std::string&) { return Put(value); }
    bool string(std::string& value) { return Put(std::move(value)); }
    bool binary(Json::binary_t& value) { return Put(std::move(value)); }
    bool start_object(std::size_t) { return Open(Json::value_t::object); }
    bool start_array(std::size_t) { return Open(Json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // Leaves element_ at the named member's value, which the next Place fills. In
    // {"a":1,"b":2,"a":3} the second "a" finds place 0 and its value is overwritten, giving
    // {"a":3,"b":2}.
    bool key(std::string& name) {
        Level& level = levels_[depth_ - 1];
        Members& members = MembersOf(level);
        // Hashed before the append, which moves the name away.
        const std::size_t hash = std::hash<std::string_view>{}(name);
        std::size_t at = level.Find(members, name, hash);
        if (at == kNone) {
            members.emplace_back(std::move(name), nullptr);
            at = members.size() - 1;
            level.Added(members, hash);
        }
        // Taken after the append, since that may move the members. It stays valid until used,
        // because the value arrives before this object's next key.
        element_ = &members[at].second;
        return true;
    }

    // A template because sax_parse passes different exception types, such as out_of_range for
    // 1e999. Throwing the error with its own type lets Parse catch them all by their base.
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    using Members = Json::object_t::Container;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // Small objects (most records) are searched directly; the table is built when an object grows past this.
    static constexpr std::size_t kDirectSearch = 8;

    // An open object or array; an object's table holds member places + 1 (0 is a free slot).
    struct Level {
        // Points into the parent's storage, which holds still because a parent gets no new element
        // until this level is closed.
        Json* value = nullptr;
        std::vector<uint32_t> slots;

        std::size_t Find(const Members& members, std::string_view name, std::size_t hash) const {
            if (slots.empty()) {
                for (std::size_t i = 0; i < members.size(); ++i)
                    if (members[i].first == name) return i;
                return kNone;
            }
            const std::size_t mask = slots.size() - 1;
            // Probing ends at a free slot, and Added keeps one by leaving the table at most half
            // full. Names are compared because different names can share a slot.
            for (std::size_t slot = hash & mask; slots[slot] != 0; slot = (slot + 1) & mask)
                if (members[slots[slot] - 1].first == name) return slots[slot] - 1;
            return kNone;
        }

        // Must follow the append, as the last member is taken to be the new one. The 9th member
        // builds a table of 32 slots; the 17th (2 * 17 > 32) doubles it to 64. A rebuild already
        // covers the new member, so only the last branch inserts it.
        void Added(const Members& members, std::size_t hash) {
            if (slots.empty()) {
                if (members.size() > kDirectSearch) Rebuild(members, 4 * kDirectSearch);
            } else if (2 * members.size() > slots.size()) {
                Rebuild(members, 2 * slots.size());
            } else {
                Insert(hash, members.size() - 1);
            }
        }

        // The size must be a power of two, because slots are picked with size - 1 as a bit mask.
        void Rebuild(const Members& members, std::size_t size) {
            slots.assign(size, 0);
            for (std::size_t i = 0; i < members.size(); ++i) Insert(std::hash<std::string_view>{}(members[i].first), i);
        }

        void Insert(std::size_t hash, std::size_t place) {
            const std::size_t mask = slots.size() - 1;
            std::size_t slot = hash & mask;
            while (slots[slot] != 0) slot = (slot + 1) & mask;
            slots[slot] = static_cast<uint32_t>(place + 1);
        }
    };

    // The ordered object derives from this vector type. Appending through the vector skips the
    // object's own search for the name, so key must have looked for it first.
    static Members& MembersOf(Level& level) { return static_cast<Members&>(level.value->get_ref<Json::object_t&>()); }

    // The new value's place: the root, the end of the open array, or the member just named.
    template <class Value>
    Json* Place(Value&& value) {
        if (depth_ == 0) {
            root_ = Json(std::forward<Value>(value));
            return &root_;
        }
        Json& open = *levels_[depth_ - 1].value;
        if (open.is_array()) {
            auto& array = open.get_ref<Json::array_t&>();
            array.emplace_back(std::forward<Value>(value));
            return &array.back();
        }
        *element_ = Json(std::forward<Value>(value));
        return element_;
    }

    template <class Value>
    bool Put(Value&& value) {
        Place(std::forward<Value>(value));
        return true;
    }

    bool Open(Json::value_t type) {
        // Given only a type, Place makes an empty object or array there.
        Json* value = Place(type);
        // Levels are kept when closed so that their tables' memory serves the next object at that depth.
        if (depth_ == levels_.size()) levels_.emplace_back();
        Level& level = levels_[depth_++];
        level.value = value;
        // A reused level still holds the places of an earlier object. Emptying the table also
        // sends Find back to the direct search.
        level.slots.clear();
        return true;
    }

    bool Close() {
        --depth_;
        return true;
    }

    Json& root_;
    std::vector<Level> levels_;
    // Number of open levels; levels_ may be longer, as closed ones stay in it.
    std::size_t depth_ = 0;
    Json* element_ = nullptr;
};

}  // namespace

const char* JsonPrimitives::TypeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "object";
        case Json::value_t::array:
            return "array";
        case Json::value_t::string:
            return "string";
        case Json::value_t::boolean:
            return "boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "integer";
        case Json::value_t::number_float:
            return "number";
        // Binary and discarded values end here.
        default:
            return "value";
    }
}

int64_t JsonPrimitives::ReadInteger(const Json& value, int64_t min, int64_t max, const std::string& path) {
    auto outOfRange = [&](const std::string& shown) {
        return JsonReadError("Value " + shown + " is outside the range of the integer member", path);
    };
    // Tested first because is_number_integer is also true for unsigned values. The comparison is
    // made unsigned, so a value above the int64_t range cannot turn negative before it is checked.
    // min is not compared here, so the caller's range is expected to include 0.
    if (value.is_number_unsigned()) {
        uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(max)) throw outOfRange(std::to_string(v));
        return static_cast<int64_t>(v);
    }
    if (value.is_number_integer()) {
        int64_t v = value.get<int64_t>();
        if (v < min || v > max) throw outOfRange(std::to_string(v));
        return v;
    }
    if (value.is_number_float()) {
        double v = value.get<double>();
        // Whole values pass however they are written: 5.0 gives 5 and 1e3 gives 1000, while 2.5 is
        // refused. NaN differs from itself, so it is refused here too.
        if (std::trunc(v) != v) throw JsonReadError("Input " + value.dump() + " is not a valid integer", path);
        if (!(v >= static_cast<double>(min) && v <= static_cast<double>(max))) throw outOfRange(value.dump());
        return static_cast<int64_t>(v);
    }
    if (value.is_string()) {
        std::string_view text = engine::Trim(value.get_ref<const std::string&>(), kBlanks);
        // from_chars takes no leading plus, so it is dropped here for "+7" to read as 7.
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        int64_t v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The number must use up the text: " 12 " gives 12, but "12abc" and "5.0" are refused. An
        // overflow is left to the next test, so that a text of twenty nines is reported as out of
        // range and not as malformed.
        if (text.empty() || ec == std::errc::invalid_argument || end != text.data() + text.size())
            throw JsonReadError("Could not convert string to integer: " + Quote(text), path);
        if (ec == std::errc::result_out_of_range || v < min || v > max) throw outOfRange(std::string(text));
        return v;
    }
    throw JsonReadError(std::string("Unexpected ") + TypeName(value) + " where an integer was expected", path);
}

// JSON integers become doubles too, so those beyond 2^53 may be rounded. A text must be used up
// whole, blanks aside: "2.5x" is refused.
double JsonPrimitives::ReadNumber(const Json& value, const std::string& path) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        std::string_view text = engine::Trim(value.get_ref<const std::string&>(), kBlanks);
        double v = 0;
        auto [end, ec] = engine::NumberText::Read(text.data(), text.data() + text.size(), v);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size())
            throw JsonReadError("Could not convert string to number: " + Quote(text), path);
        return v;
    }
    throw JsonReadError(std::string("Unexpected ") + TypeName(value) + " where a number was expected", path);
}

bool JsonPrimitives::ReadBool(const Json& value, const std::string& path) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_string()) {
        // Case and outer blanks do not matter, so " True " reads as true. The text "1" is refused,
        // as is the JSON number 1.
        const std::string text = engine::AsciiLower(engine::Trim(value.get_ref<const std::string&>(), kBlanks));
        if (text == "true") return true;
        if (text == "false") return false;
        throw JsonReadError("Could not convert string to boolean: " + Quote(text), path);
    }
    throw JsonReadError(std::string("Unexpected ") + TypeName(value) + " where a boolean was expected", path);
}

std::string JsonPrimitives::ReadString(const Json& value, const std::string& path) {
    if (value.is_string()) return value.get<std::string>();
    // Scalars are taken as their JSON text: 12 gives "12" and true gives "true". Null, objects and
    // arrays are refused.
    if (value.is_number() || value.is_boolean()) return value.dump();
    throw JsonReadError(std::string("Unexpected ") + TypeName(value) + " where a string was expected", path);
}

Json JsonPrimitives::FromFloat(float value) {
    if (!std::isfinite(value)) return Json(static_cast<double>(value));  // written as null, like any non-finite
    // Widening 0.1f directly would be written as 0.10000000149011612. Reading its shortest text
    // back as a double gives the double nearest to 0.1, which is written as 0.1.
    const std::string text = engine::NumberText::Shortest(value);
    double shortest = 0;
    engine::NumberText::Read(text.data(), text.data() + text.size(), shortest);
    return Json(shortest);
}

Json JsonPrimitives::Parse(std::string_view text) {
    try {
        Json document;
        OrderedDocumentBuilder builder(document);
        Json::sax_parse(text.begin(), text.end(), &builder);
        return document;
    } catch (const Json::exception& e) {
        // The path is empty because a syntax error belongs to no member; the position is in the
        // parser's own message.
        throw JsonReadError(std::string("Invalid JSON: ") + e.what(), "");
    }
}

std::string JsonPrimitives::Dump(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Under parent "a", the name "b" gives a.b, "x-y" gives a['x-y'], and the empty name gives a[''].
// Quotes and backslashes inside the brackets are escaped, so "it's" gives a['it\'s'].
std::string JsonPrimitives::ChildPath(const std::string& parent, std::string_view name) {
    bool plain = !name.empty();
    for (char c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // may hold for non-ASCII bytes.
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) plain = false;
    }
    if (!plain) {
        std::string quoted;
        for (char c : name) {
            if (c == '\'' || c == '\\') quoted += '\\';
            quoted += c;
        }
        return parent + "['" + quoted + "']";
    }
    // At the root there is no dot: an empty parent and "b" give b.
    return parent.empty() ? std::string(name) : parent + "." + std::string(name);
}

std::string JsonPrimitives::IndexPath(const std::string& parent, std::size_t index) {
    return parent + "[" + std::to_string(index) + "]";
}

}  // namespace StandardModule
