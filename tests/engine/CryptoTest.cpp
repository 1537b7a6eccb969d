// The Crypto seam and the portable implementation the browser uses: published known answers, the two
// against each other on random inputs (natively the seam is OpenSSL), and the failures that must stay failures.
#include "engine/base/Crypto.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/base/Base64.h"
#include "engine/base/PortableCrypto.h"

namespace {

namespace Crypto = engine::Crypto;
namespace Portable = engine::PortableCrypto;

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        // Going through unsigned char keeps the index within 0 to 15 where char is signed: byte
        // 0xba gives digits[11] and digits[10], "ba".
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}
std::string Hex(const Crypto::Digest& d) {
    return Hex(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
}

std::string Bytes(std::string_view hex) {
    std::string out;
    // A last unpaired digit is dropped: "abc" gives the single byte 0xab.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}
// The pointer borrows the string's storage and carries no length, so the string must outlive the
// call and already have the right size: here 32-byte keys, 16-byte IVs and 12-byte nonces.
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Runs one whole CBC message through either implementation in slices of piece bytes, so that tests
// can vary the slicing. piece must be above zero or the loop would not advance. An empty input
// makes no Update call and goes straight to Final.
std::string Cbc(bool portable, bool encrypt, const std::string& key, const std::string& iv, std::string_view input,
                size_t piece, bool* ok = nullptr) {
    std::string out;
    bool good = true;
    if (portable) {
        Portable::CbcCipher c(encrypt, U(key), U(iv));
        for (size_t at = 0; at < input.size(); at += piece) c.Update(input.substr(at, piece), out);
        good = c.Final(out);
    } else {
        Crypto::CbcCipher c(encrypt, U(key), U(iv));
        // Update stands left of && so that it still runs after an earlier failure; the other way
        // round, one false would skip the remaining slices.
        for (size_t at = 0; at < input.size(); at += piece) good = c.Update(input.substr(at, piece), out) && good;
        good = c.Final(out) && good;
    }
    if (ok) *ok = good;
    return out;
}

// FIPS 180-4 examples, RFC 4231 case 2, FIPS 197 C.3, SP 800-38A F.2.5, and the GCM specification's case 16.
TEST(Crypto, KnownAnswersBothWays) {
    for (bool portable : {false, true}) {
        // Both namespaces offer matching signatures, so a pointer picked here runs the same
        // expectations against each.
        auto sha = portable ? Portable::Sha256 : Crypto::Sha256;
        auto hmac = portable ? Portable::HmacSha256 : Crypto::HmacSha256;
        EXPECT_EQ(Hex(sha("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        EXPECT_EQ(Hex(sha("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        EXPECT_EQ(Hex(sha("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
                  "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
        EXPECT_EQ(Hex(hmac("Jefe", "what do ya want for nothing?")),
                  "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
        const std::string key = Bytes("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
        const std::string iv = Bytes("000102030405060708090a0b0c0d0e0f");
        const std::string plain = Bytes("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
        // Slices of 7 cut the 32 bytes into 7, 7, 7, 7 and 4, so blocks must be joined across
        // calls. Input of whole blocks gains a full block of padding, making 48 bytes or 96 hex
        // digits; the published answer has none, hence only the first 64 digits are compared.
        EXPECT_EQ(Hex(Cbc(portable, true, key, iv, plain, 7)).substr(0, 64),
                  "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d");
        const std::string gcmKey = Bytes("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
        const std::string nonce = Bytes("cafebabefacedbaddecaf888");
        const std::string gcmPlain = Bytes(
            "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525"
            "b16aedf5aa0de657ba637b39");
        const std::string aad = Bytes("feedfacedeadbeeffeedfacedeadbeefabaddad2");
        auto seal = portable ? Portable::GcmSeal : Crypto::GcmSeal;
        auto sealed = seal(U(gcmKey), U(nonce), aad, gcmPlain);
        ASSERT_TRUE(sealed);
        // The 60 bytes of plaintext end in a partial block of 12. The result is 60 bytes of
        // ciphertext followed by the 16-byte tag, which is the last row here.
        EXPECT_EQ(Hex(*sealed),
                  "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838"
                  "c5f61e6393ba7a0abcc9f662"
                  "76fc6ece0f4e1768cddf8853bb2d551b");
    }
    std::string block(16, '\0');
    const std::string key = Bytes("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const std::string plain = Bytes("00112233445566778899aabbccddeeff");
    Portable::Aes256 aes(U(key));
    aes.Encrypt(U(plain), reinterpret_cast<uint8_t*>(block.data()));
    EXPECT_EQ(Hex(block), "8ea2b7ca516745bfeafc49904b496089");
    // Input and output are the same buffer, so this also requires Decrypt to work in place.
    aes.Decrypt(U(block), reinterpret_cast<uint8_t*>(block.data()));
    EXPECT_EQ(block, plain);
}

// What one seals the other opens, over lengths around the block size and keys longer than a hash block.
TEST(Crypto, PortableAgreesWithTheSeamOnRandomInputs) {
    std::mt19937 rng(3);
    auto random = [&](size_t n) {
        std::string s(n, '\0');
        for (char& c : s) c = static_cast<char>(rng());
        return s;
    };
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 100u, 1000u}) {
        const std::string key = random(32), iv = random(16), nonce = random(12), data = random(n), aad = random(n % 40);
        EXPECT_EQ(Portable::Sha256(data), Crypto::Sha256(data)) << n;
        // Lengths 0, 15 and 33 get a 100-byte key, longer than SHA-256's 64-byte block, which HMAC
        // must hash first. The others stay below a block: n = 100 gives 36 bytes, n = 1000 gives
        // 40.
        const std::string macKey = random(n % 3 == 0 ? 100 : n % 64);
        EXPECT_EQ(Portable::HmacSha256(macKey, data), Crypto::HmacSha256(macKey, data)) << n;
        // Single bytes make the cipher gather each block itself, 16 feeds it exact blocks, and
        // 1000 hands over even the longest input in one call.
        for (size_t piece : {size_t{1}, size_t{16}, size_t{1000}}) {
            const std::string portable = Cbc(true, true, key, iv, data, piece);
            EXPECT_EQ(portable, Cbc(false, true, key, iv, data, piece)) << n;
            EXPECT_EQ(Cbc(true, false, key, iv, portable, piece), data) << n;
            EXPECT_EQ(Cbc(false, false, key, iv, portable, piece), data) << n;
        }
        auto sealed = Portable::GcmSeal(U(key), U(nonce), aad, data);
        ASSERT_TRUE(sealed);
        EXPECT_EQ(sealed, Crypto::GcmSeal(U(key), U(nonce), aad, data)) << n;
        EXPECT_EQ(Crypto::GcmOpen(U(key), U(nonce), aad, *sealed), data) << n;
        EXPECT_EQ(Portable::GcmOpen(U(key), U(nonce), aad, *sealed), data) << n;
    }
}

// A changed byte anywhere, other associated data, a cut tag: nothing opens. Bad padding and partial blocks fail.
TEST(Crypto, TamperingAndBadPaddingFail) {
    const std::string key(32, 'k'), nonce(12, 'n'), iv(16, 'i');
    // Eight bytes of text and a 16-byte tag make 24 bytes, so the loop below flips one bit in each
    // ciphertext byte (0 to 7) and each tag byte (8 to 23).
    const std::string sealed = *Crypto::GcmSeal(U(key), U(nonce), "name", "level 12");
    for (bool portable : {false, true}) {
        auto open = portable ? Portable::GcmOpen : Crypto::GcmOpen;
        for (size_t i = 0; i < sealed.size(); ++i) {
            std::string changed = sealed;
            changed[i] ^= 1;
            EXPECT_FALSE(open(U(key), U(nonce), "name", changed)) << "byte " << i;
        }
        EXPECT_FALSE(open(U(key), U(nonce), "other", sealed));
        EXPECT_FALSE(open(U(key), U(nonce), "name", std::string_view(sealed).substr(0, sealed.size() - 1)));
        // Fifteen bytes cannot even hold the tag, so the length has to be checked before the tag
        // is split off.
        EXPECT_FALSE(open(U(key), U(nonce), "name", std::string_view(sealed).substr(0, 15)));

        bool ok = true;
        const std::string cipher = Cbc(portable, true, key, iv, "sixteen bytes!!!", 16);
        ASSERT_EQ(cipher.size(), 32u);
        // 31 bytes are one full block and 15 bytes over, which Final must report.
        Cbc(portable, false, key, iv, std::string_view(cipher).substr(0, 31), 16, &ok);
        EXPECT_FALSE(ok) << "not whole blocks";
        // The last block deciphered with a wrong chain: its padding bytes are garbage.
        std::string wrong = cipher;
        wrong[20] ^= 0x55;
        std::string out = Cbc(portable, false, key, iv, wrong, 16, &ok);
        // Garbage can end in valid padding by chance: a last byte of 1 would pass and leave 31
        // bytes. So success alone is not ruled out, only success with the original 16-byte length.
        EXPECT_FALSE(ok && out.size() == 16) << "bad padding";
        // Padding makes even an empty message one block long, so ciphertext of no bytes is an
        // error and not an empty text.
        Cbc(portable, false, key, iv, "", 16, &ok);
        EXPECT_FALSE(ok) << "nothing at all";
    }
    const uint8_t a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 3, 5};
    EXPECT_TRUE(Portable::SameBytes(a, a, 4));
    EXPECT_FALSE(Portable::SameBytes(a, b, 4));
    // The arrays differ only at index 3, so a length of 3 must leave that byte out.
    EXPECT_TRUE(Portable::SameBytes(a, b, 3));
}

TEST(Crypto, Base64BothWaysAndStrict) {
    // Lengths 0 to 6 meet each remainder modulo 3, and so no, two and one padding signs, at least
    // twice.
    for (std::string text : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
        const std::string encoded = engine::EncodeBase64(text);
        EXPECT_EQ(engine::DecodeBase64(encoded), text) << encoded;
    }
    EXPECT_EQ(engine::EncodeBase64("foobar"), "Zm9vYmFy");
    EXPECT_EQ(engine::EncodeBase64("fo"), "Zm8=");
    // The decoder refuses missing padding, a space inside the text, and a padding sign before the
    // end.
    EXPECT_FALSE(engine::DecodeBase64("Zm8"));
    EXPECT_FALSE(engine::DecodeBase64("Zm 8="));
    EXPECT_FALSE(engine::DecodeBase64("Z=m8"));
}

}  // namespace
