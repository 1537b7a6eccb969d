/*
 * Builds immutable sprites through factories that clean up their parameters before calling the
 * private constructor. Shapes carry only their dimensions, and a bitmap carries its path and the
 * size read from the PNG header; no pixels are loaded here.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <fstream>

#include "engine/base/Debug.h"

namespace engine {
namespace {

// Atomic, so sprites created on different threads still get distinct ids. Numbering starts at 1.
std::atomic<uint64_t> nextId{1};

// Width and height from a PNG's IHDR chunk (bytes 16..23, big-endian), without decoding the picture.
bool ReadPngSize(const std::filesystem::path& path, uint32_t& width, uint32_t& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24];
    // A file shorter than 24 bytes fails here, before any header field is examined.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(kSignature, kSignature + 8, header) || !std::equal(header + 12, header + 16, "IHDR")) return false;
    // Assembles the bytes by value, independent of the machine's byte order: 0, 0, 1, 0 gives 256.
    auto be32 = [&](int at) {
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 |
               header[at + 3];
    };
    width = be32(16);
    height = be32(20);
    return width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

}  // namespace

Sprite::Sprite(SpriteShape shape, Vector2 size, float radius, SpriteBorder border, std::filesystem::path path)
    : shape_(shape), size_(size), radius_(radius), border_(border), path_(std::move(path)), id_(nextId++) {}

std::shared_ptr<const Sprite> Sprite::RoundedRect(Vector2 size, float radius) {
    size.x = std::max(size.x, 1.0f);
    size.y = std::max(size.y, 1.0f);
    // Half the shorter side is the largest radius that fits: a 100 by 20 rectangle allows at most
    // 10. The sides were raised to at least 1 first, so the upper bound cannot fall below 0.
    radius = std::clamp(radius, 0.0f, std::min(size.x, size.y) * 0.5f);
    return std::shared_ptr<const Sprite>(
        new Sprite(SpriteShape::RoundedRect, size, radius, {radius, radius, radius, radius}, {}));
}

std::shared_ptr<const Sprite> Sprite::Circle(float diameter) {
    diameter = std::max(diameter, 1.0f);
    return std::shared_ptr<const Sprite>(
        new Sprite(SpriteShape::Ellipse, {diameter, diameter}, diameter * 0.5f, {}, {}));
}

std::shared_ptr<const Sprite> Sprite::FromFile(const std::filesystem::path& path, SpriteBorder border) {
    uint32_t w = 1, h = 1;
    if (!ReadPngSize(path, w, h)) {
        Debug::LogError("[Sprite] Not a readable PNG file: " + path.string());
        // Reset needed because ReadPngSize may have stored out-of-range dimensions before
        // returning false.
        w = h = 1;
    }
    return std::shared_ptr<const Sprite>(new Sprite(SpriteShape::Bitmap, {float(w), float(h)}, 0, border, path));
}

}  // namespace engine
