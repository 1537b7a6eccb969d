/*
 * Pins down the cipher layer under the save files: which key text a kind gets, how text becomes
 * padded blocks, which inputs end in CryptographicError, and how a digest is spelled. Key text
 * from GetFileKey goes into Encrypt and Decrypt, and GetRijndael exposes the key bytes made from
 * such text. Equal text and kind must give equal bytes, which other tests rely on when they
 * compare files.
 */
#include <gtest/gtest.h>

#include "PersistenceFixture.h"
#include "persistence/Crypto.h"
#include "persistence/CryptographicError.h"

using namespace StandardModule;
using FileType = Constants::FileType;

TEST(Crypto, KeysComeFromTheSettingsOneTextPerKindGroup) {
    struct Case {
        FileType kind;
        const std::string* key;
    };
    // Kinds without a key of their own fall back to hahaKey, and so does the bare value 10.
    const Case cases[] = {{FileType::Inventory, &Crypto::inventoryKey},
                          {FileType::Chests, &Crypto::chestKey},
                          {FileType::Deals, &Crypto::dealKey},
                          {FileType::Quests, &Crypto::questKey},
                          {FileType::MoskAnalytics, &Crypto::analyticsKey},
                          {FileType::Save, &Crypto::hahaKey},
                          {FileType::History, &Crypto::hahaKey},
                          {FileType::LimitedSales, &Crypto::hahaKey},
                          {FileType::Dummy, &Crypto::hahaKey},
                          {static_cast<FileType>(10), &Crypto::hahaKey}};
    for (const auto& c : cases) {
        std::string key = Crypto::GetFileKey(c.kind);
        EXPECT_EQ(key, *c.key);
        ASSERT_EQ(key.size(), 32u);
        for (char ch : key) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(ch))) << key;
    }
    EXPECT_NE(Crypto::hahaKey, Crypto::inventoryKey);
}

TEST(Crypto, SameTextAndKindGiveIdenticalBytesOfWholeBlocks) {
    const std::string key = Crypto::GetFileKey(FileType::Save);
    std::string a = Crypto::Encrypt(key, "{\"level\":3}");
    EXPECT_EQ(a, Crypto::Encrypt(key, "{\"level\":3}"));
    // The 11 characters are padded to 16 bytes.
    EXPECT_EQ(a.size() % 16, 0u);
    EXPECT_NE(a, Crypto::Encrypt(Crypto::GetFileKey(FileType::Inventory), "{\"level\":3}"));
    EXPECT_EQ(Crypto::Decrypt(key, a), "{\"level\":3}");
    // A block-sized text gets a whole block of padding.
    EXPECT_EQ(Crypto::Encrypt(key, std::string(16, 'x')).size(), 32u);
    EXPECT_EQ(Crypto::Encrypt(key, "").size(), 16u);
}

TEST(Crypto, DamagedCiphertextFailsToDecipher) {
    const std::string key = Crypto::GetFileKey(FileType::Save);
    std::string good = Crypto::Encrypt(key, std::string(100, 'a'));
    // 100 characters pad to 112 bytes; cutting 5 leaves 107, which is not a multiple of 16.
    EXPECT_THROW(Crypto::Decrypt(key, good.substr(0, good.size() - 5)), CryptographicError);
    EXPECT_THROW(Crypto::Decrypt(key, ""), CryptographicError);
}

TEST(Crypto, KeyBytesAreTheDecodedTextThenZeros) {
    // The text is Base64, four characters to three bytes, so 32 characters give 24 bytes. The
    // closing group AAAB decodes to 0, 0, 1, which puts the 1 at index 23; the remaining eight key
    // bytes stay zero.
    Rijndael cipher = Crypto::GetRijndael("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB");
    for (int i = 0; i < 23; ++i) EXPECT_EQ(cipher.key[i], 0);
    EXPECT_EQ(cipher.key[23], 1);
    for (int i = 24; i < 32; ++i) EXPECT_EQ(cipher.key[i], 0);
    for (const char* bad : {"", "short", "AAAA!AAAAAAAAAAAAAAAAAAAAAAAAAAA", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"})
        EXPECT_THROW(Crypto::GetRijndael(bad), CryptographicError) << bad;
}

TEST(Crypto, Sha256DigestIsUpperCaseHexAndEmptyForEmptyText) {
    // Empty text gives empty text back, not the digest of a zero-length message.
    EXPECT_EQ(Crypto::GetStringSha256Hash(""), "");
    EXPECT_EQ(Crypto::GetStringSha256Hash("abc"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
}
