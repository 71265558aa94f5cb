// Reading a whole file from outside the program (an asset, the settings) without trusting it:
// only a regular file (a link to one is fine) is read, and only up to a size limit, so a link to a
// device or a pipe is refused before a byte is read, and a huge file is refused before it fills
// the memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// False with `error` set ("'<file>' is not a regular file", "... is larger than N bytes", or the
// system's reason) when the file can not be read whole.
bool ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string& out,
                     std::string& error);

}  // namespace engine
