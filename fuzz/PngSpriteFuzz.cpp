// PNG sprites come from resources and content packages: any bytes must load or be refused cleanly.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Debug.h"
#include "engine/ui/Sprite.h"
#include "platform/software/PngFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id keeps parallel runs from overwriting each other's file.
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("lexigrid_png_fuzz_" + std::to_string(getpid()) + ".png");
    static bool quiet = [] {
        engine::Debug::SetEcho(false);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        });
        return true;
    }();
    (void)quiet;
    {
        // The inner block closes the stream, so all bytes are on disk before the file is read
        // back.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Even bytes that are no PNG must yield a sprite of at least 1 by 1.
    auto sprite = engine::Sprite::FromFile(path);
    if (sprite->size().x < 1 || sprite->size().y < 1) std::abort();
    platform::Bitmap b;
    // A 3 by 2 bitmap must hold 6 pixels. Casting the width first does the product in size_t,
    // where int could overflow.
    if (platform::LoadPng(path, b) && b.pixels.size() != static_cast<size_t>(b.width) * b.height) std::abort();
    return 0;
}
