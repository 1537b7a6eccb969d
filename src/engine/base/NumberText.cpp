#include "engine/base/NumberText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace engine::NumberText {
namespace {

std::string Printed(const char* format, int precision, double value) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, precision, value);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
    // Fixed forms of huge numbers run to hundreds of digits.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, precision, value);
    text.resize(static_cast<size_t>(n));
    return text;
}

// The digits and exponent of the shortest exponent form that reads back as the value, laid out both ways.
template <class Reads>
std::string ShortestOf(double value, int maxDigits, Reads readsBack) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::string exponentForm;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        exponentForm = Printed("%.*e", digits - 1, value);
        if (readsBack(exponentForm.c_str())) break;
    }
    // "-d.ddde+XX": split into sign, digits and exponent.
    const size_t e = exponentForm.find('e');
    const bool negative = exponentForm[0] == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
        if (exponentForm[i] != '.') digits += exponentForm[i];
    const int exponent = std::atoi(exponentForm.c_str() + e + 1);
    const int count = static_cast<int>(digits.size());
    std::string fixed = negative ? "-" : "";
    if (exponent < 0) {
        fixed += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (count <= exponent + 1) {
        // A whole number is written with all of its exact digits, as printf's %.0f does (the same length).
        fixed = Printed("%.*f", 0, value);
    } else {
        fixed += digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                 digits.substr(static_cast<size_t>(exponent + 1));
    }
    return fixed.size() <= exponentForm.size() ? fixed : exponentForm;
}

}  // namespace

std::string Shortest(double value) {
    return ShortestOf(value, 17, [value](const char* text) { return std::strtod(text, nullptr) == value; });
}

std::string Shortest(float value) {
    return ShortestOf(value, 9, [value](const char* text) { return std::strtof(text, nullptr) == value; });
}

std::string General(double value, int precision) { return Printed("%.*g", precision, value); }

std::string Fixed(double value, int decimals) { return Printed("%.*f", decimals, value); }

ReadResult Read(const char* first, const char* last, double& value) {
    const std::string_view text(first, static_cast<size_t>(last - first));
    // strtod takes blanks, a plus sign and hex numbers that from_chars refuses or stops before.
    size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    const char lead = at < text.size() ? text[at] : '\0';
    if (!(std::isdigit(static_cast<unsigned char>(lead)) || lead == '.' || (lead && std::strchr("iInN", lead))))
        return {first, std::errc::invalid_argument};
    std::string copy(text);
    if (copy.size() > at + 1 && copy[at] == '0' && (copy[at + 1] == 'x' || copy[at + 1] == 'X')) copy.resize(at + 1);
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - copy.c_str());
    if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) return {ptr, std::errc::result_out_of_range};
    value = parsed;
    return {ptr, std::errc()};
}

}  // namespace engine::NumberText
