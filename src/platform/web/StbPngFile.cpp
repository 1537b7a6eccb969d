// PngFile for the browser, which has no libpng: the same two functions through stb's image reader and
// writer (Debian's libstb-dev, header-only).
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/SafeFile.h"
#include "platform/software/PngFile.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_WRITE_NO_STDIO
#include <stb_image.h>
#include <stb_image_write.h>

namespace platform {

bool SavePng(const std::filesystem::path& path, const uint32_t* pixels, int width, int height, int pitch,
             std::string* error) {
    // The encoder below is told of three bytes a pixel and rows of width * 3 bytes, so the packed
    // rows must follow each other without padding; `pitch` matters only for the source.
    const std::vector<uint8_t> rgb = PackRgb(pixels, width, height, pitch);
    std::string encoded;
    // stb may hand over the file in several pieces. They are gathered in memory, so nothing is
    // written to the path unless the encoding succeeded.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &encoded, width, height, 3, rgb.data(), width * 3)) {
        if (error) *error = "could not encode the picture";
        return false;
    }
    try {
        engine::OutputFile::WriteAll(path, encoded);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    return true;
}

bool LoadPng(const std::filesystem::path& path, Bitmap& out, std::string* error) {
    // Emptied first, so a failed load leaves an empty picture and not the previous one.
    out = {};
    std::string bytes;
    try {
        bytes = engine::SafeFile::ReadAll(path.string());
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    int width = 0, height = 0, channels = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    // Reads only the header, so the size can be checked before the decoder allocates memory for
    // the pixels.
    if (!stbi_info_from_memory(data, size, &width, &height, &channels)) {
        if (error) *error = stbi_failure_reason();
        return false;
    }
    // At the limit, 16384 x 16384 pixels of 4 bytes take 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        if (error) *error = "picture too large";
        return false;
    }
    // The final 4 asks for RGBA whatever the file holds, which the copy of 4 bytes a pixel below
    // relies on; `channels` still reports the file's own count.
    stbi_uc* rgba = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
    if (!rgba) {
        if (error) *error = stbi_failure_reason();
        return false;
    }
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    std::memcpy(out.pixels.data(), rgba, out.pixels.size() * 4);
    stbi_image_free(rgba);
    return true;
}

}  // namespace platform
