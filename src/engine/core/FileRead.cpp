#include "engine/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

bool ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string& out,
                     std::string& error) {
    // Non-blocking, so that opening a pipe can not wait for a writer; checked by the open handle,
    // so that the file can not be swapped between the check and the read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "can not open '" + file.string() + "': " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = "can not examine '" + file.string() + "': " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "'" + file.string() + "' is not a regular file";
        ::close(fd);
        return false;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        error = "'" + file.string() + "' is larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return false;
    }
    std::string bytes;
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // The file may grow while it is read: read what the size said, plus one byte to notice.
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() >= maxBytes) {
                char extra = 0;
                const ssize_t n = ::read(fd, &extra, 1);
                if (n > 0) {
                    error = "'" + file.string() + "' is larger than " + std::to_string(maxBytes) + " bytes";
                    ::close(fd);
                    return false;
                }
                break;
            }
            bytes.resize(std::min<std::uintmax_t>(maxBytes, bytes.size() + 4096));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "can not read '" + file.string() + "': " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    out = std::move(bytes);
    return true;
}

}  // namespace engine
