/*
 * Writes and reads PNG files through libpng's simplified interface. Saving packs the pixels to
 * RGB, encodes them in memory and hands the bytes to the output writer; loading decodes from the
 * file into 32-bit RGBA pixels. Both return false on failure and put the reason into `error`
 * unless it is null.
 */
#include "platform/software/PngFile.h"

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/SafeFile.h"

namespace platform {

bool SavePng(const std::filesystem::path& path, const uint32_t* pixels, int width, int height, int pitch,
             std::string* error) {
    const std::vector<uint8_t> rgb = PackRgb(pixels, width, height, pitch);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // Screenshots are for looking at and comparing, not for shipping: speed over size.
    image.flags = PNG_IMAGE_FLAG_FAST;
    // Encoded in memory, then written as any output file is: a FIFO or device written into, a file replaced.
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call does the writing.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), width * 3, nullptr)) {
        if (error) *error = image.message;
        return false;
    }
    std::string encoded(size, '\0');
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), width * 3, nullptr)) {
        if (error) *error = image.message;
        return false;
    }
    // `size` now holds the bytes really written.
    encoded.resize(size);
    try {
        engine::OutputFile::WriteAll(path, encoded);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    return true;
}

bool LoadPng(const std::filesystem::path& path, Bitmap& out, std::string* error) {
    // Emptied first, so a failed load does not leave an old picture behind.
    out = {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        if (error) *error = image.message;
        return false;
    }
    // Checked before the pixels are allocated; at the limit they take 16384 * 16384 * 4 bytes, 1
    // GiB. Leaving before the read is finished means freeing libpng's state by hand.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        if (error) *error = "picture too large";
        return false;
    }
    // The bytes lie in the order R, G, B, A, so on a little-endian machine red is the lowest byte
    // of each value.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), static_cast<png_int_32>(image.width * 4), nullptr)) {
        if (error) *error = image.message;
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels = std::move(pixels);
    return true;
}

}  // namespace platform
