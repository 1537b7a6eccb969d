/*
 * Looks up objects in a parsed serialization stream and expands its graph into a JSON tree. Value
 * and Object call each other: Value follows a reference by id, and Object passes its elements or
 * members back to Value. The state of one conversion lives in a Converter made for that call, so
 * conversions do not affect one another.
 */
#include "persistence/NrbfDocument.h"

#include <stdexcept>
#include <unordered_set>

namespace StandardModule {
namespace {

// For "<Gold>k__BackingField", 21 characters with a suffix of 16, this returns the 4 characters
// after the bracket, "Gold". A name with nothing between the brackets is returned unchanged.
std::string MemberName(const std::string& name) {
    constexpr std::string_view suffix = ">k__BackingField";
    if (name.size() > suffix.size() + 1 && name.front() == '<' &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return name.substr(1, name.size() - suffix.size() - 1);
    return name;
}

struct Converter {
    const NrbfDocument& document;
    std::unordered_set<int32_t> onPath;
    // Counts visited values, nulls included. Sharing can double the work per level: 25 arrays that
    // each refer twice to the next would expand to 33,554,431 values, far beyond this limit of
    // 1,048,576.
    std::size_t budget = 1 << 20;  // shared sub-graphs are copied: bound the work a hostile graph can cause

    Json Value(const NrbfValue& value, int depth) {
        if (budget == 0) throw std::length_error("The stored object graph is too large.");
        --budget;
        switch (value.kind) {
            case NrbfValue::Kind::Null:
                return nullptr;
            case NrbfValue::Kind::Primitive:
                return std::visit([](const auto& v) { return Json(v); }, value.primitive);
            case NrbfValue::Kind::Reference: {
                const NrbfObject* object = document.Find(value.reference);
                // The insert comes last, so an id refused for depth is not left in the set.
                // Missing objects, cycles and references nested deeper than 200 become null.
                if (!object || depth > 200 || !onPath.insert(value.reference).second) return nullptr;
                Json out = Object(*object, depth + 1);
                // Removing the id afterwards lets a sibling refer to the same object and get its
                // own full copy; just ancestors count as a cycle.
                onPath.erase(value.reference);
                return out;
            }
        }
        return nullptr;
    }

    Json Object(const NrbfObject& object, int depth) {
        switch (object.kind) {
            case NrbfObject::Kind::String:
                return object.string;
            case NrbfObject::Kind::Array: {
                Json out = Json::array();
                for (const auto& v : object.values) out.push_back(Value(v, depth));
                return out;
            }
            case NrbfObject::Kind::Class: {
                Json out = Json::object();
                // Stops at the shorter list, so a value without a name is left out.
                for (std::size_t i = 0; i < object.values.size() && i < object.memberNames.size(); ++i)
                    out[MemberName(object.memberNames[i])] = Value(object.values[i], depth);
                return out;
            }
        }
        return nullptr;
    }
};

}  // namespace

const NrbfObject* NrbfDocument::Find(int32_t id) const {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : &it->second;
}

// Throws std::out_of_range if the root id is absent, whereas ToJson gives null in that case.
const NrbfObject& NrbfDocument::Root() const { return objects.at(rootId); }

Json NrbfDocument::ToJson() const {
    Converter converter{*this, {}};
    NrbfValue root;
    root.kind = NrbfValue::Kind::Reference;
    root.reference = rootId;
    return converter.Value(root, 0);
}

}  // namespace StandardModule
