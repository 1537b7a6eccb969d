/*
 * Computes SHA-256, HMAC, AES-256, GCM and CBC in plain C++ with no crypto library. The hash
 * stream serves both Sha256 and HmacSha256, while the Aes256 block cipher lies under both the GCM
 * helpers and CbcCipher. GCM takes a whole message in one call, running a keystream over it and a
 * tag over the ciphertext. CbcCipher works piecewise: it carries the previous ciphertext block and
 * unprocessed bytes from one Update to the next, and Final settles the padding. The AES tables are
 * computed on first use and shared from then on.
 */
#include "engine/base/PortableCrypto.h"

#include <cstring>

namespace engine::PortableCrypto {
namespace {

// ---- SHA-256 ----

constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n has to lie between 1 and 31, as a shift by 32 is undefined.
inline uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Mixes one 64-byte block into the running state. The sums rely on uint32_t wrapping modulo 2^32.
void Compress(uint32_t state[8], const uint8_t* block) {
    uint32_t w[64];
    // Bytes are read big-endian whatever the machine: 01 02 03 04 becomes 0x01020304.
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
               block[4 * i + 3];
    // The 16 message words are stretched to 64, one for each round, each made from four earlier
    // ones.
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6],
             h = state[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 =
            h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRoundConstants[i] + w[i];
        const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding the old state back in, rather than replacing it, is what makes the step hard to run
    // backwards.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

// Takes a message in pieces of any length; how it is cut does not change the digest. Finish pads
// through Add and alters the state, so a stream gives one digest only.
class Sha256Stream {
public:
    void Add(std::string_view data) {
        total_ += data.size();
        for (char c : data) {
            block_[used_++] = static_cast<uint8_t>(c);
            if (used_ == 64) {
                Compress(state_, block_);
                used_ = 0;
            }
        }
    }
    Crypto::Digest Finish() {
        // Taken before padding, because Add counts the padding bytes into total_ as well.
        const uint64_t bits = total_ * 8;
        const uint8_t one = 0x80, zero = 0;
        // Padding is a 0x80 byte, then zeros up to offset 56, then the 8-byte length that fills
        // the block. After 3 bytes that takes 52 zeros. With 60 bytes in the block, 0x80 and three
        // zeros complete it, and 56 more zeros open a second one.
        Add(std::string_view(reinterpret_cast<const char*>(&one), 1));
        while (used_ != 56) Add(std::string_view(reinterpret_cast<const char*>(&zero), 1));
        uint8_t length[8];
        for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
        Add(std::string_view(reinterpret_cast<const char*>(length), 8));
        Crypto::Digest out{};
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 4; ++j)
                out[static_cast<size_t>(4 * i + j)] = static_cast<uint8_t>(state_[i] >> (24 - 8 * j));
        return out;
    }

private:
    uint32_t state_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    uint8_t block_[64]{};
    size_t used_ = 0;
    uint64_t total_ = 0;
};

// ---- AES ----

inline uint8_t Times2(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ ((x >> 7) * 0x1b)); }

// Shift-and-add multiplication in the AES field, where adding is XOR. The mask -(b & 1) is 0 or
// 0xff, so no branch depends on the data. For 2 times 3, the product becomes 2, then 2 ^ 4 = 6.
uint8_t Multiply(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    for (int i = 0; i < 8; ++i) {
        product ^= static_cast<uint8_t>(-(b & 1) & a);
        a = Times2(a);
        b >>= 1;
    }
    return product;
}

// The S-box from its definition: the multiplicative inverse in GF(2^8), then the affine map.
struct SBoxes {
    uint8_t forward[256], inverse[256];
    SBoxes() {
        for (int x = 0; x < 256; ++x) {
            // Zero has no inverse and keeps 0 here, so it maps to 0x63.
            uint8_t inv = 0;
            for (int y = 1; y < 256 && x; ++y)
                if (Multiply(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) == 1) inv = static_cast<uint8_t>(y);
            uint8_t s = inv;
            // XORs in the inverse rotated left by 1 to 4 bits. For x = 1 the inverse is 1, giving
            // 0x1f, and after the 0x63 below 0x7c.
            for (int r = 1; r <= 4; ++r) s ^= static_cast<uint8_t>((inv << r) | (inv >> (8 - r)));
            s ^= 0x63;
            forward[x] = s;
            inverse[s] = static_cast<uint8_t>(x);
        }
    }
};

// The search for inverses is slow, so the tables are built once, on the first call; C++ makes that
// initialization safe across threads.
const SBoxes& Boxes() {
    static const SBoxes boxes;
    return boxes;
}

void AddRoundKey(uint8_t s[16], const uint8_t* k) {
    for (int i = 0; i < 16; ++i) s[i] ^= k[i];
}

// The state is column by column: byte 4 * c + r is row r of column c.
void ShiftRows(uint8_t s[16], bool inverse) {
    // A separate copy, since writing in place would overwrite bytes that other columns still need.
    uint8_t t[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            // Row r moves by r columns. For row 1, column 0 reads column 1 going forward and
            // column 3 going back; the + 4 keeps the remainder from being negative.
            const int from = inverse ? (c - r + 4) % 4 : (c + r) % 4;
            t[4 * c + r] = s[4 * from + r];
        }
    std::memcpy(s, t, 16);
}

// Multiplies each column by a fixed matrix, or by its inverse. The four bytes are saved first
// because each output needs all of them.
void MixColumns(uint8_t s[16], bool inverse) {
    for (int c = 0; c < 4; ++c) {
        uint8_t* col = s + 4 * c;
        const uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        if (!inverse) {
            // Times2(a1) ^ a1 is 3 times a1, so the first row of factors is 2, 3, 1, 1, and the
            // later rows rotate it.
            col[0] = static_cast<uint8_t>(Times2(a0) ^ Times2(a1) ^ a1 ^ a2 ^ a3);
            col[1] = static_cast<uint8_t>(a0 ^ Times2(a1) ^ Times2(a2) ^ a2 ^ a3);
            col[2] = static_cast<uint8_t>(a0 ^ a1 ^ Times2(a2) ^ Times2(a3) ^ a3);
            col[3] = static_cast<uint8_t>(Times2(a0) ^ a0 ^ a1 ^ a2 ^ Times2(a3));
        } else {
            col[0] = Multiply(a0, 14) ^ Multiply(a1, 11) ^ Multiply(a2, 13) ^ Multiply(a3, 9);
            col[1] = Multiply(a0, 9) ^ Multiply(a1, 14) ^ Multiply(a2, 11) ^ Multiply(a3, 13);
            col[2] = Multiply(a0, 13) ^ Multiply(a1, 9) ^ Multiply(a2, 14) ^ Multiply(a3, 11);
            col[3] = Multiply(a0, 11) ^ Multiply(a1, 13) ^ Multiply(a2, 9) ^ Multiply(a3, 14);
        }
    }
}

// ---- GCM ----

using Block = std::array<uint8_t, 16>;

// Multiplication in GF(2^128) as GCM defines it, bit by bit with masks rather than branches on the data.
Block GfMultiply(const Block& x, const Block& y) {
    // v holds y times x^i, and z gathers it for each set bit of the other factor. Bit 0 is the top
    // bit of byte 0, so multiplying by x is a shift to the right.
    Block z{}, v = y;
    for (int i = 0; i < 128; ++i) {
        const uint8_t bit = static_cast<uint8_t>(-((x[static_cast<size_t>(i / 8)] >> (7 - i % 8)) & 1));
        for (int j = 0; j < 16; ++j) z[static_cast<size_t>(j)] ^= v[static_cast<size_t>(j)] & bit;
        // Read before the shift, which pushes this bit out; when it was set, 0xe1 folds it back
        // into byte 0.
        const uint8_t carry = static_cast<uint8_t>(-(v[15] & 1));
        // Runs from the last byte down, so each byte takes its incoming bit from a neighbour not
        // yet shifted.
        for (int j = 15; j > 0; --j)
            v[static_cast<size_t>(j)] =
                static_cast<uint8_t>((v[static_cast<size_t>(j)] >> 1) | (v[static_cast<size_t>(j - 1)] << 7));
        v[0] = static_cast<uint8_t>((v[0] >> 1) ^ (0xe1 & carry));
    }
    return z;
}

// A short last block counts as padded with zeros, so a text may be split over several calls only
// at multiples of 16. Empty data leaves y as it is.
void GhashAdd(Block& y, const Block& h, std::string_view data) {
    for (size_t at = 0; at < data.size(); at += 16) {
        for (size_t i = 0; i < 16 && at + i < data.size(); ++i) y[i] ^= static_cast<uint8_t>(data[at + i]);
        y = GfMultiply(y, h);
    }
}

// Counts big-endian in the last four bytes only and wraps there, so a carry never reaches the
// first twelve.
void Increment(Block& counter) {
    for (int i = 15; i >= 12; --i)
        if (++counter[static_cast<size_t>(i)] != 0) break;
}

// The keystream over `in`, from the counter after J0; and the tag over the associated data and ciphertext.
struct Gcm {
    Aes256 aes;
    Block h{}, j0{};
    Gcm(const uint8_t* key, const uint8_t* nonce) : aes(key) {
        // The hash key is the encrypted zero block. Encrypting in place works because Encrypt
        // copies its input first.
        aes.Encrypt(h.data(), h.data());
        std::memcpy(j0.data(), nonce, Crypto::kGcmNonceSize);
        j0[15] = 1;
    }
    // XOR with the keystream undoes itself, so the same call enciphers and deciphers.
    std::string Ctr(std::string_view in) const {
        std::string out(in);
        Block counter = j0, stream{};
        for (size_t at = 0; at < out.size(); at += 16) {
            // Stepped before use: the block made from j0 itself is kept for masking the tag.
            Increment(counter);
            aes.Encrypt(counter.data(), stream.data());
            for (size_t i = 0; i < 16 && at + i < out.size(); ++i) out[at + i] ^= static_cast<char>(stream[i]);
        }
        return out;
    }
    Block Tag(std::string_view associated, std::string_view cipher) const {
        Block y{};
        GhashAdd(y, h, associated);
        GhashAdd(y, h, cipher);
        Block lengths{};
        // Lengths go in as bits, big-endian, the associated data first. They keep apart inputs
        // that differ only in their zero padding or in where one text ends.
        const uint64_t a = associated.size() * 8, c = cipher.size() * 8;
        for (int i = 0; i < 8; ++i) {
            lengths[static_cast<size_t>(i)] = static_cast<uint8_t>(a >> (56 - 8 * i));
            lengths[static_cast<size_t>(8 + i)] = static_cast<uint8_t>(c >> (56 - 8 * i));
        }
        for (size_t i = 0; i < 16; ++i) y[i] ^= lengths[i];
        y = GfMultiply(y, h);
        Block mask{};
        aes.Encrypt(j0.data(), mask.data());
        for (size_t i = 0; i < 16; ++i) y[i] ^= mask[i];
        return y;
    }
};

}  // namespace

Crypto::Digest Sha256(std::string_view data) {
    Sha256Stream s;
    s.Add(data);
    return s.Finish();
}

// Hashes the key and data, then hashes the key again with that digest. A key over 64 bytes is
// replaced by its digest, a shorter one filled with zeros: 100 bytes become 32 and 32 zeros.
Crypto::Digest HmacSha256(std::string_view key, std::string_view data) {
    uint8_t block[64]{};
    if (key.size() > 64) {
        const Crypto::Digest hashed = Sha256(key);
        std::memcpy(block, hashed.data(), hashed.size());
    } else {
        std::memcpy(block, key.data(), key.size());
    }
    std::string inner(64, '\0'), outer(64, '\0');
    for (size_t i = 0; i < 64; ++i) {
        inner[i] = static_cast<char>(block[i] ^ 0x36);
        outer[i] = static_cast<char>(block[i] ^ 0x5c);
    }
    Sha256Stream in;
    in.Add(inner);
    in.Add(data);
    const Crypto::Digest innerDigest = in.Finish();
    Sha256Stream out;
    out.Add(outer);
    out.Add(std::string_view(reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size()));
    return out.Finish();
}

// Looks at every byte with no early exit, so the time taken does not tell where the first
// difference lies.
bool SameBytes(const uint8_t* a, const uint8_t* b, size_t size) {
    uint8_t difference = 0;
    for (size_t i = 0; i < size; ++i) difference |= static_cast<uint8_t>(a[i] ^ b[i]);
    return difference == 0;
}

std::optional<std::string> GcmSeal(const uint8_t* key, const uint8_t* nonce, std::string_view associated,
                                   std::string_view plain) {
    const Gcm gcm(key, nonce);
    std::string sealed = gcm.Ctr(plain);
    // The tag covers the ciphertext, so the enciphering has to come first.
    const Block tag = gcm.Tag(associated, sealed);
    sealed.append(reinterpret_cast<const char*>(tag.data()), tag.size());
    return sealed;
}

std::optional<std::string> GcmOpen(const uint8_t* key, const uint8_t* nonce, std::string_view associated,
                                   std::string_view sealed) {
    if (sealed.size() < Crypto::kGcmTagSize) return std::nullopt;
    const std::string_view cipher = sealed.substr(0, sealed.size() - Crypto::kGcmTagSize);
    const Gcm gcm(key, nonce);
    // Checked before anything is deciphered, so a wrong key, nonce or associated data gives
    // nothing rather than garbage. Input of exactly one tag is an empty message.
    const Block tag = gcm.Tag(associated, cipher);
    if (!SameBytes(tag.data(), reinterpret_cast<const uint8_t*>(sealed.data() + cipher.size()), tag.size()))
        return std::nullopt;
    return gcm.Ctr(cipher);
}

// Expands the key into 60 four-byte words, which make 15 round keys of 16 bytes: one before the
// first round and one for each of the 14 rounds.
Aes256::Aes256(const uint8_t* key) {
    const auto& box = Boxes().forward;
    std::memcpy(roundKeys_.data(), key, 32);
    uint8_t rcon = 1;
    for (size_t i = 8; i < 60; ++i) {
        uint8_t t[4];
        std::memcpy(t, &roundKeys_[4 * (i - 1)], 4);
        if (i % 8 == 0) {
            // Saved because t[0] is overwritten before the rotation needs it for t[3].
            const uint8_t first = t[0];
            t[0] = static_cast<uint8_t>(box[t[1]] ^ rcon);
            t[1] = box[t[2]];
            t[2] = box[t[3]];
            t[3] = box[first];
            rcon = Times2(rcon);
        } else if (i % 8 == 4) {
            for (uint8_t& b : t) b = box[b];
        }
        for (size_t j = 0; j < 4; ++j) roundKeys_[4 * i + j] = roundKeys_[4 * (i - 8) + j] ^ t[j];
    }
}

void Aes256::Encrypt(const uint8_t* in, uint8_t* out) const {
    const auto& box = Boxes().forward;
    uint8_t s[16];
    // Working on a copy lets in and out be the same buffer.
    std::memcpy(s, in, 16);
    AddRoundKey(s, roundKeys_.data());
    for (int round = 1; round <= 14; ++round) {
        for (uint8_t& b : s) b = box[b];
        ShiftRows(s, false);
        // The last round has no column mixing; Decrypt likewise skips it for round key 0.
        if (round != 14) MixColumns(s, false);
        AddRoundKey(s, roundKeys_.data() + 16 * round);
    }
    std::memcpy(out, s, 16);
}

// Undoes Encrypt from the last round key to the first. The key has to be removed before the
// columns are unmixed, the reverse of the order used there.
void Aes256::Decrypt(const uint8_t* in, uint8_t* out) const {
    const auto& box = Boxes().inverse;
    uint8_t s[16];
    std::memcpy(s, in, 16);
    AddRoundKey(s, roundKeys_.data() + 16 * 14);
    for (int round = 13; round >= 0; --round) {
        ShiftRows(s, true);
        for (uint8_t& b : s) b = box[b];
        AddRoundKey(s, roundKeys_.data() + 16 * round);
        if (round != 0) MixColumns(s, true);
    }
    std::memcpy(out, s, 16);
}

// The first block is chained to the iv. chain_ is not set back afterwards, so an object serves one
// message.
CbcCipher::CbcCipher(bool encrypt, const uint8_t* key, const uint8_t* iv) : aes_(key), encrypt_(encrypt) {
    std::memcpy(chain_.data(), iv, 16);
}

void CbcCipher::Update(std::string_view input, std::string& output) {
    pending_.append(input);
    // Deciphering keeps the last whole block back: it may be the padding.
    const size_t keep = encrypt_ ? pending_.size() % 16 : (pending_.size() % 16 ? pending_.size() % 16 : 16);
    // Also guards the subtraction: when deciphering with nothing pending, keep is 16. With 32
    // bytes pending, 16 are deciphered and 16 kept; with 20, 16 are deciphered and 4 kept.
    if (pending_.size() <= keep) return;
    const size_t ready = pending_.size() - keep;
    uint8_t block[16];
    for (size_t at = 0; at < ready; at += 16) {
        const auto* in = reinterpret_cast<const uint8_t*>(pending_.data() + at);
        if (encrypt_) {
            for (int i = 0; i < 16; ++i) block[i] = in[i] ^ chain_[static_cast<size_t>(i)];
            aes_.Encrypt(block, chain_.data());
            output.append(reinterpret_cast<const char*>(chain_.data()), 16);
        } else {
            aes_.Decrypt(in, block);
            for (int i = 0; i < 16; ++i) block[i] ^= chain_[static_cast<size_t>(i)];
            // The next block is chained to this ciphertext, not to the plaintext. It still lies in
            // pending_, which is erased only after the loop.
            std::memcpy(chain_.data(), in, 16);
            output.append(reinterpret_cast<const char*>(block), 16);
        }
    }
    pending_.erase(0, ready);
}

bool CbcCipher::Final(std::string& output) {
    if (encrypt_) {
        // Update leaves at most 15 bytes, so the padding is 1 to 16 long and never absent. With 5
        // left, 11 bytes of value 11 are added; with none, a whole block of 16s.
        const size_t padding = 16 - pending_.size();
        pending_.append(padding, static_cast<char>(padding));
        uint8_t block[16];
        for (size_t i = 0; i < 16; ++i) block[i] = static_cast<uint8_t>(pending_[i]) ^ chain_[i];
        aes_.Encrypt(block, chain_.data());
        output.append(reinterpret_cast<const char*>(chain_.data()), 16);
        pending_.clear();
        return true;
    }
    // Deciphering has to end with exactly one block held back; empty input or a length that is not
    // a multiple of 16 fails here.
    if (pending_.size() != 16) return false;
    uint8_t block[16];
    aes_.Decrypt(reinterpret_cast<const uint8_t*>(pending_.data()), block);
    for (size_t i = 0; i < 16; ++i) block[i] ^= chain_[i];
    pending_.clear();
    const uint8_t padding = block[15];
    // Each padding byte has to hold the padding length. A last byte of 3 needs three 3s and leaves
    // 13 bytes of text; on a mismatch nothing from this block is appended, though Update's earlier
    // output stays.
    if (padding == 0 || padding > 16) return false;
    for (int i = 16 - padding; i < 16; ++i)
        if (block[i] != padding) return false;
    output.append(reinterpret_cast<const char*>(block), static_cast<size_t>(16 - padding));
    return true;
}

}  // namespace engine::PortableCrypto
