/*
 * Moves four-channel pixels between PNG files and memory through stb, logging the file name on
 * failure so a caller need only test the returned bool.
 */
#include "engine/gl/Image.h"

#include "engine/core/Log.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <system_error>

namespace engine {

namespace {
const Logger s_log{"Image"};
}

bool LoadPng(const std::filesystem::path& file, PixelImage& out) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand any source to RGBA, so the buffer holds w * h * 4 bytes
    // whatever count lands in channels.
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        s_log.Error("{}: cannot read the image: {}", file.string(), stbi_failure_reason());
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

bool SavePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) {
        s_log.Error("{}: nothing to write (image of {}x{})", file.string(), width, height);
        return false;
    }
    std::error_code ec;
    // A folder that cannot be made is not reported here; the write below then fails and logs.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba, width * 4)) {
        s_log.Error("{}: cannot write the image", file.string());
        return false;
    }
    return true;
}

}  // namespace engine
