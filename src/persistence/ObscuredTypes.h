/*
 * Holds an int, float, bool or text as its bits XORed with a random key that sits next to them.
 * Applying the key twice gives the value back: 5 ^ 3 is 6, and 6 ^ 3 is 5. A key is drawn at
 * construction from a plain value and stays through later assignments of plain values, while a
 * copy takes over both key and hidden bits. Equal values therefore usually differ in memory and
 * must be compared decrypted.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace StandardModule {

// Values kept scrambled in memory so that a memory scanner does not find them; they read and compare
// as the plain value and are stored as plain values in JSON (ObscuredDataConverter).
class ObscuredKeys {
public:
    static uint32_t Next();  // a fresh random scrambling key
};

class ObscuredInt {
public:
    ObscuredInt(int32_t value = 0) : key_(ObscuredKeys::Next()) { Set(value); }
    ObscuredInt& operator=(int32_t value) {
        Set(value);
        return *this;
    }
    // Lets comparisons and arithmetic work on the plain value, so the class needs no operators of
    // its own for them.
    operator int32_t() const { return GetDecrypted(); }
    int32_t GetDecrypted() const { return static_cast<int32_t>(hidden_ ^ key_); }
    ObscuredInt& operator+=(int32_t d) {
        Set(GetDecrypted() + d);
        return *this;
    }
    ObscuredInt& operator-=(int32_t d) {
        Set(GetDecrypted() - d);
        return *this;
    }
    ObscuredInt& operator++() { return *this += 1; }
    ObscuredInt& operator--() { return *this -= 1; }

private:
    void Set(int32_t value) { hidden_ = static_cast<uint32_t>(value) ^ key_; }
    uint32_t hidden_ = 0;
    uint32_t key_;
};

class ObscuredFloat {
public:
    ObscuredFloat(float value = 0.0f) : key_(ObscuredKeys::Next()) { Set(value); }
    ObscuredFloat& operator=(float value) {
        Set(value);
        return *this;
    }
    operator float() const { return GetDecrypted(); }
    float GetDecrypted() const {
        uint32_t bits = hidden_ ^ key_;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    void Set(float value) {
        uint32_t bits;
        // XOR works on integers, so the bit pattern is copied out and later back without
        // converting the number: 1.0f is handled as 0x3F800000.
        std::memcpy(&bits, &value, sizeof bits);
        hidden_ = bits ^ key_;
    }
    uint32_t hidden_ = 0;
    uint32_t key_;
};

class ObscuredBool {
public:
    // The lowest key bit is forced on, so the key is never 0. With key 7, true is hidden as 6 and
    // false as 7.
    ObscuredBool(bool value = false) : key_(ObscuredKeys::Next() | 1u) { Set(value); }
    ObscuredBool& operator=(bool value) {
        Set(value);
        return *this;
    }
    operator bool() const { return GetDecrypted(); }
    bool GetDecrypted() const { return (hidden_ ^ key_) != 0; }

private:
    void Set(bool value) { hidden_ = (value ? 1u : 0u) ^ key_; }
    uint32_t hidden_ = 0;
    uint32_t key_;
};

class ObscuredString {
public:
    ObscuredString(std::string_view value = {}) : key_(ObscuredKeys::Next()) { Set(value); }
    // The pointer must lead to a zero-terminated text, since string_view measures its length.
    ObscuredString(const char* value) : ObscuredString(std::string_view(value)) {}
    ObscuredString(const std::string& value) : ObscuredString(std::string_view(value)) {}
    ObscuredString& operator=(std::string_view value) {
        Set(value);
        return *this;
    }
    ObscuredString& operator=(const char* value) {
        Set(value);
        return *this;
    }
    ObscuredString& operator=(const std::string& value) {
        Set(value);
        return *this;
    }
    operator std::string() const { return GetDecrypted(); }
    std::string GetDecrypted() const { return Scramble(hidden_); }
    // Each side has its own key, so the hidden bytes can't be compared directly.
    bool operator==(const ObscuredString& other) const { return GetDecrypted() == other.GetDecrypted(); }
    bool operator==(std::string_view other) const { return GetDecrypted() == other; }

private:
    void Set(std::string_view value) { hidden_ = Scramble(value); }
    // Serves both directions, since XOR undoes itself. The four key bytes repeat along the text,
    // lowest first: index 5 uses bits 8 to 15. The length is unchanged.
    std::string Scramble(std::string_view in) const {
        std::string out(in);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<char>(out[i] ^ static_cast<char>(key_ >> ((i % 4) * 8)));
        return out;
    }
    std::string hidden_;
    uint32_t key_;
};

}  // namespace StandardModule
