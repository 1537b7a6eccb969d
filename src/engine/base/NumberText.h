#pragma once
#include <string>
#include <system_error>

namespace engine {

// Floating-point numbers to and from text in the forms std::to_chars and std::from_chars give, made from the
// C library's printf and strtod so that every standard library (the browser's included) writes the same
// bytes into stored files.
namespace NumberText {

// The shortest text that reads back as the same value, fixed or exponent form whichever is shorter (fixed on
// a tie): "2.5", "1e+22", "-63908232000.123".
std::string Shortest(double value);
std::string Shortest(float value);
// At most `precision` significant digits, fixed or exponent form by the size of the exponent ("%g").
std::string General(double value, int precision);
// Exactly `decimals` digits after the point ("%.2f").
std::string Fixed(double value, int decimals);

struct ReadResult {
    const char* ptr;
    std::errc ec;
};
// Reads a decimal number (or inf / nan) from the start of [first, last): no leading blanks or plus sign, a hex
// prefix ends the number after its 0. On failure the value is left as it was; out of range leaves it too.
ReadResult Read(const char* first, const char* last, double& value);

}  // namespace NumberText

}  // namespace engine
