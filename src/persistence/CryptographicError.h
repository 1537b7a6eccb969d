#pragma once
#include <stdexcept>

namespace StandardModule {

// A cipher failure: wrong key, damaged or foreign data, keys missing from the settings.
class CryptographicError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace StandardModule
