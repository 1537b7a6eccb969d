#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/software/Rasterizer.h"

namespace platform {

// Writes 0x00RRGGBB pixels as an RGB PNG through a temporary file and a rename. false + error on failure.
bool SavePng(const std::filesystem::path& path, const uint32_t* pixels, int width, int height, int pitch,
             std::string* error = nullptr);
// Reads any PNG as straight RGBA. false + error on failure (the bitmap is left empty).
bool LoadPng(const std::filesystem::path& path, Bitmap& out, std::string* error = nullptr);

}  // namespace platform
