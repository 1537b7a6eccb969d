#pragma once
#include <string>

#include "services/StackTrace.h"

namespace services {

// A frame's qualifier and method from a symbol as a symboliser gives it, mangled or not, with or without
// its parameter list ("a::b::C::Method(int) const" -> "a::b::C", "Method").
void NameFrame(const std::string& symbol, StackFrame& frame);

}  // namespace services
