#pragma once
#include <stdexcept>

namespace StandardModule {

// Data that must not be written: it serialises to nothing ("{}", "[]" or the empty text).
class InvalidDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace StandardModule
