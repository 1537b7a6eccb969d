#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "persistence/JsonPrimitives.h"

namespace StandardModule {

// A binary serialization stream (MS-NRBF) as read: objects by id and the id of the root.
// Values refer to objects by id, so shared and cyclic graphs need no ownership cycles.
struct NrbfValue {
    enum class Kind { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    // Primitive values: booleans, signed and unsigned integers, floating point, and texts (chars,
    // decimals and string primitives).
    std::variant<bool, int64_t, uint64_t, double, std::string> primitive;
    int32_t reference = 0;
};

struct NrbfObject {
    enum class Kind { String, Class, Array };
    Kind kind = Kind::String;
    std::string string;                    // Kind::String
    std::string className;                 // Kind::Class
    std::string libraryName;               // Kind::Class; empty for system classes
    std::vector<std::string> memberNames;  // Kind::Class
    std::vector<NrbfValue> values;         // class members, or array elements
};

struct NrbfDocument {
    int32_t rootId = 0;
    std::unordered_map<int32_t, NrbfObject> objects;

    const NrbfObject* Find(int32_t id) const;
    const NrbfObject& Root() const;  // the reader guarantees it exists
    // The graph as JSON: class -> object of members (compiler-made "<Name>k__BackingField" read as
    // "Name"), array -> array, texts and primitives as themselves; a repeated visit of an object on the
    // current path (a cycle) is written as null.
    Json ToJson() const;
};

}  // namespace StandardModule
