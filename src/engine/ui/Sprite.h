#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/base/Vector.h"

namespace engine {

// Border widths of a sliced sprite, in sprite units.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
};

enum class SpriteShape { RoundedRect, Ellipse, Bitmap };

// A picture an Image draws. Procedural shapes are described by their parameters and rasterised by the
// renderer into cached textures at the scale they are drawn; bitmaps are PNG files read by the renderer.
// Shared and immutable: hold them by shared_ptr<const Sprite>.
class Sprite {
public:
    // A rounded rectangle `size` units large with corner radius `radius`; its slicing border is the radius.
    static std::shared_ptr<const Sprite> RoundedRect(Vector2 size, float radius);
    // A bar whose ends are half circles (the radius is half its height).
    static std::shared_ptr<const Sprite> RoundedBar(Vector2 size) { return RoundedRect(size, size.y * 0.5f); }
    static std::shared_ptr<const Sprite> Circle(float diameter);
    // A PNG file; its size in units is its size in pixels. A missing or unreadable file logs an error and
    // gives a 1x1 sprite that the renderer draws as a plain quad.
    static std::shared_ptr<const Sprite> FromFile(const std::filesystem::path& path, SpriteBorder border = {});

    SpriteShape shape() const { return shape_; }
    Vector2 size() const { return size_; }  // the sprite's rectangle, in units
    float cornerRadius() const { return radius_; }
    const SpriteBorder& border() const { return border_; }
    const std::filesystem::path& path() const { return path_; }
    uint64_t id() const { return id_; }  // unique per sprite, for renderer caches

private:
    Sprite(SpriteShape shape, Vector2 size, float radius, SpriteBorder border, std::filesystem::path path);

    SpriteShape shape_;
    Vector2 size_;
    float radius_;
    SpriteBorder border_;
    std::filesystem::path path_;
    uint64_t id_;
};

}  // namespace engine
