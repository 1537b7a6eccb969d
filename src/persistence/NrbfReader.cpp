/*
 * Turns a byte stream into an NrbfDocument in one forward pass: bytes are taken through a position
 * that only moves on, and records are read recursively from there. Objects with an id go into the
 * document's table, while the slot that holds such an object gets just a reference with that id.
 * Libraries and class metadata are kept beside the table because later records name them by id.
 * References may point forward, so they are collected and checked once the end record is reached.
 * A failed check in the parser throws, so no partly filled document is returned.
 */
#include "persistence/NrbfReader.h"

#include <cstring>
#include <optional>
#include <unordered_map>

#include "persistence/TextDecoding.h"

namespace StandardModule {
namespace {

enum Record : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum BinaryType : uint8_t {
    kPrimitive = 0,
    kString = 1,
    kObject = 2,
    kSystemClass = 3,
    kClass = 4,
    kObjectArray = 5,
    kStringArray = 6,
    kPrimitiveArray = 7
};

// Depth bounds the recursion on the call stack. The value limit, 262144, applies to the sum over
// the whole stream and not to each object.
constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxValues = 1 << 18;

struct MemberType {
    uint8_t binaryType = kObject;
    uint8_t primitiveType = 0;  // for Primitive and PrimitiveArray
};

// Stored under the id of the object that described the class, so that a later ClassWithId record
// can give that id and its own values alone. The name kept here is the one after binding.
struct ClassMetadata {
    std::string name;
    std::string libraryName;
    std::vector<std::string> memberNames;
    std::optional<std::vector<MemberType>> types;  // absent for records without member types
};

[[noreturn]] void Fail(const std::string& what) { throw NrbfFormatError("Invalid binary stream: " + what); }

class Parser {
public:
    Parser(std::string_view data, const BinaryFormatBinderToNewAssembly& binder) : data_(data), binder_(binder) {}

    // Good for one call per parser, since it uses up the position and moves the document out at
    // the end. Reading stops at MessageEnd, and bytes after it are not looked at.
    NrbfDocument Parse() {
        if (U8() != SerializedStreamHeader) Fail("no header record");
        document_.rootId = I32();
        I32();  // header id
        int32_t major = I32(), minor = I32();
        if (major != 1 || minor != 0) Fail("unsupported version");
        for (;;) {
            uint8_t type = U8();
            if (type == MessageEnd) break;
            if (type == BinaryLibrary) {
                ReadLibrary();
                continue;
            }
            // Only objects of their own stand at the top level, not values or references.
            if (type == MemberPrimitiveTyped || type == MemberReference || type == ObjectNull ||
                type == ObjectNullMultiple256 || type == ObjectNullMultiple)
                Fail("a value record at the top level");
            ReadRecordValue(type, 0);
        }
        // The root may come anywhere in the stream, so its presence can be tested only after the
        // loop.
        if (!document_.Find(document_.rootId)) Fail("the root object is missing");
        for (int32_t id : references_)
            if (!document_.Find(id)) Fail("a reference to a missing object");
        return std::move(document_);
    }

private:
    // --- bytes ---
    void Need(std::size_t n) {
        // Written as a subtraction so that a huge n cannot wrap around. This relies on pos_ never
        // passing the end, which holds because the readers call Need before they advance.
        if (data_.size() - pos_ < n) Fail("truncated");
    }
    uint8_t U8() {
        Need(1);
        return static_cast<uint8_t>(data_[pos_++]);
    }
    template <class T>
    T Raw() {
        Need(sizeof(T));
        T v;
        std::memcpy(&v, data_.data() + pos_, sizeof v);  // the format is little-endian, as is this machine
        pos_ += sizeof v;
        return v;
    }
    int32_t I32() { return Raw<int32_t>(); }
    // Reads a count and compares it with the bytes left, before a caller allocates for it. With
    // minBytesEach 1 and 10 bytes left, 11 is refused. A minimum of 0 turns that comparison off,
    // for counts that a short null run can satisfy; those callers need another limit.
    int32_t Count(std::size_t minBytesEach) {
        int32_t n = I32();
        if (n < 0) Fail("a negative count");
        if (minBytesEach > 0 && static_cast<std::size_t>(n) > (data_.size() - pos_) / minBytesEach)
            Fail("a count larger than the stream");
        return n;
    }
    // The length prefix holds seven bits per byte, lowest group first, and a set high bit means
    // another byte follows. The bytes 0x96 0x01 give 22 + (1 << 7) = 150. The length counts stream
    // bytes, so pos_ moves by it even when the repaired text has a different size.
    std::string String() {
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) Fail("a string length of more than five bytes");
            uint8_t b = U8();
            length |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        if (length > 0x7FFFFFFF) Fail("a string length out of range");
        Need(length);
        std::string out = TextDecoding::RepairUtf8(data_.substr(pos_, length));
        pos_ += length;
        return out;
    }

    // --- records ---
    void ReadLibrary() {
        int32_t id = I32();
        std::string name = String();
        if (!libraries_.emplace(id, std::move(name)).second) Fail("a library id used twice");
    }

    // The library record has to come before the class that names it, since nothing is looked up
    // later.
    std::string LibraryName(int32_t id) {
        auto it = libraries_.find(id);
        if (it == libraries_.end()) Fail("an unknown library");
        return it->second;
    }

    void CountValues(std::size_t n) {
        totalValues_ += n;
        if (totalValues_ > kMaxValues) Fail("too many values");
    }

    // The id must be new, because a second object under it would change what earlier references
    // mean. Callers fill in the contents through the returned reference.
    NrbfObject& NewObject(int32_t id, NrbfObject::Kind kind) {
        auto [it, inserted] = document_.objects.try_emplace(id);
        if (!inserted) Fail("an object id used twice");
        it->second.kind = kind;
        return it->second;
    }

    static NrbfValue Reference(int32_t id) {
        NrbfValue v;
        v.kind = NrbfValue::Kind::Reference;
        v.reference = id;
        return v;
    }

    // Reads the bare value, with the type code already known from the caller. Signed integers are
    // widened to int64_t, unsigned ones to uint64_t and float to double, while chars and decimals
    // become text. A consumer therefore can't tell from the value which width the stream had.
    NrbfValue Primitive(uint8_t type) {
        NrbfValue v;
        v.kind = NrbfValue::Kind::Primitive;
        switch (type) {
            case 1:
                v.primitive = U8() != 0;
                break;
            case 2:
                v.primitive = static_cast<uint64_t>(U8());
                break;
            case 3:
                v.primitive = Char();
                break;
            case 5:
                v.primitive = String();
                break;  // decimal, as text
            case 6:
                v.primitive = Raw<double>();
                break;
            case 7:
                v.primitive = static_cast<int64_t>(Raw<int16_t>());
                break;
            case 8:
                v.primitive = static_cast<int64_t>(Raw<int32_t>());
                break;
            case 9:
                v.primitive = Raw<int64_t>();
                break;
            case 10:
                v.primitive = static_cast<int64_t>(Raw<int8_t>());
                break;
            case 11:
                v.primitive = static_cast<double>(Raw<float>());
                break;
            case 12:
                v.primitive = Raw<int64_t>();
                break;  // TimeSpan ticks
            case 13:
                v.primitive = Raw<uint64_t>();
                break;  // DateTime ticks with kind bits
            case 14:
                v.primitive = static_cast<uint64_t>(Raw<uint16_t>());
                break;
            case 15:
                v.primitive = static_cast<uint64_t>(Raw<uint32_t>());
                break;
            case 16:
                v.primitive = Raw<uint64_t>();
                break;
            case 17:
                v.kind = NrbfValue::Kind::Null;
                break;
            case 18:
                v.primitive = String();
                break;
            default:
                Fail("an unknown primitive type");
        }
        return v;
    }

    // Smallest number of bytes one value of the type takes, used to test array lengths before
    // reading. For types of varying length it is a lower bound, so the test may pass and a later
    // Need still fail.
    static std::size_t PrimitiveSize(uint8_t type) {
        switch (type) {
            case 1:
            case 2:
            case 10:
                return 1;
            case 7:
            case 14:
                return 2;
            case 8:
            case 11:
            case 15:
                return 4;
            case 6:
            case 9:
            case 12:
            case 13:
            case 16:
                return 8;
            case 17:
                return 0;
            default:
                return 1;  // chars, decimals and strings take at least one byte
        }
    }

    // A char has no length prefix, so the lead byte decides how many more bytes belong to it: 0x41
    // takes none, 0xE2 takes two. Malformed bytes are repaired after the position has moved past
    // them.
    std::string Char() {
        uint8_t lead = U8();
        std::size_t n = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        Need(n);
        std::string bytes(1, static_cast<char>(lead));
        bytes.append(data_.substr(pos_, n));
        pos_ += n;
        return TextDecoding::RepairUtf8(bytes);
    }

    // Reads the extra data that belongs to a type code. Class names and the library id aren't
    // kept, but they must be consumed or the next read would start in the middle of them.
    MemberType ReadMemberTypeInfo(uint8_t binaryType) {
        MemberType t;
        t.binaryType = binaryType;
        switch (binaryType) {
            case kPrimitive:
            case kPrimitiveArray:
                t.primitiveType = U8();
                if (t.primitiveType == 0 || t.primitiveType == 4 || t.primitiveType > 18 ||
                    (binaryType == kPrimitive && (t.primitiveType == 17 || t.primitiveType == 18)))
                    Fail("an invalid primitive member type");
                break;
            case kSystemClass:
                String();
                break;
            case kClass:
                String();
                I32();
                break;
            case kString:
            case kObject:
            case kObjectArray:
            case kStringArray:
                break;
            default:
                Fail("an unknown member type");
        }
        return t;
    }

    void ReadClassInfo(ClassMetadata& meta, int32_t& id) {
        id = I32();
        meta.name = String();
        // Each name takes at least its one length byte, which makes 1 a valid minimum and keeps
        // the reserve below within the size of the stream.
        int32_t count = Count(1);
        meta.memberNames.reserve(static_cast<std::size_t>(count));
        for (int32_t i = 0; i < count; ++i) meta.memberNames.push_back(String());
    }

    void ReadMemberTypes(ClassMetadata& meta) {
        std::size_t n = meta.memberNames.size();
        Need(n);
        std::vector<uint8_t> binaryTypes(n);
        // The stream holds the type codes of the members together, followed by their extra data in
        // the same order. Reading a code and its extra data in a single loop would mix the two
        // blocks up.
        for (auto& b : binaryTypes) b = U8();
        std::vector<MemberType> types;
        types.reserve(n);
        for (uint8_t b : binaryTypes) types.push_back(ReadMemberTypeInfo(b));
        meta.types = std::move(types);
    }

    // Reads `count` values, typed (primitives inline) or as records; null runs fill several slots.
    std::vector<NrbfValue> ReadValues(std::size_t count, const std::vector<MemberType>* types,
                                      const MemberType* elementType, int depth) {
        // Charged before anything is allocated, so nested arrays and classes share one budget.
        CountValues(count);
        std::vector<NrbfValue> values;
        // Null runs can fill many slots from few bytes, so count alone is a poor guide to size.
        // With 16 bytes left and a count of 200000, room for 17 values is reserved and the vector
        // grows if it must.
        values.reserve(std::min<std::size_t>(count, data_.size() - pos_ + 1));
        while (values.size() < count) {
            // Indexed by the slots filled so far, not by the records read. After a null run of 2
            // at the start, the next value uses the type at index 2. Without types a primitive has
            // to come as a MemberPrimitiveTyped record.
            const MemberType* type = types ? &(*types)[values.size()] : elementType;
            if (type && type->binaryType == kPrimitive) {
                values.push_back(Primitive(type->primitiveType));
                continue;
            }
            uint8_t record = U8();
            if (record == ObjectNullMultiple256 || record == ObjectNullMultiple) {
                std::size_t nulls = record == ObjectNullMultiple256 ? U8() : static_cast<std::size_t>(Count(0));
                // A run may not cross into the slots of another object, and an empty one is
                // refused. With 5 slots and 3 filled, a run of 2 is the longest accepted.
                if (nulls == 0 || nulls > count - values.size()) Fail("a null run past the end");
                values.resize(values.size() + nulls);
                continue;
            }
            values.push_back(ReadRecordValue(record, depth + 1));
        }
        return values;
    }

    // Gets the layout either from an earlier class, by its metadata id, or from the record itself,
    // then reads one value for each member name. The layout is held as a copy, so table changes
    // made by nested classes can't affect it.
    NrbfValue ReadClass(uint8_t record, int depth) {
        int32_t id = 0;
        ClassMetadata meta;
        if (record == ClassWithId) {
            id = I32();
            int32_t metadataId = I32();
            auto it = metadata_.find(metadataId);
            if (it == metadata_.end()) Fail("a class record with unknown metadata");
            meta = it->second;
        } else {
            ReadClassInfo(meta, id);
            if (record == SystemClassWithMembersAndTypes || record == ClassWithMembersAndTypes) ReadMemberTypes(meta);
            // The library id follows the member types in the stream, so this read can't move ahead
            // of them. System classes carry no library id and leave the name empty.
            if (record == ClassWithMembers || record == ClassWithMembersAndTypes) meta.libraryName = LibraryName(I32());
            // Binding comes before the metadata are stored, so objects that reuse them get the
            // bound name without another lookup. If the binder gives no name, the one in the
            // stream stays.
            if (auto bound = binder_.BindToType(meta.libraryName, meta.name)) meta.name = *bound;
            // Stored before the members are read, because a member may be another object of this
            // class that refers to this id.
            metadata_[id] = meta;
        }
        // Filled after the members: a member may itself be a class record inserted into the table.
        std::vector<NrbfValue> values =
            ReadValues(meta.memberNames.size(), meta.types ? &*meta.types : nullptr, nullptr, depth);
        NrbfObject& object = NewObject(id, NrbfObject::Kind::Class);
        object.className = meta.name;
        object.libraryName = meta.libraryName;
        object.memberNames = meta.memberNames;
        object.values = std::move(values);
        return Reference(id);
    }

    // Reads the three array layouts into one flat list of values. Dimensions and lower bounds
    // aren't kept, so a 2 by 3 array comes out as six values.
    NrbfValue ReadArray(uint8_t record, int depth) {
        int32_t id = I32();
        std::vector<NrbfValue> values;
        if (record == BinaryArray) {
            uint8_t arrayType = U8();
            if (arrayType > 5) Fail("an unknown array type");
            int32_t rank = I32();
            if (rank < 1 || rank > 32) Fail("an array rank out of range");
            uint64_t total = 1;
            for (int32_t i = 0; i < rank; ++i) {
                int32_t length = Count(0);
                total *= static_cast<uint64_t>(length);
                // Tested after each factor, so total is at most 262144 before the next
                // multiplication by a length below 2^31, and the product fits in 64 bits. A zero
                // length makes the whole array empty.
                if (total > kMaxValues) Fail("an array larger than allowed");
            }
            if (arrayType >= 3)
                for (int32_t i = 0; i < rank; ++i) I32();  // lower bounds
            MemberType element = ReadMemberTypeInfo(U8());
            // Primitive elements can't come from null runs, so each one needs its bytes: with 100
            // bytes left, at most 12 eight-byte values fit. Other elements are limited by
            // CountValues instead.
            if (element.binaryType == kPrimitive &&
                total > (data_.size() - pos_) / PrimitiveSize(element.primitiveType))
                Fail("an array larger than the stream");
            values = ReadValues(static_cast<std::size_t>(total), nullptr, &element, depth);
        } else if (record == ArraySinglePrimitive) {
            int32_t length = Count(0);
            MemberType element;
            element.binaryType = kPrimitive;
            element.primitiveType = U8();
            if (element.primitiveType == 0 || element.primitiveType == 4 || element.primitiveType >= 17)
                Fail("an invalid primitive array type");
            // The type check above also keeps the divisor from being 0, which PrimitiveSize gives
            // for type 17.
            if (static_cast<std::size_t>(length) > (data_.size() - pos_) / PrimitiveSize(element.primitiveType))
                Fail("an array larger than the stream");
            values = ReadValues(static_cast<std::size_t>(length), nullptr, &element, depth);
        } else {
            // No comparison with the bytes left, since null runs may fill this array; CountValues
            // in ReadValues sets the limit.
            int32_t length = Count(0);
            values = ReadValues(static_cast<std::size_t>(length), nullptr, nullptr, depth);
        }
        NrbfObject& object = NewObject(id, NrbfObject::Kind::Array);
        object.values = std::move(values);
        return Reference(id);
    }

    // One record that stands for a value; objects go into the table and come back as references.
    NrbfValue ReadRecordValue(uint8_t record, int depth) {
        // Top-level records start at depth 0, and each level of members or elements adds one.
        if (depth > kMaxDepth) Fail("nesting too deep");
        switch (record) {
            case ClassWithId:
            case SystemClassWithMembers:
            case ClassWithMembers:
            case SystemClassWithMembersAndTypes:
            case ClassWithMembersAndTypes:
                return ReadClass(record, depth);
            case BinaryObjectString: {
                int32_t id = I32();
                std::string value = String();
                NewObject(id, NrbfObject::Kind::String).string = std::move(value);
                return Reference(id);
            }
            case BinaryArray:
            case ArraySinglePrimitive:
            case ArraySingleObject:
            case ArraySingleString:
                return ReadArray(record, depth);
            case MemberPrimitiveTyped: {
                uint8_t type = U8();
                if (type == 0 || type == 4 || type >= 17) Fail("an invalid primitive type");
                NrbfValue v = Primitive(type);
                return v;
            }
            case MemberReference: {
                int32_t id = I32();
                // The target may not have been read yet, or may be the very object whose members
                // are being read, so the id is only noted here.
                references_.push_back(id);
                return Reference(id);
            }
            case ObjectNull:
                return NrbfValue{};
            case BinaryLibrary:
                ReadLibrary();
                // A library may be announced just before the value that needs it, so the value is
                // the record that follows. The added depth stops a long chain of library records
                // from recursing freely.
                return ReadRecordValue(U8(), depth + 1);
            default:
                Fail("an unexpected record type " + std::to_string(record));
        }
    }

    std::string_view data_;
    std::size_t pos_ = 0;
    const BinaryFormatBinderToNewAssembly& binder_;
    NrbfDocument document_;
    std::unordered_map<int32_t, std::string> libraries_;
    std::unordered_map<int32_t, ClassMetadata> metadata_;
    std::vector<int32_t> references_;
    std::size_t totalValues_ = 0;
};

}  // namespace

NrbfDocument NrbfReader::Read(std::string_view stream, const BinaryFormatBinderToNewAssembly& binder) {
    return Parser(stream, binder).Parse();
}

// A cheap test of the first 17 bytes: one for the record type, then four integers, of which the
// version numbers are the last two, at offsets 9 and 13. A true result says nothing about the
// rest, which Read may still refuse.
bool NrbfReader::LooksLikeStream(std::string_view bytes) {
    if (bytes.size() < 17 || bytes[0] != 0) return false;
    int32_t major, minor;
    std::memcpy(&major, bytes.data() + 9, 4);
    std::memcpy(&minor, bytes.data() + 13, 4);
    return major == 1 && minor == 0;
}

}  // namespace StandardModule
