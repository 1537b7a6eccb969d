/*
 * Builds a complete stream in a string by appending header, records and end marker in the order a
 * reader consumes them. Bytes encodes the single fields, and the two public functions decide their
 * order and hand out the ids. The root has id 1 in both, which is also the id given in the header.
 * For "abc", WriteString gives 27 bytes, 17 of them the header.
 */
#include "persistence/NrbfWriter.h"

#include <cstring>

namespace StandardModule {
namespace {

class Bytes {
public:
    void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    template <class T>
    void Raw(T v) {
        char buffer[sizeof v];
        std::memcpy(buffer, &v, sizeof v);
        out_.append(buffer, sizeof v);
    }
    // Writes the length in groups of seven bits, lowest first, with the high bit set while more
    // follow: 300 becomes 0xAC 0x02. The loop runs at least once, so an empty text still gets its
    // zero length byte.
    void String(std::string_view text) {
        auto length = static_cast<uint32_t>(text.size());
        do {
            uint8_t b = length & 0x7F;
            length >>= 7;
            U8(length ? (b | 0x80) : b);
        } while (length);
        out_.append(text);
    }
    void Header(int32_t rootId) {
        U8(0);
        Raw<int32_t>(rootId);
        Raw<int32_t>(-1);
        Raw<int32_t>(1);
        Raw<int32_t>(0);
    }
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

}  // namespace

std::string NrbfWriter::WriteString(std::string_view text) {
    Bytes out;
    out.Header(1);
    out.U8(6);  // BinaryObjectString
    out.Raw<int32_t>(1);
    out.String(text);
    out.U8(11);  // MessageEnd
    return out.Take();
}

std::string NrbfWriter::WriteClass(std::string_view className, std::string_view libraryName,
                                   const std::vector<Member>& members) {
    Bytes out;
    out.Header(1);
    out.U8(12);  // BinaryLibrary
    // The same id is repeated after the member types to tie the class to this library.
    out.Raw<int32_t>(2);
    out.String(libraryName);
    out.U8(5);  // ClassWithMembersAndTypes
    out.Raw<int32_t>(1);
    out.String(className);
    out.Raw<int32_t>(static_cast<int32_t>(members.size()));
    for (const auto& m : members) out.String(m.name);
    // Binary types: texts and nulls are String (1), the rest Primitive (0).
    for (const auto& m : members) {
        // A null is declared as a text because such a slot holds a record, and ObjectNull is one.
        // A primitive slot holds bare bytes with no room for a null.
        bool text = std::holds_alternative<std::string>(m.value) || std::holds_alternative<std::nullptr_t>(m.value);
        out.U8(text ? 1 : 0);
    }
    // Texts and nulls add nothing here, since only primitive members have extra type data.
    for (const auto& m : members) {
        if (std::holds_alternative<bool>(m.value)) out.U8(1);
        else if (std::holds_alternative<int32_t>(m.value)) out.U8(8);
        else if (std::holds_alternative<int64_t>(m.value)) out.U8(9);
        else if (std::holds_alternative<double>(m.value)) out.U8(6);
    }
    out.Raw<int32_t>(2);  // library id
    // Ids 1 and 2 belong to the class and the library, so texts count up from 3.
    int32_t nextId = 3;
    for (const auto& m : members) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::nullptr_t>) {
                    out.U8(10);  // ObjectNull
                } else if constexpr (std::is_same_v<V, bool>) {
                    out.U8(v ? 1 : 0);
                } else if constexpr (std::is_same_v<V, std::string>) {
                    out.U8(6);
                    out.Raw<int32_t>(nextId++);
                    out.String(v);
                } else {
                    out.Raw<V>(v);
                }
            },
            m.value);
    }
    out.U8(11);
    return out.Take();
}

}  // namespace StandardModule
