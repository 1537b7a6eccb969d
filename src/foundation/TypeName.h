#pragma once
#include <string>
#include <typeinfo>

namespace StandardModule {

// A type's own name as a reader knows it: "AudioController" for lexigrid::AudioController.
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return ShortTypeName(typeid(T));
}

}  // namespace StandardModule
