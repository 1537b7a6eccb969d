#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "persistence/NrbfReader.h"
#include "persistence/NrbfWriter.h"

using namespace StandardModule;

namespace {

// Builds streams byte by byte, as the platform's serializer lays them out.
struct Stream {
    std::string bytes;
    Stream& U8(int v) {
        bytes.push_back(static_cast<char>(v));
        return *this;
    }
    Stream& I32(int32_t v) {
        char b[4];
        std::memcpy(b, &v, 4);
        bytes.append(b, 4);
        return *this;
    }
    Stream& Str(const std::string& s) {
        U8(static_cast<int>(s.size()));  // short strings only
        bytes += s;
        return *this;
    }
    Stream& Header(int32_t root) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
};

// A profile class with a text, a primitive array, a string array (with a null and a back reference),
// a nested class, a second instance of it by metadata id, and forward references.
std::string ProfileStream() {
    Stream s;
    s.Header(1).U8(12).I32(2).Str("Game, Version=1.0.0.0");
    s.U8(5).I32(1).Str("Game.Profile").I32(5);
    for (const char* m : {"<name>k__BackingField", "scores", "friends", "best", "other"}) s.Str(m);
    s.U8(1).U8(7).U8(6).U8(4).U8(4);  // String, PrimitiveArray, StringArray, Class, Class
    s.U8(8);                          // scores: Int32
    s.Str("Game.Entry").I32(2).Str("Game.Entry").I32(2);
    s.I32(2);                                                                          // library
    s.U8(6).I32(3).Str("Bo");                                                          // name
    s.U8(9).I32(4);                                                                    // scores -> 4
    s.U8(9).I32(5);                                                                    // friends -> 5
    s.U8(5).I32(6).Str("Game.Entry").I32(1).Str("points").U8(0).U8(8).I32(2).I32(10);  // best
    s.U8(1).I32(7).I32(6).I32(20);                                                     // other: same metadata
    s.U8(15).I32(4).I32(3).U8(8).I32(1).I32(2).I32(3);                                 // int[] {1,2,3}
    s.U8(17).I32(5).I32(3);
    s.U8(6).I32(8).Str("ann").U8(13).U8(1).U8(9).I32(3);  // {"ann", null, name}
    s.U8(11);
    return s.bytes;
}

}  // namespace

TEST(Nrbf, TextsRoundTrip) {
    for (const std::string& text :
         {std::string(), std::string("{\"a\":1}"), std::string(300, 'x'), std::string("caf\xC3\xA9 \xE2\x82\xAC")}) {
        std::string stream = NrbfWriter::WriteString(text);
        EXPECT_TRUE(NrbfReader::LooksLikeStream(stream));
        NrbfDocument doc = NrbfReader::Read(stream);
        ASSERT_EQ(doc.Root().kind, NrbfObject::Kind::String);
        EXPECT_EQ(doc.Root().string, text);
    }
    EXPECT_FALSE(NrbfReader::LooksLikeStream("{\"a\":1} and more text"));
}

TEST(Nrbf, ClassRecordsArraysNullsAndReferencesAreRead) {
    NrbfDocument doc = NrbfReader::Read(ProfileStream());
    EXPECT_EQ(doc.Root().className, "Game.Profile");
    EXPECT_EQ(doc.Root().libraryName, "Game, Version=1.0.0.0");
    EXPECT_EQ(
        doc.ToJson().dump(),
        R"({"name":"Bo","scores":[1,2,3],"friends":["ann",null,"Bo"],"best":{"points":10},"other":{"points":20}})");

    std::string written = NrbfWriter::WriteClass("Game.Flags", "Game",
                                                 {{"on", true},
                                                  {"n", int32_t{-4}},
                                                  {"big", int64_t{1} << 40},
                                                  {"r", 0.5},
                                                  {"s", std::string("t")},
                                                  {"z", nullptr}});
    EXPECT_EQ(NrbfReader::Read(written).ToJson().dump(),
              R"({"on":true,"n":-4,"big":1099511627776,"r":0.5,"s":"t","z":null})");
}

TEST(Nrbf, CyclesAreCutWhenConverted) {
    Stream s;
    s.Header(1).U8(4).I32(1).Str("System.Node").I32(1).Str("next").U8(2).U8(9).I32(1).U8(11);
    NrbfDocument doc = NrbfReader::Read(s.bytes);
    EXPECT_EQ(doc.ToJson().dump(), R"({"next":null})");
}

TEST(Nrbf, MalformedStreamsFailCleanly) {
    const std::string good = ProfileStream();
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_THROW(NrbfReader::Read(good.substr(0, n)), NrbfFormatError) << "prefix " << n;

    const std::string bad[] = {
        Stream().Header(1).U8(6).I32(2).Str("x").U8(11).bytes,                        // root missing
        Stream().Header(1).U8(6).I32(1).Str("x").U8(6).I32(1).Str("y").U8(11).bytes,  // id twice
        Stream().Header(1).U8(9).I32(1).U8(11).bytes,                                 // reference at the top
        Stream().Header(1).U8(16).I32(1).I32(1).U8(9).I32(5).U8(11).bytes,            // dangling reference
        Stream().Header(1).U8(15).I32(1).I32(0x7FFFFFFF).U8(8).U8(11).bytes,          // huge array
        Stream().Header(1).U8(16).I32(1).I32(2).U8(13).U8(3).U8(11).bytes,            // null run past the end
        Stream().Header(1).U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F).U8(11).bytes,  // length
        Stream().U8(0).I32(1).I32(-1).I32(2).I32(0).bytes,                                          // version
        Stream().Header(1).U8(21).bytes,                                                            // method call
    };
    for (const auto& stream : bad) EXPECT_THROW(NrbfReader::Read(stream), NrbfFormatError);

    // Deep nesting is refused rather than recursed into.
    Stream deep;
    deep.Header(1);
    for (int i = 1; i <= 200; ++i) deep.U8(16).I32(i).I32(1);
    EXPECT_THROW(NrbfReader::Read(deep.bytes), NrbfFormatError);

    // Random damage never gets past the reader as anything but its own error.
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        std::string damaged = good;
        for (int k = 0; k < 3; ++k) damaged[random() % damaged.size()] = static_cast<char>(random());
        try {
            NrbfDocument doc = NrbfReader::Read(damaged);
            doc.ToJson();
        } catch (const NrbfFormatError&) {}
    }
}
