// Reading and writing PNG images (RGBA, 8 bits per channel), for textures and screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

// Named apart from the canvas UI's Image component (engine/ui/Image.h): one name, one type.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom
};

// False (after logging the file and the reason) when the file cannot be read as a PNG.
bool LoadPng(const std::filesystem::path& file, PixelImage& out);
// Writes rows top to bottom; the folder is created when missing. False (logged) on failure.
bool SavePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba);

}  // namespace engine
