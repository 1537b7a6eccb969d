#pragma once
#include <string>

namespace StandardModule {

// A built-in text resource.
struct TextAsset {
    std::string name;  // the resource path it was loaded by
    std::string text;
};

}  // namespace StandardModule
