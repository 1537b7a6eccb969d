/*
 * Gives the persistence targets one common type to parse into. Record reaches Entry both through a
 * vector and through a shared pointer, so nested objects are read along two paths, and it mixes
 * the obscured wrappers with plain numbers of several widths. Each JsonMembers pairs a JSON name
 * with a pointer to the member it fills.
 */
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "persistence/JsonConvert.h"

// Shared by the persistence fuzz targets: a quiet, private data folder and a record with every kind
// of member the converter handles.
namespace fuzzing {

// Call it once per process, before the first input: every call registers another exit handler.
void SetUpQuietDataFolder();

struct Entry {
    int32_t points = 0;
    std::string label;
    static auto JsonMembers() {
        return std::make_tuple(StandardModule::JsonMember("points", &Entry::points),
                               StandardModule::JsonMember("label", &Entry::label));
    }
};

struct Record {
    StandardModule::ObscuredInt coins;
    StandardModule::ObscuredFloat speed;
    StandardModule::ObscuredBool vip;
    StandardModule::ObscuredString nick;
    int64_t ticks = 0;
    uint16_t small = 0;
    double ratio = 0;
    bool flag = false;
    // Has two empty states, no map at all and a map without entries.
    std::optional<std::map<std::string, std::string>> saved;
    std::vector<Entry> entries;
    // Stays null unless the input supplies an entry.
    std::shared_ptr<Entry> best;
    StandardModule::Json any;
    static auto JsonMembers() {
        using StandardModule::JsonMember;
        return std::make_tuple(JsonMember("coins", &Record::coins), JsonMember("speed", &Record::speed),
                               JsonMember("vip", &Record::vip), JsonMember("nick", &Record::nick),
                               JsonMember("ticks", &Record::ticks), JsonMember("small", &Record::small),
                               JsonMember("ratio", &Record::ratio), JsonMember("flag", &Record::flag),
                               JsonMember("saved", &Record::saved), JsonMember("entries", &Record::entries),
                               JsonMember("best", &Record::best), JsonMember("any", &Record::any));
    }
};

}  // namespace fuzzing
