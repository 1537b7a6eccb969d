#pragma once
#include <stdexcept>
#include <string_view>

#include "persistence/BinaryFormatBinderToNewAssembly.h"
#include "persistence/NrbfDocument.h"

namespace StandardModule {

class NrbfFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one MS-NRBF stream: the header, libraries, class records (with or without member types,
// and by reference to earlier metadata), strings, primitives, null runs, references and arrays.
// Remoting method records are not supported. Any malformed or truncated stream throws NrbfFormatError;
// sizes are checked against the bytes left, so a hostile stream cannot make it allocate or recurse
// without bound.
class NrbfReader {
public:
    static NrbfDocument Read(std::string_view stream,
                             const BinaryFormatBinderToNewAssembly& binder = BinaryFormatBinderToNewAssembly());
    // Whether the bytes begin like a stream (the header record with version 1.0).
    static bool LooksLikeStream(std::string_view bytes);
};

}  // namespace StandardModule
