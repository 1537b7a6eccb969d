#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/software/Rasterizer.h"

namespace platform {

// Writes 0x00RRGGBB pixels as an RGB PNG through a temporary file and a rename. false + error on failure.
bool SavePng(const std::filesystem::path& path, const uint32_t* pixels, int width, int height, int pitch,
             std::string* error = nullptr);
// 0x00RRGGBB pixels (rows `pitch` apart) as packed RGB bytes, what either PNG encoder takes.
inline std::vector<uint8_t> PackRgb(const uint32_t* pixels, int width, int height, int pitch) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
        uint8_t* out = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            out[3 * x] = static_cast<uint8_t>(row[x] >> 16);
            out[3 * x + 1] = static_cast<uint8_t>(row[x] >> 8);
            out[3 * x + 2] = static_cast<uint8_t>(row[x]);
        }
    }
    return rgb;
}
// Reads any PNG as straight RGBA. false + error on failure (the bitmap is left empty).
bool LoadPng(const std::filesystem::path& path, Bitmap& out, std::string* error = nullptr);

}  // namespace platform
